// One byte a pixel (1 = ink) from a caller's packed 1-bit page, halved by
// 2 x 2 OR until the longer side is at most kMaxReducedSide.
#pragma once

#include <cstdint>
#include <vector>

namespace orvalo::orientation {

inline constexpr int32_t kMaxReducedSide = 2400;

struct InkImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> ink;  // width * height, row-major, top row first
};

// Arguments are checked by the caller (stride covers width, ink_bit 0 or 1).
// Throws std::bad_alloc when memory runs short.
InkImage reduce_page(const uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                     int32_t ink_bit);

}  // namespace orvalo::orientation
