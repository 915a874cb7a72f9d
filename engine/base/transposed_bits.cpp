// Columns as rows. The bitmap is cut into tiles of 64 rows by 64 pixels; a
// tile is read as 64 words, one per row with its first pixel most
// significant, and transposed in place by six rounds of swapping blocks
// across the diagonal (32 x 32 blocks, then 16 x 16, down to single bits), so
// that word c then holds the tile's column c, its first row most
// significant, and is written as 8 bytes of the column's row. Tiles at the
// bitmap's right and bottom edges read only the bytes that lie in the
// bitmap, as 0 beyond, and write only its columns.
#include "transposed_bits.h"

#include <algorithm>

#include "base/status.h"
#include "pixel_words.h"

namespace orvalo {

namespace {

constexpr int32_t kTileSide = 64;
constexpr int32_t kTileBytes = kTileSide / 8;
// Spare bytes after each row for a whole-word read at the column's end; a
// tile's 8 bytes written from the column's last byte fit in them too.
constexpr int64_t kSpareBytes = 8;

using Tile = uint64_t[kTileSide];

void TransposeTile(Tile tile) {
  uint64_t mask = 0x00000000FFFFFFFFull;
  for (int32_t width = kTileSide / 2; width != 0; width >>= 1, mask ^= mask << width) {
    for (int32_t k = 0; k < kTileSide; k = ((k | width) + 1) & ~width) {
      const uint64_t swap = (tile[k] ^ (tile[k | width] >> width)) & mask;
      tile[k] ^= swap;
      tile[k | width] ^= swap << width;
    }
  }
}

// The 64 pixels of a row from byte `byte` on, of which only `bytes` (at
// most 8) lie in the row.
uint64_t LoadRowPart(const uint8_t* row, int64_t byte, int32_t bytes) {
  if (bytes == kTileBytes) return LoadPixelWord(row + byte);
  uint64_t word = 0;
  for (int32_t i = 0; i < kTileBytes; ++i) word = (word << 8) | (i < bytes ? row[byte + i] : 0);
  return word;
}

}  // namespace

int32_t TransposeBits(const uint8_t* row0, int32_t stride, int32_t width, int32_t height,
                      TransposedBits* transposed) {
  transposed->stride = (static_cast<int64_t>(height) + 7) / 8 + kSpareBytes;
  // The spare bytes make a short, wide bitmap's copy many times its size (72
  // times for one row): like every engine buffer it must fit 32 bits.
  const int64_t size = static_cast<int64_t>(width) * transposed->stride;
  if (size > INT32_MAX) transposed->stride = 0;
  if (transposed->stride != 0) transposed->bytes = AllocateScratch<uint8_t>(size);
  if (!transposed->bytes) {
    transposed->stride = 0;
    return STATUS_NO_MEMORY;
  }
  // 64 bits: a row of 2^31 - 1 pixels has its last tile at x0 = 2^31 - 64.
  const int64_t row_bytes = (static_cast<int64_t>(width) + 7) / 8;
  Tile tile;
  for (int64_t y0 = 0; y0 < height; y0 += kTileSide) {
    const int32_t rows = static_cast<int32_t>(std::min<int64_t>(kTileSide, height - y0));
    for (int64_t x0 = 0; x0 < width; x0 += kTileSide) {
      const int64_t byte = x0 / 8;
      const int32_t bytes = static_cast<int32_t>(std::min<int64_t>(kTileBytes, row_bytes - byte));
      for (int32_t i = 0; i < kTileSide; ++i) {
        tile[i] =
            i < rows ? LoadRowPart(row0 + static_cast<int64_t>(y0 + i) * stride, byte, bytes) : 0;
      }
      TransposeTile(tile);
      const int32_t columns = static_cast<int32_t>(std::min<int64_t>(kTileSide, width - x0));
      uint8_t* out = transposed->bytes.get() + x0 * transposed->stride + y0 / 8;
      for (int32_t c = 0; c < columns; ++c, out += transposed->stride) StorePixelWord(out, tile[c]);
    }
  }
  return STATUS_OK;
}

}  // namespace orvalo
