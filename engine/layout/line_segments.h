// Cutting text lines into segments at wide gaps, and joining touching segments
// of different lines into regions.
#pragma once

#include <cstdint>

#include "components/extraction.h"
#include "regions.h"

namespace orvalo {

int32_t SplitLines(LineList* lines, SegmentTable* table);
int32_t SplitLine(TextLine* line, RegionList* segments);
int32_t HistogramMode(const int32_t* values, int32_t n, int32_t radius);
int32_t JoinSegments(const SegmentTable* table, LineList* lines, RegionList* regions);
bool SegmentsTouch(const Region& a, const Region& b);

}  // namespace orvalo
