// TIFF encoding through libtiff into memory, one directory per page. 1-bit
// pages are written as CCITT Group 4 with the photometric interpretation that
// keeps their polarity (the darker palette entry is black); other pages use
// Deflate, which is lossless: the grey ramp as greys, other palettes with a
// colour map, 24-bit as RGB and 32-bit as RGB with unassociated alpha. A page
// read from a TIFF keeps its lossless compression, resolution unit, page name
// and colour profile.
#include <algorithm>
#include <vector>

#include "formats/tiff_stream.h"
#include "formats/tiff_metadata.h"
#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kRowsPerStrip = 64;

uint32_t Luminance(const ImageColour& c) { return c.red * 30u + c.green * 59u + c.blue * 11u; }

// A grey page read white-is-zero holds the ramp reversed in its palette; it
// goes back as it came, with its pixel values unchanged.
uint16_t GreyPhotometric(const PixelImage& image) {
  std::vector<ImageColour> ramp = GreyPalette(256);
  if (image.palette == ramp) return PHOTOMETRIC_MINISBLACK;
  std::reverse(ramp.begin(), ramp.end());
  return image.palette == ramp ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_PALETTE;
}

void SetColourMap(TIFF* tiff, const PixelImage& image) {
  std::vector<uint16_t> red(256), green(256), blue(256);
  for (size_t i = 0; i < image.palette.size() && i < red.size(); ++i) {
    red[i] = static_cast<uint16_t>(image.palette[i].red * 257);
    green[i] = static_cast<uint16_t>(image.palette[i].green * 257);
    blue[i] = static_cast<uint16_t>(image.palette[i].blue * 257);
  }
  TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

void SetLayoutFields(TIFF* tiff, const PixelImage& image) {
  const uint16_t samples = image.bpp <= 8 ? 1 : static_cast<uint16_t>(image.bpp / 8);
  // The depth first: libtiff sizes the colour map by it.
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, image.bpp == 1 ? 1 : 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  if (image.bpp == 1) {
    const bool zero_is_black = Luminance(image.palette[0]) <= Luminance(image.palette[1]);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, zero_is_black ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
  } else if (image.bpp == 8) {
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, GreyPhotometric(image));
    if (GreyPhotometric(image) == PHOTOMETRIC_PALETTE) SetColourMap(tiff, image);
  } else {
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (samples == 4) {
      const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
  }
  const uint16_t fallback = image.bpp == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_ADOBE_DEFLATE;
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, CompressionToWrite(image, fallback));
}

void SetPageFields(TIFF* tiff, const PixelImage& image, uint16_t page, uint16_t pages) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image.bpp == 1 ? image.height : kRowsPerStrip);
  SetLayoutFields(tiff, image);
  WriteTiffMetadata(tiff, image);
  if (pages > 1) {
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, pages);
  }
}

// libtiff wants its rows writable and, for colour, in red-green-blue order.
void PrepareRow(const PixelImage& image, uint32_t y, std::vector<uint8_t>& row) {
  const uint8_t* in = image.Row(y);
  if (image.bpp <= 8) {
    std::copy_n(in, row.size(), row.begin());
    return;
  }
  const uint32_t step = image.bpp / 8;
  for (uint32_t x = 0; x < image.width; ++x) {
    const uint8_t* p = in + size_t{x} * step;
    uint8_t* o = row.data() + size_t{x} * step;
    o[0] = p[2];
    o[1] = p[1];
    o[2] = p[0];
    if (step == 4) o[3] = p[3];
  }
}

bool WritePage(TIFF* tiff, const PixelImage& image, uint16_t page, uint16_t pages) {
  SetPageFields(tiff, image, page, pages);
  std::vector<uint8_t> row((size_t{image.width} * image.bpp + 7) / 8);
  for (uint32_t y = 0; y < image.height; ++y) {
    PrepareRow(image, y, row);
    if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) return false;
  }
  return TIFFWriteDirectory(tiff) != 0;
}

}  // namespace

TiffPagesWriter::~TiffPagesWriter() {
  if (tiff_ != nullptr) TIFFClose(tiff_);
}

bool TiffPagesWriter::Start(uint32_t pages, std::string& error) {
  if (pages == 0 || pages > UINT16_MAX) {
    error = "TIFF: cannot write " + std::to_string(pages) + " pages";
    return false;
  }
  pages_ = pages;
  tiff_ = OpenTiffStream(file_, "w");
  if (tiff_ == nullptr) error = file_.first_error;
  return tiff_ != nullptr;
}

bool TiffPagesWriter::Open(std::vector<uint8_t>& out, uint32_t pages, std::string& error) {
  out.clear();
  file_.output = &out;
  return Start(pages, error);
}

bool TiffPagesWriter::Open(int descriptor, uint32_t pages, std::string& error) {
  file_.descriptor = descriptor;
  return Start(pages, error);
}

bool TiffPagesWriter::Append(const PixelImage& page, std::string& error) {
  if (tiff_ == nullptr || written_ == pages_) {
    error = "TIFF: no page expected";
    return false;
  }
  if (!WritePage(tiff_, page, static_cast<uint16_t>(written_), static_cast<uint16_t>(pages_)) ||
      file_.first_error[0] != '\0') {
    error = file_.first_error[0] != '\0' ? file_.first_error : "TIFF: cannot write";
    return false;
  }
  ++written_;
  return true;
}

bool TiffPagesWriter::Close(std::string& error) {
  if (tiff_ == nullptr || written_ != pages_) {
    error = "TIFF: " + std::to_string(written_) + " of " + std::to_string(pages_) +
            " pages written";
    return false;
  }
  TIFFClose(tiff_);  // flushes what is still buffered
  tiff_ = nullptr;
  if (file_.first_error[0] != '\0') {
    error = file_.first_error;
    return false;
  }
  return true;
}

bool EncodeTiffPages(std::span<const PixelImage* const> pages, std::vector<uint8_t>& out,
                     std::string& error) {
  TiffPagesWriter writer;
  if (!writer.Open(out, static_cast<uint32_t>(std::min<size_t>(pages.size(), UINT32_MAX)), error)) {
    return false;
  }
  for (const PixelImage* page : pages) {
    if (!writer.Append(*page, error)) return false;
  }
  return writer.Close(error);
}

}  // namespace orvalo::imaging
