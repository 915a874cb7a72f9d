// The device-independent bitmap inside a Windows bitmap file, an icon entry
// and a packed bitmap block: header, optional colour masks, palette, rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::imaging {

struct DibSource {
  // The bytes from the start of the info header to the end of the data.
  std::span<const uint8_t> bytes;
  // Where the rows start, counted from the info header; 0 for right after
  // the palette (packed bitmaps, icons).
  size_t pixel_offset = 0;
  // An icon image: the header's height counts the colour rows and the
  // transparency mask rows that follow them.
  bool icon = false;
};

bool DecodeDib(const DibSource& source, PixelImage& image, std::string& error);

// Dots per inch from pixels per metre; 0 stays 0.
int32_t DpiFromPixelsPerMetre(uint32_t pixels_per_metre);
uint32_t PixelsPerMetreFromDpi(int32_t dpi);

}  // namespace orvalo::imaging
