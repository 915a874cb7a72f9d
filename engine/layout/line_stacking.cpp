// Line stacking. Regions that lie one above the other, share columns, have
// similar heights and similar stroke widths, and are no further apart than the
// page's usual line spacing allows, are stacked into one block. The spacing
// is measured on the page itself: each region's distance to its nearest
// region sharing columns, over its own height, gives a ratio; ratios above
// their mean (the gaps between columns and paragraphs) are dropped and the
// rest are summarised by a centre that ignores outliers. The stroke width,
// the most common length of the horizontal ink runs inside a region, keeps
// bold headings and pictures apart from body text.
#include "line_stacking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/allocation.h"
#include "base/status.h"
#include "components/transitions.h"
#include "line_segments.h"

namespace orvalo {

namespace {

// Ratios that differ by this much or more do not weigh on each other's score.
constexpr double kRatioNeighbourhood = 6.0;
// The centre takes the mean of the ratios from kSmallestRatio up to
// kCentreReach x kHalf times the best-scored ratio.
constexpr double kSmallestRatio = 0.15;
constexpr double kCentreReach = 9.5;
constexpr double kHalf = 0.5;
// The taller of two regions may be at most this many times the smaller.
constexpr double kHeightSpread = 1.6;
// Strokes are similar when (smaller + 1) / (larger + 1) reaches 700/1000.
constexpr int64_t kStrokeSimilarityPerMille = 700;
constexpr int32_t kStrokeRadiusDivisor = 4;
// Beyond any row distance on a page.
constexpr double kUnbounded = 4294967296.0;

bool ColumnsMeet(const Region& a, const Region& b) {
  return b.left <= a.right && a.left <= b.right;
}

// Distance from a to its nearest other region sharing columns, over a's
// height; false when no region shares a's columns. The copy is sorted by top
// row, so the search walks outwards from a's bottom row, always to the nearer
// side, and stops once no unseen region can be nearer than the best found.
bool SpacingRatio(const Region* sorted, int32_t n, int32_t a, double* ratio) {
  const int32_t bottom = sorted[a].bottom;
  int32_t below = static_cast<int32_t>(
      std::lower_bound(sorted, sorted + n, bottom,
                       [](const Region& region, int32_t row) { return region.top < row; }) -
      sorted);
  int32_t above = below - 1;
  int64_t nearest = -1;
  while (above >= 0 || below < n) {
    const int64_t up = above >= 0 ? static_cast<int64_t>(bottom) - sorted[above].top : INT64_MAX;
    const int64_t down = below < n ? static_cast<int64_t>(sorted[below].top) - bottom : INT64_MAX;
    const int32_t b = up <= down ? above-- : below++;
    const int64_t d = std::min(up, down);
    if (nearest >= 0 && d >= nearest) break;
    if (b != a && ColumnsMeet(sorted[a], sorted[b])) nearest = d;
  }
  if (nearest < 0) return false;
  *ratio = static_cast<double>(nearest) / RegionHeight(sorted[a]);
  return true;
}

// Keeps the ratios r with 0 < r <= their mean, in order; returns how many.
int32_t KeepRatiosUpToMean(double* ratios, int32_t count) {
  double sum = 0.0;
  for (int32_t k = 0; k < count; ++k) sum += ratios[k];
  const double mean = sum / count;
  int32_t kept = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (ratios[k] > 0.0 && ratios[k] <= mean) ratios[kept++] = ratios[k];
  }
  return kept;
}

// Ratios whose scores are summed side by side.
constexpr int32_t kScoresAtOnce = 4;

// score_i of the robust centre for i = first .. first + count - 1 (count at
// most kScoresAtOnce): the spread of the ratios near r_i. Each score's sum
// runs over j in order as its own chain of additions; the chains of the
// neighbouring i are independent, so running them side by side only saves
// waiting. A ratio that is not near adds +0.0, which leaves a sum of squares
// (never -0.0) unchanged.
void RatioScores(const double* values, int32_t n, int32_t first, int32_t count, double* scores) {
  double sum[kScoresAtOnce] = {};
  int32_t near[kScoresAtOnce] = {};
  double own[kScoresAtOnce] = {};
  for (int32_t lane = 0; lane < count; ++lane) own[lane] = values[first + lane];
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t lane = 0; lane < kScoresAtOnce; ++lane) {
      const double t = own[lane] - values[j];
      const bool is_near = std::fabs(t) < kRatioNeighbourhood;
      near[lane] += is_near ? 1 : 0;
      sum[lane] += is_near ? t * t : 0.0;
    }
  }
  for (int32_t lane = 0; lane < count; ++lane) {
    scores[lane] = sum[lane] / (static_cast<double>(near[lane]) * near[lane] + 1.0);
  }
}

}  // namespace

int32_t MeasureLineSpacing(const RegionList* regions, LineSpacing* spacing) {
  *spacing = LineSpacing{false, 0.0};
  const int32_t n = regions->count;
  ScratchArray<Region> sorted = AllocateScratch<Region>(n);
  ScratchArray<double> ratios = AllocateScratch<double>(n);
  if (!sorted || !ratios) return STATUS_NO_MEMORY;
  // The copy's label holds the input position, so that regions with equal top
  // and left keep their input order.
  for (int32_t k = 0; k < n; ++k) {
    sorted[k] = regions->items[k];
    sorted[k].label = k;
  }
  std::sort(sorted.get(), sorted.get() + n, [](const Region& a, const Region& b) {
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return a.label < b.label;
  });
  int32_t count = 0;
  for (int32_t a = 0; a < n; ++a) {
    if (SpacingRatio(sorted.get(), n, a, &ratios[count])) ++count;
  }
  if (count == 0) return STATUS_OK;
  const int32_t kept = KeepRatiosUpToMean(ratios.get(), count);
  *spacing = LineSpacing{true, RobustCentre(ratios.get(), kept)};
  return STATUS_OK;
}

double RobustCentre(const double* values, int32_t n) {
  if (n == 0) return 0.0;
  int32_t best = 0;
  double best_score = 0.0;
  double scores[kScoresAtOnce];
  for (int32_t i = 0; i < n; ++i) {
    if (i % kScoresAtOnce == 0) RatioScores(values, n, i, std::min(kScoresAtOnce, n - i), scores);
    const double score = scores[i % kScoresAtOnce];
    if (score != 0.0 && (best_score == 0.0 || score < best_score)) {
      best_score = score;
      best = i;
    }
  }
  const double limit = values[best] * kCentreReach * kHalf;
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (kSmallestRatio <= values[j] && values[j] <= limit) {
      sum += values[j];
      ++count;
    }
  }
  const double mean = count > 0 ? sum / count : 0.0;
  return (mean + values[best]) * kHalf;
}

int32_t StrokeWidth(const Region& region, const MonoBitmap* page, int32_t* stroke) {
  *stroke = 0;
  // The scan starts at the byte that holds the region's left edge.
  const int32_t xa = std::max(region.left, 0) / 8 * 8;
  const int32_t len = std::min(region.right, page->width) - xa;
  if (len <= 0) return STATUS_OK;
  ScratchArray<int32_t> histogram = AllocateScratch<int32_t>(static_cast<int64_t>(len) + 1);
  ScratchArray<int32_t> list = AllocateScratch<int32_t>(TransitionListCapacity(len));
  if (!histogram || !list) return STATUS_NO_MEMORY;
  // The bottom row is not scanned.
  const int32_t end = std::min(region.bottom, page->height);
  for (int32_t y = std::max(region.top, 0); y < end; ++y) {
    const int32_t n = RowTransitions(RowAt(*page, y) + xa / 8, len, page->polarity, list.get());
    for (int32_t j = 0; n > 5 && j < (n - 4) / 2; ++j)
      ++histogram[list[2 * j + 2] - list[2 * j + 1]];
  }
  *stroke = HistogramMode(histogram.get(), len, len / kStrokeRadiusDivisor);
  return STATUS_OK;
}

bool SeparatorBetween(const Region& p, const Region& q, const SeparatorBox& separator) {
  const int32_t c0 = std::max(p.left, q.left);
  const int32_t c1 = std::min(p.right, q.right);
  if (c1 <= c0) return false;
  if (!(c0 <= separator.right - 1 && separator.left <= c1 - 1)) return false;
  int32_t lo = 0;
  int32_t hi = 0;
  if (q.top > p.bottom) {
    lo = p.bottom;
    hi = q.top;
  } else if (p.top > q.bottom) {
    lo = q.bottom;
    hi = p.top;
  } else {
    lo = std::max(p.top, q.top);
    hi = std::min(p.bottom, q.bottom);
  }
  return lo <= separator.bottom && separator.top <= hi;
}

bool RegionsStack(const Region& p, const Region& q, const SeparatorBoxList* separators,
                  double factor) {
  if (!ColumnsMeet(p, q)) return false;
  for (int32_t s = 0; separators != nullptr && s < separators->count; ++s) {
    if (SeparatorBetween(p, q, separators->items[s])) return false;
  }
  const int32_t hmax = std::max(RegionHeight(p), RegionHeight(q));
  const int32_t hmin = std::min(RegionHeight(p), RegionHeight(q));
  if (!(hmin * kHeightSpread >= hmax)) return false;
  const int64_t smin = std::min(p.stroke, q.stroke);
  const int64_t smax = std::max(p.stroke, q.stroke);
  if ((smin + 1) * 1000 / (smax + 1) < kStrokeSimilarityPerMille) return false;
  const int64_t distance = std::llabs(static_cast<int64_t>(q.top) - p.bottom);
  return static_cast<double>(distance) <= std::trunc(hmax * factor);
}

// q may stack under p only when its top lies within trunc(hmax x factor)
// rows of p's bottom, and hmax is at most the tallest region's height: so,
// with the regions in order of their top row, each p is tested only against
// the regions whose top lies that close to its bottom. Every pair the rule
// can hold for is tested, in one order or the other; the sets are the
// connected groups of the relation, whatever the order of testing.
int32_t JoinStackingRegions(const RegionList& regions, const SeparatorBoxList* separators,
                            double factor, int32_t* labels) {
  const int32_t n = regions.count;
  ScratchArray<int32_t> by_top = AllocateScratch<int32_t>(n);
  if (!by_top) return STATUS_NO_MEMORY;
  int32_t tallest = 0;
  for (int32_t k = 0; k < n; ++k) {
    by_top[k] = k;
    tallest = std::max(tallest, RegionHeight(regions.items[k]));
  }
  const Region* items = regions.items;
  std::sort(by_top.get(), by_top.get() + n,
            [items](int32_t a, int32_t b) { return items[a].top < items[b].top; });
  // A factor that is not a plain non-negative number bounds nothing.
  const double reach = factor >= 0.0 ? std::trunc(tallest * factor) : kUnbounded;
  const int64_t rows = static_cast<int64_t>(std::min(reach, kUnbounded));
  for (int32_t i = 0; i < n; ++i) {
    const Region& p = items[i];
    const int32_t* first =
        std::lower_bound(by_top.get(), by_top.get() + n, p.bottom - rows,
                         [items](int32_t k, int64_t row) { return items[k].top < row; });
    for (const int32_t* q = first; q < by_top.get() + n && items[*q].top <= p.bottom + rows; ++q) {
      if (*q != i && RegionsStack(p, items[*q], separators, factor)) JoinLabelSets(labels, i, *q);
    }
  }
  return STATUS_OK;
}

int32_t StackLines(RegionList* regions, LineList* lines, const MonoBitmap* page,
                   const SeparatorBoxList* separators, RegionList* stacked) {
  *stacked = RegionList{};
  LineSpacing spacing{};
  int32_t status = MeasureLineSpacing(regions, &spacing);
  if (status != STATUS_OK) return status;
  // Without a factor no two regions share columns, and none is needed.
  const double factor = spacing.has_value ? spacing.factor : 0.0;
  const int32_t n = regions->count;
  for (int32_t i = 0; i < n; ++i) {
    Region& region = regions->items[i];
    region.label = i;
    status = StrokeWidth(region, page, &region.stroke);
    if (status != STATUS_OK) return status;
  }
  ScratchArray<int32_t> labels = AllocateScratch<int32_t>(n);
  if (!labels) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < n; ++k) labels[k] = k;
  status = JoinStackingRegions(*regions, separators, factor, labels.get());
  if (status != STATUS_OK) return status;
  return CollectRegionSets(regions, labels.get(), lines, stacked);
}

}  // namespace orvalo
