// Merging regions that overlap.
#pragma once

#include <cstdint>

#include "components/extraction.h"
#include "regions.h"

namespace orvalo {

// One pass: grows the input boxes as it merges and writes their sets into
// their labels. STATUS_OK, or STATUS_NO_MEMORY when memory runs out (the output is then empty).
int32_t MergeOverlaps(RegionList* regions, LineList* lines, RegionList* merged);
bool RegionsOverlap(const Region& p, const Region& q);

}  // namespace orvalo
