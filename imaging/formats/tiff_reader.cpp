// TIFF through libtiff, page by page. Bilevel pages (CCITT Group 3 and 4
// among them), 8-bit greys, palettes of up to 8 bits and 8-bit RGB(A) strips
// are read a scan line at a time and keep their depth; everything else (tiles, separate planes,
// YCbCr, CMYK, 16-bit samples...) goes through libtiff's RGBA reader and
// becomes 24- or 32-bit colour. The polarity of a bilevel page is kept in its
// palette, so bits are never inverted on the way in.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/tiff_page_reader.h"
#include "formats/tiff_metadata.h"
#include "core/limits.h"
#include "operations/orientation.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr double kCentimetresPerInch = 2.54;

struct TiffPage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 1;
  uint16_t samples = 1;
  uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  uint16_t planar = PLANARCONFIG_CONTIG;
};

struct TiffCloser {
  TIFF* tiff;
  ~TiffCloser() {
    if (tiff != nullptr) TIFFClose(tiff);
  }
};

bool Fail(const TiffStream& file, const char* fallback, std::string& error) {
  error = file.first_error[0] != '\0' ? file.first_error : fallback;
  return false;
}

TiffPage ReadPageFields(TIFF* tiff) {
  TiffPage page;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &page.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &page.planar);
  if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric) == 0) {
    page.photometric = page.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  }
  return page;
}

void ReadResolution(TIFF* tiff, PixelImage& image) {
  float x = 0;
  float y = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_NONE) return;
  const double scale = unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 1.0;
  auto to_dpi = [scale](float value) {
    const double dpi = value * scale + 0.5;
    return dpi >= 1 && dpi < INT32_MAX ? static_cast<int32_t>(dpi) : 0;
  };
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) != 0) image.xdpi = to_dpi(x);
  if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) != 0) image.ydpi = to_dpi(y);
  if (image.ydpi == 0) image.ydpi = image.xdpi;
}

bool ReadsByScanline(TIFF* tiff, const TiffPage& page) {
  if (TIFFIsTiled(tiff) || page.planar != PLANARCONFIG_CONTIG) return false;
  if (page.photometric == PHOTOMETRIC_RGB) {
    return page.bits == 8 && (page.samples == 3 || page.samples == 4);
  }
  if (page.samples != 1) return false;
  const bool grey = page.photometric == PHOTOMETRIC_MINISWHITE ||
                    page.photometric == PHOTOMETRIC_MINISBLACK;
  if (grey) {
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    return page.bits == 1 || page.bits == 8 ||
           (format == SAMPLEFORMAT_UINT && (page.bits == 12 || page.bits == 16 || page.bits == 32));
  }
  return page.photometric == PHOTOMETRIC_PALETTE &&
         (page.bits == 1 || page.bits == 2 || page.bits == 4 || page.bits == 8);
}

bool ReadPalette(TIFF* tiff, const TiffPage& page, PixelImage& image) {
  if (page.photometric != PHOTOMETRIC_PALETTE) {
    const bool white_is_zero = page.photometric == PHOTOMETRIC_MINISWHITE;
    image.palette = GreyPalette(page.bits == 1 ? 2 : 256);
    if (white_is_zero) std::reverse(image.palette.begin(), image.palette.end());
    return true;
  }
  uint16_t* red = nullptr;
  uint16_t* green = nullptr;
  uint16_t* blue = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) == 0) return false;
  // libtiff checked that the map holds 2^bits entries per channel.
  const size_t entries = size_t{1} << page.bits;
  auto to_8_bits = [](uint16_t value) { return static_cast<uint8_t>((value * 255u + 32767) / 65535); };
  image.palette.assign(image.bpp == 1 ? 2 : 256, ImageColour{0, 0, 0, 255});
  for (size_t i = 0; i < entries && i < image.palette.size(); ++i) {
    image.palette[i] = ImageColour{to_8_bits(blue[i]), to_8_bits(green[i]), to_8_bits(red[i]), 255};
  }
  return true;
}

// A grey sample of more than 8 bits, scaled to 8 by its top bits. libtiff
// hands 16 and 32-bit samples over in the machine's order, 12-bit ones
// packed as in the file (first sample's top bits first).
uint8_t WideGreySample(const std::vector<uint8_t>& line, uint32_t bits, uint32_t x) {
  if (bits == 12) {
    const size_t at = size_t{x} * 3 / 2;
    const uint32_t value = x % 2 == 0 ? (line[at] << 4) | (line[at + 1] >> 4)
                                      : ((line[at] & 0x0Fu) << 8) | line[at + 1];
    return static_cast<uint8_t>(value >> 4);
  }
  if (bits == 16) {
    uint16_t value = 0;
    std::memcpy(&value, line.data() + size_t{x} * 2, sizeof value);
    return static_cast<uint8_t>(value >> 8);
  }
  uint32_t value = 0;
  std::memcpy(&value, line.data() + size_t{x} * 4, sizeof value);
  return static_cast<uint8_t>(value >> 24);
}

// Unpacks one scan line into the image's row: bits and bytes as they are,
// 2 and 4-bit indices to bytes, wider grey samples scaled to bytes,
// red-green-blue(-alpha) to blue-green-red(-alpha).
void StoreLine(const TiffPage& page, const std::vector<uint8_t>& line, uint8_t* row) {
  if (page.samples > 1) {
    const uint32_t step = page.samples;
    for (uint32_t x = 0; x < page.width; ++x) {
      row[x * step] = line[x * step + 2];
      row[x * step + 1] = line[x * step + 1];
      row[x * step + 2] = line[x * step];
      if (step == 4) row[x * step + 3] = line[x * step + 3];
    }
    return;
  }
  if (page.bits == 1 || page.bits == 8) {
    std::copy(line.begin(), line.end(), row);
    return;
  }
  if (page.bits > 8) {
    for (uint32_t x = 0; x < page.width; ++x) row[x] = WideGreySample(line, page.bits, x);
    return;
  }
  const uint32_t per_byte = 8 / page.bits;
  const uint32_t mask = (1u << page.bits) - 1;
  for (uint32_t x = 0; x < page.width; ++x) {
    const uint32_t shift = 8 - page.bits * (x % per_byte + 1);
    row[x] = static_cast<uint8_t>((line[x / per_byte] >> shift) & mask);
  }
}

bool ReadScanlines(TIFF* tiff, const TiffPage& page, TiffStream& file, PixelImage& image,
                   std::string& error) {
  const uint32_t depth = page.bits == 1 ? 1 : page.samples * 8u;  // wider samples become bytes
  if (!AllocatePixels(image, page.width, page.height, depth, error)) return false;
  if (page.samples == 1 && !ReadPalette(tiff, page, image)) {
    return Fail(file, "TIFF: palette missing", error);
  }
  const uint64_t line_bytes = (uint64_t{page.width} * page.bits * page.samples + 7) / 8;
  if (static_cast<uint64_t>(TIFFScanlineSize64(tiff)) != line_bytes) {
    return Fail(file, "TIFF: unexpected scan line size", error);
  }
  std::vector<uint8_t> line(static_cast<size_t>(line_bytes));
  for (uint32_t y = 0; y < page.height; ++y) {
    // libtiff's own text names the row it read last, which is 4294967295
    // when the first strip fails; the kit names the row it asked for.
    if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) {
      error = "TIFF: cannot read row " + std::to_string(y + 1) + " of " + std::to_string(page.height) +
              ": its strip is damaged or lies outside the file";
      return false;
    }
    StoreLine(page, line, image.Row(y));
  }
  return true;
}

// libtiff's RGBA reader hands out alpha premultiplied; the kit keeps it
// straight.
void Unpremultiply(PixelImage& image) {
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      uint8_t* p = row + size_t{x} * 4;
      if (p[3] == 0 || p[3] == 255) continue;
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::min(255, p[i] * 255 / p[3]));
    }
  }
}

// libtiff's RGBA reader gives A, B, G, R in each 32-bit word, top row first.
bool ReadAsRgba(TIFF* tiff, const TiffPage& page, TiffStream& file, PixelImage& image,
                std::string& error) {
  char why[1024] = {};
  if (TIFFRGBAImageOK(tiff, why) == 0) {
    error = std::string("TIFF: ") + why;
    return false;
  }
  if (!AllocatePixels(image, page.width, page.height, 32, error)) return false;
  std::vector<uint32_t> raster(size_t{page.width} * page.height);
  // Asking for the file's own orientation gives the rows as stored; the
  // orientation is applied afterwards, the same way for every page.
  if (TIFFReadRGBAImageOriented(tiff, page.width, page.height, raster.data(),
                                ReadTiffOrientation(tiff), 0) == 0) {
    return Fail(file, "TIFF: cannot read the pixels", error);
  }
  for (uint32_t y = 0; y < page.height; ++y) {
    uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < page.width; ++x) {
      const uint32_t p = raster[size_t{y} * page.width + x];
      row[x * 4] = static_cast<uint8_t>(TIFFGetB(p));
      row[x * 4 + 1] = static_cast<uint8_t>(TIFFGetG(p));
      row[x * 4 + 2] = static_cast<uint8_t>(TIFFGetR(p));
      row[x * 4 + 3] = static_cast<uint8_t>(TIFFGetA(p));
    }
  }
  uint16_t extra_count = 0;
  uint16_t* extra_kinds = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra_kinds);
  if (extra_count == 0) return DropAlphaChannel(image, error);
  Unpremultiply(image);
  return true;
}

// The directory libtiff has current, read as a page of a file of `pages`.
bool ReadCurrentPage(TIFF* tiff, TiffStream& file, uint32_t pages, PixelImage& image,
                     std::string& error) {
  const TiffPage page = ReadPageFields(tiff);
  if (!CheckImageSize(page.width, page.height, error)) return false;
  const bool ok = ReadsByScanline(tiff, page) ? ReadScanlines(tiff, page, file, image, error)
                                              : ReadAsRgba(tiff, page, file, image, error);
  if (!ok) return false;
  ReadResolution(tiff, image);
  ReadTiffMetadata(tiff, image.metadata);
  image.page_count = pages;
  image.format = static_cast<uint32_t>(ImageFormat::kTiff);
  return ApplyOrientationTag(image, ReadTiffOrientation(tiff), error);
}

std::string MissingPage(uint32_t page_index, uint32_t pages) {
  return "TIFF: page " + std::to_string(page_index + 1) + " not in the file (" +
         std::to_string(pages) + " pages)";
}

}  // namespace

bool LooksLikeTiff(Bytes bytes) {
  if (bytes.size() < 4) return false;
  const bool intel = bytes[0] == 'I' && bytes[1] == 'I' && (bytes[2] == 42 || bytes[2] == 43) &&
                     bytes[3] == 0;
  const bool motorola = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 &&
                        (bytes[3] == 42 || bytes[3] == 43);
  return intel || motorola;
}

bool DecodeTiff(Bytes bytes, uint32_t page_index, PixelImage& image, std::string& error) {
  TiffStream file;
  file.input = bytes;
  TiffCloser tiff{OpenTiffStream(file, "r")};
  if (tiff.tiff == nullptr) return Fail(file, "TIFF: cannot open", error);
  const uint32_t pages = TIFFNumberOfDirectories(tiff.tiff);
  if (page_index >= pages || TIFFSetDirectory(tiff.tiff, static_cast<tdir_t>(page_index)) == 0) {
    error = MissingPage(page_index, pages);
    return false;
  }
  return ReadCurrentPage(tiff.tiff, file, pages, image, error);
}

TiffPageReader::~TiffPageReader() {
  if (tiff_ != nullptr) TIFFClose(tiff_);
}

bool TiffPageReader::Open(Bytes bytes, std::string& error) {
  file_.input = bytes;
  tiff_ = OpenTiffStream(file_, "r");
  if (tiff_ == nullptr) return Fail(file_, "TIFF: cannot open", error);
  offsets_.push_back(TIFFCurrentDirOffset(tiff_));
  pages_ = TIFFNumberOfDirectories(tiff_);
  return true;
}

bool TiffPageReader::Read(uint32_t page_index, PixelImage& image, std::string& error) {
  file_.first_error[0] = '\0';
  // Back to a directory already seen by its offset; forward one link at a
  // time from the current one, noting each offset on the way.
  if (page_index < current_ || page_index >= pages_) {
    if (page_index >= pages_ || TIFFSetSubDirectory(tiff_, offsets_[page_index]) == 0) {
      error = MissingPage(page_index, pages_);
      return false;
    }
    current_ = page_index;
  }
  while (current_ < page_index) {
    if (TIFFReadDirectory(tiff_) == 0) {
      error = MissingPage(page_index, pages_);
      return false;
    }
    ++current_;
    if (current_ == offsets_.size()) offsets_.push_back(TIFFCurrentDirOffset(tiff_));
  }
  return ReadCurrentPage(tiff_, file_, pages_, image, error);
}

}  // namespace orvalo::imaging
