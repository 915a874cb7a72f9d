// Cutting text lines into segments at wide gaps, and joining touching segments
// of different lines into regions.
#pragma once

#include <cstdint>

#include "components/extraction.h"
#include "regions.h"

namespace orvalo {

// One table entry per line with clusters of size class 1. STATUS_OK, or STATUS_NO_MEMORY when
// memory runs out (the table is then empty).
int32_t SplitLines(LineList* lines, SegmentTable* table);
// The segments of one line that has clusters of size class 1. STATUS_OK or STATUS_NO_MEMORY.
int32_t SplitLine(TextLine* line, RegionList* segments);
// The index whose triangular-kernel sum over values[0 .. n) is largest; the
// lowest index wins a tie, and a radius of 0 gives 0.
int32_t HistogramMode(const int32_t* values, int32_t n, int32_t radius);
// The same, every kernel sum added term by term in index order: what
// HistogramMode falls back to where whole-number sums would not be exact.
int32_t HistogramModeByTerms(const int32_t* values, int32_t n, int32_t radius);
// One region per set of touching segments. STATUS_OK or STATUS_NO_MEMORY (output empty).
int32_t JoinSegments(const SegmentTable* table, LineList* lines, RegionList* regions);
bool SegmentsTouch(const Region& a, const Region& b);
// Joins the label sets of every two touching segments of different table
// entries, segments numbered in table order from 0 (`total` of them).
// STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
int32_t JoinTouchingSegments(const SegmentTable& table, int32_t total, int32_t* labels);

}  // namespace orvalo
