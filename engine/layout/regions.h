// The box record passed between the grouping stages.
#pragma once

#include <cstdint>

namespace orvalo {

// Right edge exclusive, bottom edge inclusive. Built as a union of boxes from
// the empty region {2147483647, 0, 2147483647, 0}.
struct Region {
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
  int32_t stroke;  // modal ink-run length, written by line stacking
  int32_t label;   // working set number of the stage at work
};

struct RegionList {
  int32_t count;
  Region* items;  // owned
};

// One entry per line that has clusters of size class 1, in line order; each
// holds that line's segments from left to right.
struct SegmentTable {
  int32_t count;
  RegionList* items;  // owned
};

constexpr Region EMPTY_REGION = {2147483647, 0, 2147483647, 0, 0, 0};

inline void AddBoxToRegion(Region* region, int32_t left, int32_t right, int32_t top,
                           int32_t bottom) {
  if (left < region->left) region->left = left;
  if (top < region->top) region->top = top;
  if (right > region->right) region->right = right;
  if (bottom > region->bottom) region->bottom = bottom;
}

void FreeRegionList(RegionList* list);
void FreeSegmentTable(SegmentTable* table);

}  // namespace orvalo
