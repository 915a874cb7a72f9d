#include "overlap.h"

#include <algorithm>

namespace orvalo {

namespace {

// o * 1000 / length rounded down, -1 for an empty interval. Exact in 64-bit
// integers, which is what a floating quotient truncated gives for every
// length a page can have.
int64_t PerMille(int64_t overlap, int64_t length) {
  if (length == 0) return -1;
  return overlap * 1000 / length;
}

}  // namespace

int32_t OverlapPerMille(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2) {
  if (hi1 < lo2 || hi2 < lo1) return 0;
  const int64_t overlap = static_cast<int64_t>(std::min(hi1, hi2)) - std::max(lo1, lo2) + 1;
  const int64_t r1 = PerMille(overlap, static_cast<int64_t>(hi1) - lo1 + 1);
  const int64_t r2 = PerMille(overlap, static_cast<int64_t>(hi2) - lo2 + 1);
  return static_cast<int32_t>(r1 < r2 ? r1 : r2);
}

}  // namespace orvalo
