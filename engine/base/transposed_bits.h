// A bitmap's pixel columns laid out as rows, so that a column can be read a
// word at a time like a row.
#pragma once

#include <cstdint>

#include "allocation.h"

namespace orvalo {

// Row x holds pixel column x of the source: pixel (x, y) is bit 7 - (y mod 8)
// of byte y / 8 of row x, the source's bit values unchanged. Bits past the
// source's height are 0, and every row is followed by 8 spare bytes, so a
// reader may load a whole 64-bit word that starts at any byte of the column.
struct TransposedBits {
  ScratchArray<uint8_t> bytes;
  int64_t stride = 0;

  const uint8_t* Row(int32_t x) const { return bytes.get() + x * stride; }
};

// STATUS_OK, or STATUS_NO_MEMORY when memory runs out or the copy's byte count does not fit
// 32 bits (the record is then empty).
int32_t TransposeBits(const uint8_t* row0, int32_t stride, int32_t width, int32_t height,
                      TransposedBits* transposed);

}  // namespace orvalo
