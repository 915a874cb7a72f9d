// Vertical overlap, the engine's measure for whether two things share rows.
#pragma once

#include <cstdint>

namespace orvalo {

// How much the closed intervals [lo1, hi1] and [lo2, hi2] overlap, in
// thousandths of the longer one, rounded down; 0 when they are disjoint.
// Always compared strictly by its callers.
int32_t OverlapPerMille(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2);

}  // namespace orvalo
