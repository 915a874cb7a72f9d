// Page segmentation: the page's layout blocks, each text or something else.
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"
#include "components/extraction.h"
#include "regions.h"

namespace orvalo {

constexpr int32_t BLOCK_KIND_OTHER = 5;
constexpr int32_t BLOCK_KIND_TEXT = 6;

// A cluster taller than this (bottom - top, without the +1) is size class 2
// and becomes a block of its own.
constexpr int32_t TALL_CLUSTER_ROWS = 300;

struct PageBlock {
  int32_t left;
  int32_t top;
  int32_t right;       // exclusive
  int32_t bottom;      // inclusive
  int32_t item_count;  // always 0 in this system
  void* items;         // owned; always empty in this system
  int32_t kind;
};

struct PageBlockList {
  int32_t count;
  PageBlock* items;  // owned
};

// A separator as callers supply it: its vertical edges count upward from the
// page's last row.
struct Separator {
  int32_t left;
  int32_t top_from_bottom;
  int32_t right;
  int32_t bottom_from_bottom;
  int32_t unread[5];
  int32_t skip;  // non-zero: ignored
  int32_t unread_last;
};

struct SeparatorList {
  int32_t count;
  Separator* items;
};

// A separator in page rows, as line stacking uses it.
struct SeparatorBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct SeparatorBoxList {
  int32_t count;
  SeparatorBox* items;  // owned
};

// STATUS_OK (the list may be empty) or STATUS_NO_MEMORY when memory runs out. `separators`
// may be null; `reserved` is not read.
int32_t SegmentPage(const MonoBitmap* page, const SeparatorList* separators, int32_t reserved,
                    PageBlockList* blocks);
void ReleasePageBlocks(PageBlockList* list);

// The separators whose `skip` is 0, in list order, with their edges turned
// into rows of a page `page_height` rows high. STATUS_OK or STATUS_NO_MEMORY.
int32_t BuildWorkingSeparators(const SeparatorList& separators, int32_t page_height,
                               SeparatorBoxList* boxes);
void FreeSeparatorBoxList(SeparatorBoxList* list);

// The grouping stages from the extraction's lines to the final regions, one
// per block: segments, joining, stacking and two overlap merges. Each cluster
// of size class 1 ends linked to its final region. STATUS_OK or STATUS_NO_MEMORY (output
// empty).
int32_t GroupRegions(LineList* lines, const MonoBitmap* page, const SeparatorBoxList* separators,
                     RegionList* regions);

}  // namespace orvalo
