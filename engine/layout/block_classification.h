// Is a block text? Run statistics of its rows and columns, and fixed rules.
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"

namespace orvalo {

struct BlockFeatures {
  double row_ink_mean;
  double row_paper_mean;
  double col_ink_mean;
  double col_paper_mean;
  double row_ink_spread;
  double row_paper_spread;
  double col_ink_spread;
  double col_paper_spread;
  double ink_centre_x;
  double ink_centre_y;
  double paper_centre_x;
  double paper_centre_y;
  double ink_dev_x;
  double ink_dev_y;
  double paper_dev_x;
  double paper_dev_y;
  double aspect;
  double ink_share;
  double height;
  double width;
  double row_runs;
  double row_runs_dev;
  double col_runs;
  double col_runs_dev;
};

// STATUS_OK, or STATUS_NO_MEMORY when memory runs out. The bitmap needs at least one row and
// one column; any polarity.
int32_t MeasureBlock(const MonoBitmap* bitmap, BlockFeatures* features);
// The rejection rules 1 to 7 that hold, rule r as bit r - 1.
uint32_t BlockRulesHeld(const BlockFeatures& features);
// BLOCK_KIND_OTHER or BLOCK_KIND_TEXT.
int32_t ClassifyBlock(const BlockFeatures& features);

}  // namespace orvalo
