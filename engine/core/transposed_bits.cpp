// Columns as rows. The bitmap is cut into blocks of 8 rows by 8 pixels; each
// block, read as one 64-bit word with its first row in the top byte, is
// transposed by three rounds of swapping bit groups across the diagonal
// (single bits, then pairs, then nibbles), which leaves column c in byte c.
#include "transposed_bits.h"

#include <algorithm>

namespace orvalo {

namespace {

constexpr int32_t kBlockSide = 8;
// Spare bytes after each row for a whole-word read at the column's end.
constexpr int64_t kSpareBytes = 8;

uint64_t TransposeBlock(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

// The 8 rows of one block of byte column `byte`; `rows` holds the offsets of
// the block's rows from its first, and rows past the height read as 0.
uint64_t LoadBlock(const uint8_t* first_row, const int64_t* rows, int32_t row_count,
                   int32_t byte) {
  uint64_t block = 0;
  for (int32_t i = 0; i < kBlockSide; ++i) {
    block = (block << 8) | (i < row_count ? first_row[rows[i] + byte] : 0);
  }
  return block;
}

// The same for a block whose 8 rows all lie inside the bitmap.
uint64_t LoadWholeBlock(const uint8_t* first_row, const int64_t* rows, int32_t byte) {
  const uint8_t* at = first_row + byte;
  return (uint64_t{at[rows[0]]} << 56) | (uint64_t{at[rows[1]]} << 48) |
         (uint64_t{at[rows[2]]} << 40) | (uint64_t{at[rows[3]]} << 32) |
         (uint64_t{at[rows[4]]} << 24) | (uint64_t{at[rows[5]]} << 16) |
         (uint64_t{at[rows[6]]} << 8) | uint64_t{at[rows[7]]};
}

// Writes byte c of the block, column x0 + c, into the transposed row of that
// column, for the first `columns` columns.
void StoreBlock(uint64_t block, int32_t columns, int64_t out_stride, uint8_t* out) {
  if (columns == kBlockSide) {
    for (int32_t c = 0; c < kBlockSide; ++c) {
      out[c * out_stride] = static_cast<uint8_t>(block >> (8 * (kBlockSide - 1 - c)));
    }
    return;
  }
  for (int32_t c = 0; c < columns; ++c) {
    out[c * out_stride] = static_cast<uint8_t>(block >> (8 * (kBlockSide - 1 - c)));
  }
}

}  // namespace

int32_t TransposeBits(const uint8_t* row0, int32_t stride, int32_t width, int32_t height,
                      TransposedBits* transposed) {
  transposed->stride = (static_cast<int64_t>(height) + kBlockSide - 1) / kBlockSide + kSpareBytes;
  transposed->bytes = AllocateScratch<uint8_t>(static_cast<int64_t>(width) * transposed->stride);
  if (!transposed->bytes) {
    transposed->stride = 0;
    return 1;
  }
  const int64_t out_stride = transposed->stride;
  int64_t rows[kBlockSide];
  for (int32_t i = 0; i < kBlockSide; ++i) rows[i] = static_cast<int64_t>(i) * stride;
  for (int32_t y0 = 0; y0 < height; y0 += kBlockSide) {
    const uint8_t* first_row = row0 + static_cast<int64_t>(y0) * stride;
    const int32_t row_count = std::min(kBlockSide, height - y0);
    uint8_t* out = transposed->bytes.get() + y0 / kBlockSide;
    for (int32_t x0 = 0; x0 < width; x0 += kBlockSide, out += kBlockSide * out_stride) {
      const int32_t byte = x0 / kBlockSide;
      const uint64_t block = row_count == kBlockSide ? LoadWholeBlock(first_row, rows, byte)
                                                     : LoadBlock(first_row, rows, row_count, byte);
      StoreBlock(TransposeBlock(block), std::min(kBlockSide, width - x0), out_stride, out);
    }
  }
  return 0;
}

}  // namespace orvalo
