// Line segments and their joining. A text line from the extraction can run
// across a wide blank, between two columns for instance. Each line is cut
// wherever the gap between neighbouring clusters is large compared with the
// line's typical gap and its typical cluster height, both taken as the mode of
// a histogram smoothed by a triangular kernel, so that a few odd gaps or
// heights do not move them. Segments of different lines are then joined when
// they share rows and lie close, provided one of them is small (under 15 rows
// high): that gathers accents, dots and broken letters that the line building
// put into lines of their own back into the line they belong to.
#include "line_segments.h"

#include <algorithm>
#include <cstdlib>

#include "base/allocation.h"
#include "base/status.h"
#include "components/label_set.h"

namespace orvalo {

namespace {

// A gap of at most kTouchingGap (clusters that touch or overlap) counts as
// kTouchingGapValue.
constexpr int32_t kTouchingGap = 1;
constexpr int32_t kTouchingGapValue = 2;
constexpr int32_t kGapRadiusDivisor = 8;
// A line whose gaps are small next to its height is cut by a shorter height.
constexpr double kGapDominance = 1.5;
constexpr double kHeightShrink = 0.6896551724137931;
constexpr double kGapMargin = 1.1;
constexpr double kHeightSpan = 1.27;

// Segments must share more than this share of the taller one's rows (heights
// without the +1), and one of them must be under kSmallSegmentRows high.
constexpr double kMinRowOverlap = 0.01;
constexpr int32_t kSmallSegmentRows = 15;
// They touch when the gap is under this many times the smaller height.
constexpr int32_t kGapPerHeight = 2;

bool LineTakesPart(const TextLine& line) {
  for (int32_t c = 0; c < line.cluster_count; ++c) {
    if (line.clusters[c].size_class == 1) return true;
  }
  return false;
}

int32_t ClusterGap(const LineCluster& left, const LineCluster& right) {
  const int32_t gap = right.left - left.right;
  return gap <= kTouchingGap ? kTouchingGapValue : gap;
}

// The mode of the histogram of values[0 .. count), all in 0 .. largest, over
// largest + 1 counters. STATUS_OK or STATUS_NO_MEMORY.
int32_t ValueMode(const int32_t* values, int32_t count, int32_t largest, int32_t radius,
                  int32_t* mode) {
  ScratchArray<int32_t> histogram = AllocateScratch<int32_t>(static_cast<int64_t>(largest) + 1);
  if (!histogram) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < count; ++k) ++histogram[values[k]];
  *mode = HistogramMode(histogram.get(), largest + 1, radius);
  return STATUS_OK;
}

int32_t ThresholdFromModes(int32_t gap_mode, int32_t height_mode) {
  int32_t d = height_mode;
  if (kGapDominance * gap_mode < d) d = static_cast<int32_t>(d * kHeightShrink);
  const int32_t e = static_cast<int32_t>(kGapMargin * gap_mode);
  const int32_t t = static_cast<int32_t>(kHeightSpan * d);
  return (t < e && e < kGapMargin * t) ? e : t;
}

// The gap above which a line is cut, from the gaps and heights of its n
// clusters of size class 1. STATUS_OK or STATUS_NO_MEMORY.
int32_t SplitThreshold(const int32_t* gaps, const int32_t* heights, int32_t n, int32_t* threshold) {
  const int32_t max_gap = n > 1 ? *std::max_element(gaps, gaps + n - 1) : 0;
  const int32_t max_height = *std::max_element(heights, heights + n);
  int32_t gap_mode = 0;
  int32_t height_mode = 0;
  int32_t status = ValueMode(gaps, n - 1, max_gap, (max_gap + 1) / kGapRadiusDivisor, &gap_mode);
  if (status == STATUS_OK)
    status = ValueMode(heights, n, max_height, (max_height + 1) / 2 + 1, &height_mode);
  if (status != STATUS_OK) return status;
  *threshold = ThresholdFromModes(gap_mode, height_mode);
  return STATUS_OK;
}

// Heights of the line's clusters of size class 1, and the gaps between
// neighbours among them; returns their number.
int32_t MeasureClusters(const TextLine& line, int32_t* gaps, int32_t* heights) {
  int32_t n = 0;
  const LineCluster* previous = nullptr;
  for (int32_t c = 0; c < line.cluster_count; ++c) {
    const LineCluster& cluster = line.clusters[c];
    if (cluster.size_class != 1) continue;
    if (previous != nullptr) gaps[n - 1] = ClusterGap(*previous, cluster);
    heights[n++] = cluster.bottom - cluster.top + 1;
    previous = &cluster;
  }
  return n;
}

// Boxes the clusters of size class 1 into segments, cutting after every gap
// above the threshold, and links each cluster to its segment.
void FillSegments(TextLine* line, const int32_t* gaps, int32_t threshold, RegionList* segments) {
  int32_t segment = 0;
  int32_t k = 0;
  for (int32_t c = 0; c < line->cluster_count; ++c) {
    LineCluster& cluster = line->clusters[c];
    if (cluster.size_class != 1) continue;
    if (k > 0 && gaps[k - 1] > threshold) ++segment;
    Region* region = &segments->items[segment];
    AddBoxToRegion(region, cluster.left, cluster.right, cluster.top, cluster.bottom);
    cluster.link = region;
    ++k;
  }
}

// Below this every kernel sum, term and partial sum is a whole number that a
// double holds exactly, so the sums do not depend on the order of adding.
constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2^53
// Sliding costs about this many times a term per counter: a histogram with
// few filled counters is cheaper summed term by term.
constexpr int64_t kSlidingCostInTerms = 4;

}  // namespace

int32_t HistogramModeByTerms(const int32_t* values, int32_t n, int32_t radius) {
  double best = 0.0;
  int32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (values[i] == 0) continue;
    double sum = 0.0;
    const int32_t last = std::min<int64_t>(n, static_cast<int64_t>(i) + radius) - 1;
    for (int32_t j = std::max(0, i - radius); j <= last; ++j) {
      sum += static_cast<double>(radius - std::abs(j - i)) * values[j];
    }
    if (sum > best) {
      best = sum;
      result = i;
    }
  }
  return result;
}

// The kernel sum moves from index i to i + 1 by the values of the window's
// right half minus those of its left half, and each half moves by one value
// in and one out, so every sum costs a few additions in whole numbers. While
// the largest possible sum, radius x the sum of |values|, stays below 2^53,
// these sums are exactly the double sums the terms add up to. (A sparse
// histogram is summed term by term: fewer additions.)
int32_t HistogramMode(const int32_t* values, int32_t n, int32_t radius) {
  if (radius <= 0 || n <= 0) return 0;
  int64_t magnitude = 0;
  int64_t filled = 0;
  for (int32_t j = 0; j < n; ++j) {
    magnitude += std::abs(static_cast<int64_t>(values[j]));
    filled += values[j] != 0 ? 1 : 0;
  }
  if (!(static_cast<double>(magnitude) * radius < kExactWholeNumbers) ||
      2 * filled * radius <= kSlidingCostInTerms * n) {
    return HistogramModeByTerms(values, n, radius);
  }
  int64_t sum = 0;    // the kernel sum at index i
  int64_t left = 0;   // values[i - radius + 1 .. i]
  int64_t right = 0;  // values[i + 1 .. i + radius]
  for (int32_t j = 0; j < n && j < radius; ++j) sum += static_cast<int64_t>(radius - j) * values[j];
  left = values[0];
  for (int32_t j = 1; j < n && j <= radius; ++j) right += values[j];
  int64_t best = 0;
  int32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (values[i] != 0 && sum > best) {
      best = sum;
      result = i;
    }
    if (i + 1 == n) break;
    sum += right - left;
    left += values[i + 1] - (i - radius + 1 >= 0 ? values[i - radius + 1] : 0);
    right +=
        (static_cast<int64_t>(i) + radius + 1 < n ? values[i + radius + 1] : 0) - values[i + 1];
  }
  return result;
}

int32_t SplitLine(TextLine* line, RegionList* segments) {
  *segments = RegionList{};
  ScratchArray<int32_t> gaps = AllocateScratch<int32_t>(line->cluster_count);
  ScratchArray<int32_t> heights = AllocateScratch<int32_t>(line->cluster_count);
  if (!gaps || !heights) return STATUS_NO_MEMORY;
  const int32_t n = MeasureClusters(*line, gaps.get(), heights.get());
  if (n == 0) return STATUS_OK;
  int32_t threshold = 0;
  int32_t status = SplitThreshold(gaps.get(), heights.get(), n, &threshold);
  if (status != STATUS_OK) return status;
  const int32_t cuts = static_cast<int32_t>(std::count_if(
      gaps.get(), gaps.get() + n - 1, [threshold](int32_t gap) { return gap > threshold; }));
  status = CreateRegionList(cuts + 1, segments);
  if (status != STATUS_OK) return status;
  FillSegments(line, gaps.get(), threshold, segments);
  return STATUS_OK;
}

int32_t SplitLines(LineList* lines, SegmentTable* table) {
  *table = SegmentTable{};
  int32_t count = 0;
  for (int32_t l = 0; l < lines->count; ++l) count += LineTakesPart(lines->items[l]) ? 1 : 0;
  if (count == 0) return STATUS_OK;
  table->items = AllocateArray<RegionList>(count);
  if (table->items == nullptr) return STATUS_NO_MEMORY;
  table->count = count;
  int32_t entry = 0;
  for (int32_t l = 0; l < lines->count; ++l) {
    if (!LineTakesPart(lines->items[l])) continue;
    const int32_t status = SplitLine(&lines->items[l], &table->items[entry++]);
    if (status != STATUS_OK) {
      FreeSegmentTable(table);
      return status;
    }
  }
  return STATUS_OK;
}

bool SegmentsTouch(const Region& a, const Region& b) {
  if (a.top > b.bottom || b.top > a.bottom) return false;
  const int32_t span = std::max(a.bottom - a.top, b.bottom - b.top);
  if (span == 0) return false;  // both one row high: no ratio
  const double ratio = static_cast<double>(std::min(a.bottom, b.bottom) - std::max(a.top, b.top)) /
                       static_cast<double>(span);
  if (!(ratio > kMinRowOverlap)) return false;
  const int32_t ha = RegionHeight(a);
  const int32_t hb = RegionHeight(b);
  if (ha >= kSmallSegmentRows && hb >= kSmallSegmentRows) return false;
  int32_t gap = a.left < b.left ? b.left - a.right : a.left - b.right;
  if (gap < 0) gap = 0;
  return gap < kGapPerHeight * std::min(ha, hb);
}

namespace {

// A segment with its number and its line's table entry.
struct NumberedSegment {
  Region box;
  int32_t number;
  int32_t entry;
};

}  // namespace

// Touching segments share rows, so the segments are swept in order of their
// top row and each is tested only against the later ones that start before
// its bottom row ends: every pair that shares a row, and no other, is tested.
// The sets are the connected groups of the relation, whatever the order in
// which their pairs are found.
int32_t JoinTouchingSegments(const SegmentTable& table, int32_t total, int32_t* labels) {
  ScratchArray<NumberedSegment> segments = AllocateScratch<NumberedSegment>(total);
  if (!segments) return STATUS_NO_MEMORY;
  int32_t number = 0;
  for (int32_t e = 0; e < table.count; ++e) {
    for (int32_t a = 0; a < table.items[e].count; ++a, ++number) {
      segments[number] = NumberedSegment{table.items[e].items[a], number, e};
    }
  }
  NumberedSegment* begin = segments.get();
  std::sort(begin, begin + total, [](const NumberedSegment& a, const NumberedSegment& b) {
    return a.box.top < b.box.top;
  });
  for (int32_t a = 0; a < total; ++a) {
    const NumberedSegment& upper = segments[a];
    for (int32_t b = a + 1; b < total && segments[b].box.top <= upper.box.bottom; ++b) {
      const NumberedSegment& lower = segments[b];
      if (lower.entry != upper.entry && SegmentsTouch(upper.box, lower.box)) {
        JoinLabelSets(labels, upper.number, lower.number);
      }
    }
  }
  return STATUS_OK;
}

namespace {

// One region per set (labels numbered), labelled with its position, and the
// links of each line's clusters moved from the line's table entry.
int32_t BuildJoinedRegions(const SegmentTable& table, const int32_t* offsets, const int32_t* labels,
                           int32_t set_count, LineList* lines, RegionList* regions) {
  const int32_t status = CreateRegionList(set_count, regions);
  if (status != STATUS_OK) return status;
  for (int32_t e = 0; e < table.count; ++e) {
    AddRegionsToSets(table.items[e].items, table.items[e].count, labels + offsets[e], regions);
  }
  for (int32_t k = 0; k < regions->count; ++k) regions->items[k].label = k;
  int32_t e = 0;
  for (int32_t l = 0; l < lines->count && e < table.count; ++l) {
    if (!LineTakesPart(lines->items[l])) continue;
    const RegionList& entry = table.items[e];
    MoveLineLinks(&lines->items[l], entry.items, entry.count, labels + offsets[e], regions->items);
    ++e;
  }
  return STATUS_OK;
}

}  // namespace

int32_t JoinSegments(const SegmentTable* table, LineList* lines, RegionList* regions) {
  *regions = RegionList{};
  if (table->count == 0) return STATUS_OK;
  ScratchArray<int32_t> offsets = AllocateScratch<int32_t>(table->count);
  if (!offsets) return STATUS_NO_MEMORY;
  int64_t total = 0;
  for (int32_t e = 0; e < table->count; ++e) {
    offsets[e] = static_cast<int32_t>(total);
    total += table->items[e].count;
  }
  if (total > INT32_MAX) return STATUS_NO_MEMORY;
  ScratchArray<int32_t> labels = AllocateScratch<int32_t>(total);
  if (!labels) return STATUS_NO_MEMORY;
  const auto n = static_cast<int32_t>(total);
  for (int32_t k = 0; k < n; ++k) labels[k] = k;
  const int32_t status = JoinTouchingSegments(*table, n, labels.get());
  if (status != STATUS_OK) return status;
  const int32_t set_count = NumberLabelClasses(labels.get(), n);
  if (set_count < 0) return STATUS_NO_MEMORY;
  return BuildJoinedRegions(*table, offsets.get(), labels.get(), set_count, lines, regions);
}

}  // namespace orvalo
