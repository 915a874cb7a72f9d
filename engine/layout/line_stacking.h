// Stacking regions that lie one above the other into blocks.
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"
#include "components/extraction.h"
#include "page_blocks.h"
#include "regions.h"

namespace orvalo {

// The typical distance from a line to the line under it, over the line's
// height; `has_value` is false when no two regions share columns.
struct LineSpacing {
  bool has_value;
  double factor;
};

// Writes each input region's stroke and set into its fields. `separators` may
// be null. STATUS_OK, or STATUS_NO_MEMORY when memory runs out (the output is then empty).
int32_t StackLines(RegionList* regions, LineList* lines, const MonoBitmap* page,
                   const SeparatorBoxList* separators, RegionList* stacked);
// STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
int32_t MeasureLineSpacing(const RegionList* regions, LineSpacing* spacing);
double RobustCentre(const double* values, int32_t n);
// The modal ink-run length over the region's rows but its last. STATUS_OK or STATUS_NO_MEMORY.
int32_t StrokeWidth(const Region& region, const MonoBitmap* page, int32_t* stroke);
// Whether q may stack under p; `factor` is the page's line spacing factor.
bool RegionsStack(const Region& p, const Region& q, const SeparatorBoxList* separators,
                  double factor);
bool SeparatorBetween(const Region& p, const Region& q, const SeparatorBox& separator);
// Joins the label sets of every two regions of which one may stack under the
// other. STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
int32_t JoinStackingRegions(const RegionList& regions, const SeparatorBoxList* separators,
                            double factor, int32_t* labels);

}  // namespace orvalo
