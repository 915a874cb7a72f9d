// Copying a rectangle and painting the block bitmaps as first written: the
// copy a byte at a time, the painting looking up each run's region through
// its component, line and cluster.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "layout/block_list.h"
#include "literal_stages.h"

namespace orvalo::literal {

namespace {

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
  if (from < to) FillRun(bitmap->row0, bitmap->stride, from, to, y - region.top, 0);
}

}  // namespace

int32_t CopyBitmapRect(const MonoBitmap* source, MonoBitmap* destination, int32_t left,
                       int32_t top, int32_t width, int32_t height) {
  int64_t stride = WordAlignedStride(width);
  if (source->bottom_up == 1) stride = -stride;
  const int32_t status =
      CreateMonoBitmap(height, width, static_cast<int32_t>(stride), source->polarity, destination);
  if (status != 0) return status;

  const int32_t n = (width + 7) / 8;
  const int32_t s = left % 8;
  const int32_t first_byte = left / 8;
  // Bytes of a source row that lie inside the buffer from first_byte on; a
  // byte the shifted copy would need beyond them reads as 0.
  const int64_t row_bytes = std::llabs(static_cast<int64_t>(source->stride));
  const int64_t available = row_bytes - first_byte;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* from = RowAt(*source, top + i) + first_byte;
    uint8_t* to = destination->row0 + static_cast<int64_t>(i) * destination->stride;
    if (s == 0) {
      std::memcpy(to, from, static_cast<size_t>(n));
      continue;
    }
    for (int32_t k = 0; k < n; ++k) {
      const unsigned high = from[k];
      const unsigned low = (k + 1 < available) ? from[k + 1] : 0u;
      to[k] = static_cast<uint8_t>((high << s) | (low >> (8 - s)));
    }
  }
  return 0;
}

void PaintBlockBitmaps(const RunTable& runs, const ComponentList& components,
                       const LineList& lines, const RegionList& regions, MonoBitmap* bitmaps) {
  for (int32_t y = 0; y < runs.row_count; ++y) {
    const RowRuns& row = runs.rows[y];
    for (int32_t j = 0; j < row.run_count; ++j) {
      const InkRun& run = row.runs[j];
      const int32_t k = ComponentRegion(components, lines, regions, run.component);
      if (k >= 0) PaintRun(regions.items[k], &bitmaps[k], y, run.start, run.end);
    }
  }
}

}  // namespace orvalo::literal
