// The fields of a bitmap info header, parsed once and checked before any row
// is read. Internal to the bitmap readers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_cursor.h"
#include "core/pixel_image.h"

namespace orvalo::imaging {

enum DibCompression : uint32_t {
  kDibRgb = 0,
  kDibRle8 = 1,
  kDibRle4 = 2,
  kDibBitfields = 3,
  kDibAlphaBitfields = 6,
};

struct DibHeader {
  uint32_t header_size = 0;
  uint32_t width = 0;
  uint32_t height = 0;      // rows of the picture (an icon's colour rows)
  bool top_down = false;
  uint32_t bit_count = 0;
  uint32_t compression = kDibRgb;
  uint32_t image_size = 0;  // bytes of pixel data the header states (0: unstated)
  uint32_t x_pixels_per_metre = 0;
  uint32_t y_pixels_per_metre = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<ImageColour> palette;
  size_t rows_offset = 0;   // where the palette ends
};

// Reads the header, masks and palette from the cursor (at the header's first
// byte) and checks every field.
bool ReadDibHeader(ByteCursor& cursor, bool icon, DibHeader& header, std::string& error);

}  // namespace orvalo::imaging
