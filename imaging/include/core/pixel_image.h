// The pixels every reader produces and every writer consumes: one layout per
// depth, rows top to bottom, each row padded to whole 32-bit words. The same
// rows serve a packed bitmap (turned bottom-up) and a drawing surface without
// conversion, which is why the padding is a word and not a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/image_metadata.h"

namespace orvalo::imaging {

// One palette entry or one pixel's colour, in the byte order of a packed
// bitmap's palette: blue, green, red, then alpha (255 opaque). Packed bitmaps
// store 0 in the last byte; the kit reads that as opaque.
struct ImageColour {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 255;

  friend bool operator==(const ImageColour&, const ImageColour&) = default;
};

struct PixelImage {
  uint32_t width = 0;
  uint32_t height = 0;
  // 1 or 8: indices into the palette; 24: blue, green, red; 32: blue, green,
  // red, alpha (not premultiplied).
  uint32_t bpp = 0;
  size_t stride = 0;                 // bytes per row, a multiple of 4
  std::vector<uint8_t> pixels;       // height * stride bytes, top row first
  std::vector<ImageColour> palette;  // 2 entries at 1 bpp, up to 256 at 8 bpp
  int32_t xdpi = 0;                  // 0: the source gave none
  int32_t ydpi = 0;
  int32_t trans_index = -1;          // transparent palette entry, or -1
  uint32_t page_count = 1;           // pages in the file this came from
  uint32_t format = 0;               // the format code it was read as
  ImageMetadata metadata;

  bool Empty() const { return width == 0 || height == 0 || pixels.empty(); }
  uint8_t* Row(uint32_t y) { return pixels.data() + y * stride; }
  const uint8_t* Row(uint32_t y) const { return pixels.data() + y * stride; }
};

// Bytes per row for the width and depth, padded to 32 bits; false when that
// does not fit in size_t.
bool StrideFor(uint32_t width, uint32_t bpp, size_t& stride);

// Gives the image zeroed pixels of that size and depth after checking the
// shared size limits; on failure leaves it unchanged and sets `error`.
bool AllocatePixels(PixelImage& image, uint32_t width, uint32_t height, uint32_t bpp,
                    std::string& error);

// Turns a 32-bit image into 24-bit by dropping alpha; false (image unchanged)
// only when memory is refused.
bool DropAlphaChannel(PixelImage& image, std::string& error);

// A palette of `count` greys from black to white.
std::vector<ImageColour> GreyPalette(uint32_t count);

// The colour of pixel (x, y); black outside the image.
ImageColour PixelColour(const PixelImage& image, uint32_t x, uint32_t y);

// True for a palette image whose every entry is a grey (red = green = blue),
// so that an entry's red byte is its grey level.
bool HasGreyPalette(const PixelImage& image);

}  // namespace orvalo::imaging
