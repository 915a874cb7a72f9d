// The page's block list. Each final region becomes a block, classified on a
// bitmap that holds only the ink of the components the grouping put into it:
// ink of other components that happens to lie inside its rectangle (a
// picture's edge, a neighbouring column's descenders) must not make a text
// block look like something else. The page's run table names each run's
// component, the component its cluster, and the cluster's link its region, so
// one pass over the runs paints every block. Clusters of size class 2 are too
// tall for text and become blocks of their own, listed first.
#include "block_list.h"

#include <algorithm>

#include "base/allocation.h"
#include "base/status.h"
#include "block_classification.h"

namespace orvalo {

namespace {

// The ink bit of the block bitmaps, whose polarity is 1.
constexpr int32_t kBlockPolarity = 1;
constexpr int32_t kBlockInk = 0;

void ReleaseBitmaps(MonoBitmap* bitmaps, int32_t count) {
  for (int32_t k = 0; k < count; ++k) ReleaseMonoBitmap(&bitmaps[k]);
}

int32_t CreateBlockBitmaps(const RegionList& regions, MonoBitmap* bitmaps) {
  for (int32_t k = 0; k < regions.count; ++k) {
    const Region& region = regions.items[k];
    const int64_t stride = BlockBitmapStride(region.right - region.left);
    if (stride > INT32_MAX ||
        CreateMonoBitmap(RegionHeight(region), region.right - region.left,
                         static_cast<int32_t>(stride), kBlockPolarity, &bitmaps[k]) != STATUS_OK) {
      ReleaseBitmaps(bitmaps, k);
      return STATUS_NO_MEMORY;
    }
  }
  return STATUS_OK;
}

// The region holding the cluster of a component, or -1.
int32_t ComponentRegion(const ComponentList& components, const LineList& lines,
                        const RegionList& regions, int32_t component) {
  if (component < 0 || component >= components.count) return -1;
  const InkComponent& ink = components.items[component];
  if (ink.line < 0 || ink.line >= lines.count) return -1;
  const TextLine& line = lines.items[ink.line];
  if (ink.cluster < 0 || ink.cluster >= line.cluster_count) return -1;
  return RegionIndex(regions.items, regions.count, line.clusters[ink.cluster].link);
}

// Paints [start, end) of page row y into the region's bitmap, clipped to the
// region (a run of a linked cluster always lies inside it).
void PaintRun(const Region& region, MonoBitmap* bitmap, int32_t y, int32_t start, int32_t end) {
  if (y < region.top || y > region.bottom) return;
  const int32_t from = std::max(start, region.left) - region.left;
  const int32_t to = std::min(end, region.right) - region.left;
  if (from < to) FillRun(bitmap->row0, bitmap->stride, from, to, y - region.top, kBlockInk);
}

// Fills each block's bitmap and classifies it, releasing the bitmap; blocks
// are the regions' blocks, in region order. STATUS_OK or STATUS_NO_MEMORY.
int32_t ClassifyRegionBlocks(const RunTable& runs, const ComponentList& components,
                             const LineList& lines, const RegionList& regions, PageBlock* blocks) {
  ScratchArray<MonoBitmap> bitmaps = AllocateScratch<MonoBitmap>(regions.count);
  if (!bitmaps) return STATUS_NO_MEMORY;
  int32_t status = PaintBlockBitmaps(runs, components, lines, regions, bitmaps.get());
  if (status != STATUS_OK) return status;
  for (int32_t k = 0; k < regions.count && status == STATUS_OK; ++k) {
    BlockFeatures features{};
    status = MeasureBlock(&bitmaps[k], &features);
    if (status == STATUS_OK) blocks[k].kind = ClassifyBlock(features);
    ReleaseMonoBitmap(&bitmaps[k]);
  }
  // After a failure, the bitmaps not measured yet.
  ReleaseBitmaps(bitmaps.get(), regions.count);
  return status;
}

}  // namespace

int64_t BlockBitmapStride(int32_t width) { return (static_cast<int64_t>(width) + 31) / 8; }

// A component's region is looked up once, not once for each of its runs.
int32_t PaintBlockBitmaps(const RunTable& runs, const ComponentList& components,
                          const LineList& lines, const RegionList& regions, MonoBitmap* bitmaps) {
  ScratchArray<int32_t> region_of = AllocateScratch<int32_t>(components.count);
  if (!region_of) return STATUS_NO_MEMORY;
  for (int32_t c = 0; c < components.count; ++c) {
    region_of[c] = ComponentRegion(components, lines, regions, c);
  }
  const int32_t status = CreateBlockBitmaps(regions, bitmaps);
  if (status != STATUS_OK) return status;
  for (int32_t y = 0; y < runs.row_count; ++y) {
    const RowRuns& row = runs.rows[y];
    for (int32_t j = 0; j < row.run_count; ++j) {
      const InkRun& run = row.runs[j];
      if (run.component < 0 || run.component >= components.count) continue;
      const int32_t k = region_of[run.component];
      if (k >= 0) PaintRun(regions.items[k], &bitmaps[k], y, run.start, run.end);
    }
  }
  return STATUS_OK;
}

int32_t CollectTallClusters(const LineList& lines, PageBlock* blocks) {
  int32_t count = 0;
  for (int32_t l = 0; l < lines.count; ++l) {
    const TextLine& line = lines.items[l];
    for (int32_t c = 0; c < line.cluster_count; ++c) {
      const LineCluster& cluster = line.clusters[c];
      if (cluster.size_class != 2) continue;
      if (blocks != nullptr) {
        blocks[count] = PageBlock{cluster.left, cluster.top,     cluster.right, cluster.bottom, 0,
                                  nullptr,      BLOCK_KIND_OTHER};
      }
      ++count;
    }
  }
  return count;
}

int32_t BuildBlockList(const RunTable& runs, const ComponentList& components, const LineList& lines,
                       const RegionList& regions, PageBlockList* blocks) {
  *blocks = PageBlockList{};
  const int32_t tall = CollectTallClusters(lines, nullptr);
  const int64_t total = static_cast<int64_t>(tall) + regions.count;
  if (total == 0) return STATUS_OK;
  PageBlock* items = total <= INT32_MAX ? AllocateArray<PageBlock>(total) : nullptr;
  if (items == nullptr) return STATUS_NO_MEMORY;
  PageBlock* region_blocks = items + tall;
  for (int32_t k = 0; k < regions.count; ++k) {
    const Region& region = regions.items[k];
    region_blocks[k] = PageBlock{region.left, region.top, region.right,    region.bottom,
                                 0,           nullptr,    BLOCK_KIND_OTHER};
  }
  const int32_t status = ClassifyRegionBlocks(runs, components, lines, regions, region_blocks);
  if (status != STATUS_OK) {
    ReleaseMemory(items);
    return status;
  }
  CollectTallClusters(lines, items);
  *blocks = PageBlockList{static_cast<int32_t>(total), items};
  return STATUS_OK;
}

}  // namespace orvalo
