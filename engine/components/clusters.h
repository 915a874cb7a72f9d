// Cutting a text line into clusters of neighbouring components.
#pragma once

#include <cstdint>

#include "extraction.h"
#include "line_building.h"

namespace orvalo {

struct ClusterBox {
  int32_t component_count;
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
};

// STATUS_OK, or STATUS_NO_MEMORY when memory runs out.
int32_t SplitLineIntoClusters(LineGroup* line, ComponentList* components, int32_t line_index,
                              const LinkEntry* link_table);

// Orders members (link-table indices) by the left of their components with the
// engine's own unstable sort: equal keys end where that procedure leaves them.
void SortMembersByLeft(int32_t* members, int32_t n, const ComponentList& components,
                       const LinkEntry* link_table);

// The typical gap of a word from its gaps d[0 .. count - 1]: the count-weighted
// mean of the gaps between the first and the last peak of their histogram.
// `histogram` has room for max(min(largest gap, 8191), 2) + 1 counts.
int32_t WordGapThreshold(const int32_t* gaps, int32_t count, int32_t* histogram);

}  // namespace orvalo
