// Sums of |x - centre| over runs, equal to the pixel-by-pixel sum to the last
// bit. While the running sum S lies in one binade [2^(E-1), 2^E), every
// representable value there is a whole multiple of its unit u = 2^(E-53), so
// rounding S + t to the nearest double moves S by t rounded to the nearest
// multiple of u, whatever S is, unless t lies exactly halfway between two
// multiples (a tie, which rounds to the even mantissa and so depends on S).
// A run's additions therefore add the sum of its terms' steps, t / u rounded,
// as long as the sum stays in the binade and no term is a tie. Each position's
// step and tie are tabulated once per binade as prefix sums over the
// positions, so a run costs two lookups; a run that would leave the binade or
// holds a tie, and every run while the sum is still small (where the steps
// would be too large to stay exact), is added pixel by pixel. Between runs
// that add steps the sum is held as a count of units, so that a run costs one
// addition of whole numbers rather than a round trip through a double.
#include "deviation_sum.h"

#include <cmath>

namespace orvalo {

namespace {

// The steps are whole numbers below 2^50, where adding and taking away 2^52
// rounds exactly, and the steps of a whole line of positions stay below 2^61.
constexpr double kLargestStep = 1125899906842624.0;        // 2^50
constexpr double kLargestLineOfSteps = 2305843009213693952.0;  // 2^61
// Adding and taking away 2^52 rounds a value below 2^51 to a whole number,
// halves to even, as the hardware rounds a sum.
constexpr double kRoundingShift = 4503599627370496.0;  // 2^52

}  // namespace

int32_t DeviationSum::Start() {
  steps_before_ = AllocateScratch<uint64_t>(static_cast<int64_t>(width_) + 1);
  ties_before_ = AllocateScratch<int32_t>(static_cast<int64_t>(width_) + 1);
  return steps_before_ && ties_before_ ? 0 : 1;
}

// The steps and ties of every position for the binade that holds the sum.
bool DeviationSum::Tabulate() {
  if (!(sum_ > 0.0)) return false;
  int exponent = 0;
  std::frexp(sum_, &exponent);
  binade_low_ = std::ldexp(0.5, exponent);
  binade_high_ = std::ldexp(1.0, exponent);
  unit_ = std::ldexp(1.0, exponent - 53);
  per_unit_ = std::ldexp(1.0, 53 - exponent);
  const double largest = (std::fabs(centre_) + width_) * per_unit_;
  whole_steps_ = largest < kLargestStep && largest * width_ < kLargestLineOfSteps;
  if (!whole_steps_) return true;
  for (int32_t x = 0; x < width_; ++x) {
    const double units = std::fabs(static_cast<double>(x) - centre_) * per_unit_;
    const double whole = (units + kRoundingShift) - kRoundingShift;
    steps_before_[x + 1] = steps_before_[x] + static_cast<uint64_t>(whole);
    ties_before_[x + 1] = ties_before_[x] + (std::fabs(units - whole) == 0.5 ? 1 : 0);
  }
  return true;
}

void DeviationSum::AddPixels(int32_t start, int32_t end) {
  double x = start;
  for (int32_t left = end - start; left > 0; --left, x += 1.0) sum_ += std::fabs(x - centre_);
}

}  // namespace orvalo
