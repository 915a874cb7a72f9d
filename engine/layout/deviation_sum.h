// The sum of |x - centre| over the pixels of many runs, added pixel by pixel
// in double precision, computed a run at a time with the same result.
#pragma once

#include <cstdint>

#include "core/allocation.h"

namespace orvalo {

class DeviationSum {
 public:
  // Positions x run from 0 to width - 1.
  DeviationSum(double centre, int32_t width) : centre_(centre), width_(width) {}
  // Status 0, or 1 when memory runs out.
  int32_t Start();
  // Adds |x - centre| for x = start .. end - 1, in that order, to the sum.
  void AddRun(int32_t start, int32_t end);
  double Value() const { return sum_; }

 private:
  bool AddWholeSteps(int32_t start, int32_t end);
  void Tabulate();

  double centre_;
  int32_t width_;
  double sum_ = 0.0;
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
