// The box record passed between the grouping stages, and the steps every
// grouping stage shares: joining sets of regions, one region per set, and
// moving the clusters' links along to the new list.
#pragma once

#include <cstdint>

#include "components/extraction.h"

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

inline void AddRegionToRegion(Region* region, const Region& box) {
  AddBoxToRegion(region, box.left, box.right, box.top, box.bottom);
}

inline int32_t RegionHeight(const Region& region) { return region.bottom - region.top + 1; }

// A list of `count` empty regions; no array when count is 0. STATUS_OK, or
// STATUS_NO_MEMORY when memory runs out (the list is then empty).
int32_t CreateRegionList(int32_t count, RegionList* list);
void FreeRegionList(RegionList* list);
void FreeSegmentTable(SegmentTable* table);

// The position of `link` in items[0 .. count), or -1 when it points elsewhere.
int32_t RegionIndex(const Region* items, int32_t count, const Region* link);

// Joins the sets of i and j in a label set: the larger root takes the smaller
// as its parent.
void JoinLabelSets(int32_t* labels, int32_t i, int32_t j);

// Widens sets->items[classes[k]] by items[k] for every k < count.
void AddRegionsToSets(const Region* items, int32_t count, const int32_t* classes, RegionList* sets);

// Points every size-class-1 cluster of the line whose link lies in
// from[0 .. count) at to[classes[k]], k being the region it pointed at.
void MoveLineLinks(TextLine* line, const Region* from, int32_t count, const int32_t* classes,
                   Region* to);

// The end of a stacking or merging pass over `regions` whose sets are given in
// `labels` (a label set of regions->count entries): numbers the sets by their
// lowest member, writes each region's set into its label, makes one region per
// set in `output` and moves the cluster links there. STATUS_OK or STATUS_NO_MEMORY.
int32_t CollectRegionSets(RegionList* regions, int32_t* labels, LineList* lines,
                          RegionList* output);

}  // namespace orvalo
