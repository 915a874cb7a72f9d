// The sum of |x - centre| over the pixels of many runs, added pixel by pixel
// in double precision, computed a run at a time with the same result.
#pragma once

#include <cstdint>

#include "base/allocation.h"

namespace orvalo {

class DeviationSum {
 public:
  // Positions x run from 0 to width - 1.
  DeviationSum(double centre, int32_t width) : centre_(centre), width_(width) {}
  // STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
  int32_t Start();
  // Adds |x - centre| for x = start .. end - 1, in that order, to the sum.
  void AddRun(int32_t start, int32_t end) {
    if (!AddWholeSteps(start, end)) AddPixels(start, end);
  }
  double Value() const { return in_units_ ? static_cast<double>(units_) * unit_ : sum_; }

 private:
  // Adds the run's steps when the whole run stays in the sum's binade and
  // holds no tie; false, with nothing added, otherwise. While runs keep
  // adding steps the sum is held as a count of units, so that a run costs an
  // addition of whole numbers.
  bool AddWholeSteps(int32_t start, int32_t end) {
    if (!in_units_) {
      if (!(sum_ >= binade_low_ && sum_ < binade_high_) && !Tabulate()) return false;
      if (!whole_steps_) return false;
    }
    const uint64_t steps = steps_before_[end] - steps_before_[start];
    const uint64_t units = (in_units_ ? units_ : static_cast<uint64_t>(sum_ * per_unit_)) + steps;
    if (ties_before_[end] != ties_before_[start] || units >= kMantissaEnd) {
      LeaveUnits();
      return false;
    }
    units_ = units;
    in_units_ = true;
    return true;
  }
  // Back to a double sum, for the additions of single pixels.
  void LeaveUnits() {
    if (!in_units_) return;
    sum_ = static_cast<double>(units_) * unit_;
    in_units_ = false;
  }
  void AddPixels(int32_t start, int32_t end);
  // Makes the tables for the sum's binade; false when the sum is 0.
  bool Tabulate();

  // Steps of a sum in its binade: its mantissa runs below 2^53.
  static constexpr uint64_t kMantissaEnd = uint64_t{1} << 53;

  double centre_;
  int32_t width_;
  double sum_ = 0.0;     // the sum, unless held in units
  bool in_units_ = false;
  uint64_t units_ = 0;   // the sum over unit_, while in_units_
  // The binade [low, high) the tables were made for; empty before the first.
  double binade_low_ = 0.0;
  double binade_high_ = 0.0;
  double unit_ = 0.0;
  double per_unit_ = 0.0;
  bool whole_steps_ = false;  // the steps are small enough to be exact
  ScratchArray<uint64_t> steps_before_;  // [x]: the steps of the positions below x
  ScratchArray<int32_t> ties_before_;    // [x]: how many positions below x are ties
};

}  // namespace orvalo
