// Merging regions that overlap.
#pragma once

#include <cstdint>

#include "components/extraction.h"
#include "regions.h"

namespace orvalo {

int32_t MergeOverlaps(RegionList* regions, LineList* lines, RegionList* merged);
bool RegionsOverlap(const Region& p, const Region& q);

}  // namespace orvalo
