// Stacking regions that lie one above the other into blocks.
#pragma once

#include <cstdint>

#include "components/extraction.h"
#include "core/mono_bitmap.h"
#include "page_blocks.h"
#include "regions.h"

namespace orvalo {

// The typical distance from a line to the line under it, over the line's
// height; `has_value` is false when no two regions share columns.
struct LineSpacing {
  bool has_value;
  double factor;
};

int32_t StackLines(RegionList* regions, LineList* lines, const MonoBitmap* page,
                   const SeparatorBoxList* separators, RegionList* stacked);
int32_t MeasureLineSpacing(const RegionList* regions, LineSpacing* spacing);
double RobustCentre(const double* values, int32_t n);
int32_t StrokeWidth(const Region& region, const MonoBitmap* page, int32_t* stroke);
bool RegionsStack(const Region& p, const Region& q, const SeparatorBoxList* separators,
                  double factor);
bool SeparatorBetween(const Region& p, const Region& q, const SeparatorBox& separator);

}  // namespace orvalo
