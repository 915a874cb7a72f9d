// The page's block list: one block per cluster of size class 2, then one per
// final region, classified on a bitmap of the ink of its own components.
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"
#include "components/extraction.h"
#include "components/run_table.h"
#include "page_blocks.h"
#include "regions.h"

namespace orvalo {

// Bytes per row of a block bitmap: (width + 31) / 8, not rounded to whole
// 32-bit words.
int64_t BlockBitmapStride(int32_t width);

// One bitmap per region (polarity 1), of the region's size, holding exactly
// the ink of the components whose clusters are linked to that region.
// `bitmaps` has room for regions.count records. STATUS_OK, or STATUS_NO_MEMORY when memory
// runs out (every bitmap is then released).
int32_t PaintBlockBitmaps(const RunTable& runs, const ComponentList& components,
                          const LineList& lines, const RegionList& regions, MonoBitmap* bitmaps);

// Writes a BLOCK_KIND_OTHER block for every cluster of size class 2, in line
// order and cluster order, into `blocks` (when not null); returns how many.
int32_t CollectTallClusters(const LineList& lines, PageBlock* blocks);

// The tall clusters' blocks followed by the classified blocks of the regions.
// STATUS_OK, or STATUS_NO_MEMORY when memory runs out (the list is then empty).
int32_t BuildBlockList(const RunTable& runs, const ComponentList& components, const LineList& lines,
                       const RegionList& regions, PageBlockList* blocks);

}  // namespace orvalo
