// Transition lists: the colour changes along one row or column.
//
// A list of a line of L pixels is: 0, then the ink runs as start/end pairs
// (end exclusive) in increasing position, then L repeated so that the list
// ends with four copies of L. Element 2j is the end of the run before run j;
// a walk may read up to four elements past the last run.
#pragma once

#include <array>
#include <cstdint>

namespace orvalo {

// Entry for byte value v: the bit positions p (1 = most significant) whose bit
// differs from the bit before it (a 0 before bit 1), ended by a 0, then at
// index 9 a flag, 0xFF when the least significant bit of v is 1.
using ByteTransitionEntry = std::array<uint8_t, 10>;
extern const std::array<ByteTransitionEntry, 256> ByteTransitions;

// Room a transition list of a line of `length` pixels needs.
inline int64_t TransitionListCapacity(int64_t length) { return length + 5; }

// The list of a row of `width` pixels; `list` has room for width + 5 entries,
// or for 2 * runs + 6 when the row's run count is known. The count must fit
// 32 bits: callers hand over only rows of fewer than 2^30 runs (see
// RowRunCount). Returns the entry count n; the row holds (n - 4) / 2 runs,
// none when n < 6.
int32_t RowTransitions(const uint8_t* row, int32_t width, int32_t polarity, int32_t* list);

// The number of ink runs in a row of `width` pixels, counted in 64 bits
// without a list, so a row of any width can be measured before its list is
// sized.
int64_t RowRunCount(const uint8_t* row, int32_t width, int32_t polarity);

// The list of pixel column x over `count` rows `stride` bytes apart from row0;
// `list` has room for count + 5 entries.
int32_t ColumnTransitions(const uint8_t* row0, int32_t* list, int32_t stride, int32_t count,
                          int32_t x, int32_t polarity);

}  // namespace orvalo
