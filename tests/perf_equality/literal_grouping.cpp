// The grouping stages' searches as first written: every pair of chains,
// of segments and of regions, every region for a region's nearest
// neighbour and for its first overlap, and the robust centre's scores one
// ratio at a time.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "components/label_set.h"
#include "components/line_building.h"
#include "components/overlap.h"
#include "layout/line_segments.h"
#include "layout/line_stacking.h"
#include "layout/overlap_merging.h"
#include "literal_stages.h"

namespace orvalo::literal {

namespace {

// Groups chains, segments and regions by joining the labels of pairs that pass a test, and
// measures line spacing. The joining functions work on a label array the caller must have set up,
// whereas MergeOverlaps fills its own and hands it to CollectRegionSets. For spacing, each
// region's nearest distance becomes a ratio to its height, ratios that are zero or above the mean
// are dropped, and RobustCentre reduces the rest to one value.
bool ColumnsMeet(const Region& a, const Region& b) {
  return b.left <= a.right && a.left <= b.right;
}

// Measures from a's bottom edge to the other region's top, sign dropped: bottom 20 and top 30 give
// 10, which over a height of 20 is 0.5. Returns false, leaving ratio unwritten, when no other
// region shares a column.
bool SpacingRatio(const Region* sorted, int32_t n, int32_t a, double* ratio) {
  int64_t nearest = -1;
  for (int32_t b = 0; b < n; ++b) {
    if (b == a || !ColumnsMeet(sorted[a], sorted[b])) continue;
    const int64_t d = std::llabs(static_cast<int64_t>(sorted[b].top) - sorted[a].bottom);
    if (nearest < 0 || d < nearest) nearest = d;
  }
  if (nearest < 0) return false;
  *ratio = static_cast<double>(nearest) / RegionHeight(sorted[a]);
  return true;
}

// Compacts in place; kept never passes k, so no unread ratio is overwritten. The count must be
// above 0 for the mean to exist.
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

// Value i is its own neighbour, so a value with no other within 6.0 scores exactly 0, as does one
// whose neighbours all equal it.
double RatioScore(const double* values, int32_t n, int32_t i) {
  int32_t near = 0;
  double sum = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    const double t = values[i] - values[j];
    if (std::fabs(t) < 6.0) {
      ++near;
      sum += t * t;
    }
  }
  return sum / (static_cast<double>(near) * near + 1.0);
}

}  // namespace

double RobustCentre(const double* values, int32_t n) {
  if (n == 0) return 0.0;
  int32_t best = 0;
  double best_score = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double score = RatioScore(values, n, i);
    // A zero score marks no spread to compare, so it is passed over; if all are zero, values[0]
    // stands. For 1, 2 and 10 the scores are 0.2, 0.2 and 0, and the strict test keeps the first.
    // The limit is then 4.75, the mean of 1 and 2 is 1.5, and the result is 1.25.
    if (score != 0.0 && (best_score == 0.0 || score < best_score)) {
      best_score = score;
      best = i;
    }
  }
  const double limit = values[best] * 9.5 * 0.5;
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (0.15 <= values[j] && values[j] <= limit) {
      sum += values[j];
      ++count;
    }
  }
  const double mean = count > 0 ? sum / count : 0.0;
  return (mean + values[best]) * 0.5;
}

void JoinOverlappingChains(const LineGroup* chains, int32_t count, int32_t* labels) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = i; j < count; ++j) {
      if (OverlapPerMille(chains[i].top, chains[i].bottom, chains[j].top, chains[j].bottom) <= 650) {
        continue;
      }
      const int32_t root_a = LabelRootCompressing(labels, i);
      const int32_t root_b = LabelRootCompressing(labels, j);
      // The larger root is hung under the smaller, so a set's root stays its lowest index.
      if (root_a != root_b) labels[std::max(root_a, root_b)] = std::min(root_a, root_b);
    }
  }
}

void JoinTouchingSegments(const SegmentTable& table, int32_t* labels) {
  // Segments are numbered straight through the table: counts 2 and 3 give offsets 0, 2, 5, so
  // segment 1 of the second list has label 3. The labels array needs offsets[count] entries.
  std::vector<int32_t> offsets(static_cast<size_t>(table.count) + 1, 0);
  for (int32_t e = 0; e < table.count; ++e) offsets[e + 1] = offsets[e] + table.items[e].count;
  for (int32_t e = 0; e < table.count; ++e) {
    const RegionList& first = table.items[e];
    for (int32_t f = e + 1; f < table.count; ++f) {
      const RegionList& second = table.items[f];
      for (int32_t a = 0; a < first.count; ++a) {
        for (int32_t b = 0; b < second.count; ++b) {
          if (SegmentsTouch(first.items[a], second.items[b])) {
            JoinLabelSets(labels, offsets[e] + a, offsets[f] + b);
          }
        }
      }
    }
  }
}

void JoinStackingRegions(const RegionList& regions, const SeparatorBoxList* separators,
                         double factor, int32_t* labels) {
  for (int32_t i = 0; i < regions.count; ++i) {
    for (int32_t j = i + 1; j < regions.count; ++j) {
      const Region& p = regions.items[i];
      const Region& q = regions.items[j];
      // RegionsStack takes its two regions in order, so the pair is tried both ways round.
      if (RegionsStack(p, q, separators, factor) || RegionsStack(q, p, separators, factor)) {
        JoinLabelSets(labels, i, j);
      }
    }
  }
}

LineSpacing MeasureLineSpacing(const RegionList& regions) {
  const int32_t n = regions.count;
  std::vector<Region> sorted(regions.items, regions.items + n);
  // On the copy, label holds the input index as the last tie-break, which makes the sort order
  // total. The order matters because RobustCentre keeps the first of equal scores.
  for (int32_t k = 0; k < n; ++k) sorted[k].label = k;
  std::sort(sorted.begin(), sorted.end(), [](const Region& a, const Region& b) {
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return a.label < b.label;
  });
  std::vector<double> ratios(static_cast<size_t>(n));
  int32_t count = 0;
  for (int32_t a = 0; a < n; ++a) {
    // A slot is taken only on success; after a failure the next region reuses it.
    if (SpacingRatio(sorted.data(), n, a, &ratios[count])) ++count;
  }
  if (count == 0) return LineSpacing{false, 0.0};
  const int32_t kept = KeepRatiosUpToMean(ratios.data(), count);
  return LineSpacing{true, literal::RobustCentre(ratios.data(), kept)};
}

int32_t MergeOverlaps(RegionList* regions, LineList* lines, RegionList* merged) {
  const int32_t n = regions->count;
  std::vector<int32_t> labels(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) labels[k] = k;
  for (int32_t i = 0; i < n; ++i) {
    Region& a = regions->items[i];
    for (int32_t j = 0; j < n; ++j) {
      if (j == i || !RegionsOverlap(a, regions->items[j])) continue;
      Region& b = regions->items[j];
      JoinLabelSets(labels.data(), i, j);
      // Both regions are changed in place, so later tests see the results of earlier merges, and
      // the order of i and j affects the outcome.
      AddRegionToRegion(&a, b);
      AddRegionToRegion(&b, a);
      break;
    }
  }
  return CollectRegionSets(regions, labels.data(), lines, merged);
}

}  // namespace orvalo::literal
