// Overlap merging. After stacking, some regions still overlap: a heading that
// reaches into a paragraph, a block inside a larger one, two stacks that share
// most of their columns and touch. Two regions are merged when the overlap
// covers more than a quarter of the smaller one, or when they share rows and
// nearly all their columns. Each region merges with the first region that
// overlaps it, both growing to their union at once, so that later tests see
// the grown boxes; a second pass catches what the growth made overlap.
#include "overlap_merging.h"

#include <algorithm>

#include "base/allocation.h"
#include "base/status.h"

namespace orvalo {

namespace {

// The overlap must cover more than this many thousandths of the smaller area.
constexpr int64_t kAreaOverlapPerMille = 250;
// Or the shared columns must exceed this share of the wider region.
constexpr double kSharedWidthShare = 0.95;

// Whether the two boxes share a pixel: without one neither rule holds. The
// scan for a region's first overlap rejects most regions by this alone.
bool BoxesShareAPixel(const Region& p, const Region& q) {
  return p.left < q.right && q.left < p.right && p.top <= q.bottom && q.top <= p.bottom;
}

int64_t RegionArea(const Region& region) {
  return static_cast<int64_t>(region.bottom - region.top + 1) * (region.right - region.left);
}

}  // namespace

bool RegionsOverlap(const Region& p, const Region& q) {
  const int64_t ow = std::max<int64_t>(
      0, static_cast<int64_t>(std::min(p.right, q.right)) - std::max(p.left, q.left));
  const int64_t oh = std::max<int64_t>(
      0, static_cast<int64_t>(std::min(p.bottom, q.bottom)) - std::max(p.top, q.top) + 1);
  const int64_t ov = ow * oh;
  // Without a shared pixel neither rule holds (and no area is divided by);
  // with one, the column ranges meet as the width rule requires.
  if (ov <= 0) return false;
  const int64_t smaller = std::min(RegionArea(p), RegionArea(q));
  if (ov * 1000 / smaller > kAreaOverlapPerMille) return true;
  const double shared = static_cast<double>(std::min(p.right, q.right) - std::max(p.left, q.left));
  const double wider = static_cast<double>(std::max(p.right - p.left, q.right - q.left));
  return shared / wider > kSharedWidthShare;
}

namespace {

// Merges region i with the lowest other region that overlaps it as the boxes
// stand now: their sets are joined and both boxes become their union.
void MergeWithFirstOverlap(RegionList* regions, int32_t* labels, int32_t i) {
  Region& a = regions->items[i];
  for (int32_t j = 0; j < regions->count; ++j) {
    if (j == i || !BoxesShareAPixel(a, regions->items[j]) ||
        !RegionsOverlap(a, regions->items[j])) {
      continue;
    }
    Region& b = regions->items[j];
    JoinLabelSets(labels, i, j);
    AddRegionToRegion(&a, b);
    AddRegionToRegion(&b, a);
    return;
  }
}

}  // namespace

int32_t MergeOverlaps(RegionList* regions, LineList* lines, RegionList* merged) {
  *merged = RegionList{};
  const int32_t n = regions->count;
  ScratchArray<int32_t> labels = AllocateScratch<int32_t>(n);
  if (!labels) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < n; ++k) labels[k] = k;
  for (int32_t i = 0; i < n; ++i) MergeWithFirstOverlap(regions, labels.get(), i);
  return CollectRegionSets(regions, labels.get(), lines, merged);
}

}  // namespace orvalo
