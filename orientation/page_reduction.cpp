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

// ORs the `count` source rows starting at `first` into `merged`, as ink
// bits; the padding bits after the last pixel stay clear.
void merge_rows(const uint8_t* rows, int32_t stride, int32_t first, int32_t count, int32_t width,
                uint8_t flip, std::vector<uint8_t>& merged) {
  std::fill(merged.begin(), merged.end(), uint8_t{0});
  const size_t row_bytes = merged.size();
  for (int32_t r = first; r < first + count; ++r) {
    const uint8_t* row = rows + static_cast<int64_t>(r) * stride;
    for (size_t b = 0; b < row_bytes; ++b) merged[b] |= static_cast<uint8_t>(row[b] ^ flip);
  }
  if (width % 8 != 0) merged[row_bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
}

// One output row from merged ink bits. Blocks of up to 8 pixels never
// straddle a byte, and a white byte (most of a page) costs one test.
void reduce_row(const std::vector<uint8_t>& merged, int32_t factor, int32_t width, uint8_t* out) {
  if (factor <= 8) {
    const int32_t per_byte = 8 / factor;
    const int32_t mask = (1 << factor) - 1;
    for (size_t b = 0; b < merged.size(); ++b) {
      if (merged[b] == 0) continue;
      for (int32_t j = 0; j < per_byte; ++j) {
        const int32_t x = static_cast<int32_t>(b) * per_byte + j;
        if (x >= width) break;
        out[x] = ((merged[b] >> (8 - factor * (j + 1))) & mask) != 0;
      }
    }
    return;
  }
  const int32_t bytes_per_pixel = factor / 8;
  for (int32_t x = 0; x < width; ++x) {
    const size_t end = std::min(merged.size(), static_cast<size_t>(x + 1) * bytes_per_pixel);
    for (size_t b = static_cast<size_t>(x) * bytes_per_pixel; b < end && !out[x]; ++b) out[x] = merged[b] != 0;
  }
}

}  // namespace

InkImage reduce_page(const uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                     int32_t ink_bit) {
  InkImage image;
  if (width <= 0 || height <= 0) return image;
  const int32_t factor = reduction_factor(width, height);
  image.width = static_cast<int32_t>((int64_t{width} + factor - 1) / factor);
  image.height = static_cast<int32_t>((int64_t{height} + factor - 1) / factor);
  image.ink.assign(static_cast<size_t>(image.width) * image.height, 0);

  const auto row_bytes = static_cast<int32_t>((int64_t{width} + 7) / 8);
  const uint8_t flip = ink_bit ? 0x00 : 0xFF;
  std::vector<uint8_t> merged(row_bytes);
  for (int32_t y = 0; y < image.height; ++y) {
    const int32_t first = y * factor;
    merge_rows(rows, stride, first, std::min(factor, height - first), width, flip, merged);
    reduce_row(merged, factor, image.width, image.ink.data() + static_cast<size_t>(y) * image.width);
  }
  return image;
}

}  // namespace orvalo::orientation
