// The kit stores colour as blue, green, red (as packed bitmaps do) and arrays
// as red, green, blue, so every colour pixel is swapped on the way.
#include "image_files.h"

#include <cstring>
#include <filesystem>

#include "cx_image.h"
#include "image_formats.h"

namespace orvalo::python {
namespace {

// The dot is dropped, so "scan.tif" looks up "tif". A name without an extension passes the empty
// string through, because substr(1) on it would throw.
uint32_t FormatFromName(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return imaging::FormatCodeForExtension(extension.empty() ? extension : extension.substr(1));
}

// Bit value that is ink: the engine's rule, a black entry 0 makes 0 ink.
uint8_t InkBit(const imaging::PixelImage& image) {
  const imaging::ImageColour& first = image.palette.empty() ? imaging::ImageColour{} : image.palette[0];
  return first.red == 0 && first.green == 0 && first.blue == 0 ? 0 : 1;
}

// Writes one byte a pixel, 1 for ink whichever bit value the palette gives it, with output rows
// packed at exactly width bytes.
void CopyMono(const imaging::PixelImage& in, uint8_t* out) {
  const uint8_t ink = InkBit(in);
  for (uint32_t y = 0; y < in.height; ++y, out += in.width) {
    const uint8_t* row = in.Row(y);
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    for (uint32_t x = 0; x < in.width; ++x) out[x] = ((row[x / 8] >> (7 - x % 8)) & 1) == ink;
  }
}

void CopyIndexed(const imaging::PixelImage& in, bool grey, uint8_t* out) {
  for (uint32_t y = 0; y < in.height; ++y) {
    const uint8_t* row = in.Row(y);
    for (uint32_t x = 0; x < in.width; ++x) {
      // An index past the end of the palette takes the default colour instead of reading beyond
      // it.
      const imaging::ImageColour c =
          row[x] < in.palette.size() ? in.palette[row[x]] : imaging::ImageColour{};
      // One channel is enough here, since the caller sets grey only for a grey palette. The value
      // comes from the palette, not the index, so a palette in reversed order still reads
      // correctly.
      if (grey) {
        *out++ = c.red;
      } else {
        *out++ = c.red;
        *out++ = c.green;
        *out++ = c.blue;
      }
    }
  }
}

// Blue, green, red[, alpha] rows to red, green, blue[, alpha] and back: the
// same swap of the first and third byte.
void SwapRows(const uint8_t* in, size_t in_stride, uint8_t* out, size_t out_stride,
              uint32_t width, uint32_t height, uint32_t step) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = in + y * in_stride;
    uint8_t* to = out + y * out_stride;
    for (uint32_t x = 0; x < width; ++x, from += step, to += step) {
      // Copying the whole pixel first carries green and any alpha across. The swap then reads from
      // the source again, so the two buffers must not overlap.
      std::memcpy(to, from, step);
      to[0] = from[2];
      to[2] = from[0];
    }
  }
}

// The reverse of CopyMono: background pixels get bit 1 and ink stays 0, the polarity InkBit
// reports when entry 0 is black.
void FillMono(const PixelView& view, CxImage& image) {
  for (uint32_t y = 0; y < view.height; ++y) {
    const uint8_t* in = view.data + y * view.row_bytes;
    uint8_t* out = image.GetPixels() + size_t{y} * image.GetStride();
    for (uint32_t x = 0; x < view.width; ++x) {
      // Bits are only ever set, so ink depends on the new image's pixels starting at zero. A
      // background pixel at x = 10 sets 0x20 in byte 1.
      if (in[x] == 0) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
}

bool ToKitImage(const PixelView& view, int32_t xdpi, int32_t ydpi, CxImage& image) {
  const uint32_t step = BytesPerPixel(view.kind);
  // An ink mask takes a byte a pixel in the array but one bit in the image; other kinds keep their
  // size, so a 3-byte pixel asks for 24 bits.
  if (!image.Create(view.width, view.height, view.kind == PixelKind::kInkMask ? 1 : step * 8)) {
    return false;
  }
  if (view.kind == PixelKind::kInkMask) {
    FillMono(view, image);
  } else if (view.kind == PixelKind::kGrey) {
    for (uint32_t y = 0; y < view.height; ++y) {
      // Rows are copied singly because the array's row length and the image's stride can differ.
      std::memcpy(image.GetPixels() + size_t{y} * image.GetStride(), view.data + y * view.row_bytes,
                  view.width);
    }
  } else {
    SwapRows(view.data, view.row_bytes, image.GetPixels(), image.GetStride(), view.width,
             view.height, step);
  }
  // A resolution of zero or less counts as not given and leaves the image's own value in place.
  if (xdpi > 0) image.SetXDPI(xdpi);
  if (ydpi > 0) image.SetYDPI(ydpi);
  return true;
}

}  // namespace

bool ReadPage(const std::string& path, uint32_t page, ArrayPage& image, uint32_t& page_count,
              std::string& error) {
  CxImage file;
  if (!file.Load(path, FormatFromName(path), page)) {
    error = file.GetLastError();
    return false;
  }
  const imaging::PixelImage& in = file.Pixels();
  page_count = file.GetNumPages();
  image.width = in.width;
  image.height = in.height;
  image.xdpi = in.xdpi;
  image.ydpi = in.ydpi;
  // An 8-bit page whose palette is not grey falls through to kRgb below, and CopyIndexed then
  // expands each index to three bytes.
  const bool grey = in.bpp == 8 && imaging::HasGreyPalette(in);
  image.kind = in.bpp == 1 ? PixelKind::kInkMask
               : grey      ? PixelKind::kGrey
               : in.bpp == 32 ? PixelKind::kRgba
                              : PixelKind::kRgb;
  // Widening first keeps the product out of 32 bits: 70000 x 70000 pixels would overflow there.
  image.bytes.resize(size_t{in.width} * in.height * BytesPerPixel(image.kind));
  if (in.bpp == 1) {
    CopyMono(in, image.bytes.data());
  } else if (in.bpp == 8) {
    CopyIndexed(in, grey, image.bytes.data());
  } else {
    SwapRows(in.pixels.data(), in.stride, image.bytes.data(),
             size_t{in.width} * BytesPerPixel(image.kind), in.width, in.height, in.bpp / 8);
  }
  return true;
}

// Converts every page before saving, so a page that cannot be converted fails the call before
// anything is written.
bool WritePages(const std::string& path, const std::vector<PixelView>& pages, int32_t xdpi,
                int32_t ydpi, std::string& error) {
  if (pages.empty()) {
    error = "Save: no pages to write";
    return false;
  }
  std::vector<CxImage> images(pages.size());
  for (size_t k = 0; k < pages.size(); ++k) {
    if (!ToKitImage(pages[k], xdpi, ydpi, images[k])) {
      error = images[k].GetLastError();
      return false;
    }
  }
  // A single page goes through the ordinary save, so it is not held to the TIFF rule below.
  if (images.size() == 1) {
    if (images[0].Save(path)) return true;
    error = images[0].GetLastError();
    return false;
  }
  if (FormatFromName(path) != static_cast<uint32_t>(imaging::ImageFormat::kTiff)) {
    error = "Save: " + std::to_string(images.size()) + " pages need a TIFF file, not " + path;
    return false;
  }
  std::vector<const CxImage*> list;
  // These pointers refer to elements of images, which must not be resized until the save returns.
  for (const CxImage& image : images) list.push_back(&image);
  return CxImage::SaveTiffPages(path, list, error);
}

}  // namespace orvalo::python
