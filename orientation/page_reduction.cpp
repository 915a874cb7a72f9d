// Halving a page by 2 x 2 OR k times is the same as one OR over blocks of
// 2^k x 2^k whose last block in a row or column may be short. Doing it in one
// pass keeps a 300-dpi page to a single read of its bits, and the OR keeps
// thin strokes that subsampling would break.
#include "page_reduction.h"

#include <algorithm>

namespace orvalo::orientation {

namespace {

int32_t reduction_factor(int32_t width, int32_t height) {
  int32_t factor = 1;
  int64_t side = std::max(width, height);
  while (side > kMaxReducedSide) {
    side = (side + 1) / 2;
    factor *= 2;
  }
  return factor;
}

// ORs the `count` source rows starting at `first` into `merged`, as ink bits.
void merge_rows(const uint8_t* rows, int32_t stride, int32_t first, int32_t count,
                int32_t row_bytes, uint8_t flip, std::vector<uint8_t>& merged) {
  std::fill(merged.begin(), merged.end(), uint8_t{0});
  for (int32_t r = first; r < first + count; ++r) {
    const uint8_t* row = rows + static_cast<int64_t>(r) * stride;
    for (int32_t b = 0; b < row_bytes; ++b) merged[b] |= static_cast<uint8_t>(row[b] ^ flip);
  }
}

}  // namespace

InkImage reduce_page(const uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                     int32_t ink_bit) {
  InkImage image;
  if (width <= 0 || height <= 0) return image;
  const int32_t factor = reduction_factor(width, height);
  image.width = (width + factor - 1) / factor;
  image.height = (height + factor - 1) / factor;
  image.ink.assign(static_cast<size_t>(image.width) * image.height, 0);

  const int32_t row_bytes = (width + 7) / 8;
  const uint8_t flip = ink_bit ? 0x00 : 0xFF;
  std::vector<uint8_t> merged(row_bytes);
  for (int32_t y = 0; y < image.height; ++y) {
    const int32_t first = y * factor;
    merge_rows(rows, stride, first, std::min(factor, height - first), row_bytes, flip, merged);
    uint8_t* out = image.ink.data() + static_cast<size_t>(y) * image.width;
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t end = std::min(x * factor + factor, width);
      uint8_t any = 0;
      for (int32_t sx = x * factor; sx < end; ++sx) any |= (merged[sx >> 3] >> (7 - (sx & 7))) & 1;
      out[x] = any;
    }
  }
  return image;
}

}  // namespace orvalo::orientation
