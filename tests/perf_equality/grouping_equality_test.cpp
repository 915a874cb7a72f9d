// The pruned pair searches of line building and of the grouping stages
// against the literal searches over every pair: the same lines of chains, the
// same sets of segments and of stacked regions, the same line spacing factor
// to the last bit, and the same merged regions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "components/label_set.h"
#include "components/line_building.h"
#include "equality_fixture.h"
#include "layout/line_segments.h"
#include "layout/line_stacking.h"
#include "layout/overlap_merging.h"
#include "literal_stages.h"

namespace orvalo {
namespace {

constexpr int32_t kMinComponentSize = 5;

// The set numbers a join gives, numbered by lowest member.
template <typename Join>
std::vector<int32_t> SetsOf(int32_t n, Join join) {
  std::vector<int32_t> labels(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) labels[k] = k;
  join(labels.data());
  EXPECT_GE(NumberLabelClasses(labels.data(), n), 0);
  return labels;
}

std::vector<Region> Boxes(const RegionList& list) {
  return std::vector<Region>(list.items, list.items + list.count);
}

bool SameRegions(const std::vector<Region>& a, const std::vector<Region>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Region)) == 0);
}

// A region list owned by a test.
struct OwnedRegions {
  RegionList list{};
  OwnedRegions() = default;
  explicit OwnedRegions(const std::vector<Region>& boxes) {
    EXPECT_EQ(CreateRegionList(static_cast<int32_t>(boxes.size()), &list), 0);
    std::copy(boxes.begin(), boxes.end(), list.items);
  }
  OwnedRegions(const OwnedRegions&) = delete;
  OwnedRegions& operator=(const OwnedRegions&) = delete;
  ~OwnedRegions() { FreeRegionList(&list); }
};

// Random boxes: short lines of text scattered over a page, in a few columns.
std::vector<Region> RandomRegions(std::mt19937& random, int32_t count) {
  std::uniform_int_distribution<int32_t> column(0, 3), shift(0, 200), width(1, 500),
      top(0, 3000), height(1, 70), stroke(0, 7);
  std::vector<Region> boxes;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t left = column(random) * 600 + shift(random);
    const int32_t first = top(random);
    boxes.push_back(Region{left, left + width(random), first, first + height(random) - 1,
                           stroke(random), 0});
  }
  return boxes;
}

void ExpectSameStacking(const RegionList& regions, double factor, const std::string& what) {
  const auto fast = SetsOf(regions.count, [&](int32_t* labels) {
    EXPECT_EQ(JoinStackingRegions(regions, nullptr, factor, labels), 0);
  });
  const auto literal = SetsOf(regions.count, [&](int32_t* labels) {
    literal::JoinStackingRegions(regions, nullptr, factor, labels);
  });
  EXPECT_EQ(fast, literal) << what << ", factor " << factor;
}

void ExpectSameSpacing(const RegionList& regions, const std::string& what) {
  LineSpacing fast{};
  ASSERT_EQ(MeasureLineSpacing(&regions, &fast), 0);
  const LineSpacing literal = literal::MeasureLineSpacing(regions);
  EXPECT_EQ(fast.has_value, literal.has_value) << what;
  EXPECT_EQ(std::memcmp(&fast.factor, &literal.factor, sizeof(double)), 0)
      << what << ": " << fast.factor << " against " << literal.factor;
}

void ExpectSameMerge(const std::vector<Region>& boxes, const std::string& what) {
  LineList no_lines{};
  OwnedRegions fast_input(boxes), literal_input(boxes);
  OwnedRegions fast, literal;
  ASSERT_EQ(MergeOverlaps(&fast_input.list, &no_lines, &fast.list), 0);
  ASSERT_EQ(literal::MergeOverlaps(&literal_input.list, &no_lines, &literal.list), 0);
  EXPECT_TRUE(SameRegions(Boxes(fast.list), Boxes(literal.list))) << what;
  EXPECT_TRUE(SameRegions(Boxes(fast_input.list), Boxes(literal_input.list))) << what;
}

void ExpectSameLines(const std::vector<LineGroup>& chains, const std::string& what) {
  const auto n = static_cast<int32_t>(chains.size());
  EXPECT_EQ(SetsOf(n, [&](int32_t* labels) {
              EXPECT_EQ(JoinOverlappingChains(chains.data(), n, labels), 0);
            }),
            SetsOf(n, [&](int32_t* labels) {
              literal::JoinOverlappingChains(chains.data(), n, labels);
            }))
      << what;
}

// Chains with the rows of a page's components: many short ones, a few tall.
std::vector<LineGroup> ChainsWithRowsOf(const ComponentList& components) {
  std::vector<LineGroup> chains(static_cast<size_t>(components.count));
  for (int32_t k = 0; k < components.count; ++k) {
    chains[k].top = components.items[k].top;
    chains[k].bottom = components.items[k].bottom;
  }
  return chains;
}

// Each real page through the stages in turn, every stage's fast search
// checked on the input the engine gives it.
TEST(GroupingEquality, FindsTheSameSetsOnTheRealPagesAsEveryPairTested) {
  for (const testing::RealPage& page : testing::RealPages()) {
    const MonoBitmap& bitmap = *page.bitmap.get();
    ExtractedPage extracted;
    ASSERT_EQ(ExtractComponents(&bitmap, &extracted.lines, kMinComponentSize,
                                &extracted.components, &extracted.scan),
              0);
    ExpectSameLines(ChainsWithRowsOf(extracted.components), page.name);
    SegmentTable table{};
    ASSERT_EQ(SplitLines(&extracted.lines, &table), 0);
    int32_t total = 0;
    for (int32_t e = 0; e < table.count; ++e) total += table.items[e].count;
    EXPECT_EQ(SetsOf(total, [&](int32_t* labels) {
                EXPECT_EQ(JoinTouchingSegments(table, total, labels), 0);
              }),
              SetsOf(total, [&](int32_t* labels) { literal::JoinTouchingSegments(table, labels); }))
        << page.name;

    OwnedRegions joined, stacked;
    ASSERT_EQ(JoinSegments(&table, &extracted.lines, &joined.list), 0);
    FreeSegmentTable(&table);
    ExpectSameSpacing(joined.list, page.name);
    for (int32_t k = 0; k < joined.list.count; ++k) {
      Region& region = joined.list.items[k];
      ASSERT_EQ(StrokeWidth(region, &bitmap, &region.stroke), 0);
    }
    LineSpacing spacing{};
    ASSERT_EQ(MeasureLineSpacing(&joined.list, &spacing), 0);
    for (double factor : {spacing.factor, 0.0, 4.0}) {
      ExpectSameStacking(joined.list, factor, page.name);
    }
    ASSERT_EQ(StackLines(&joined.list, &extracted.lines, &bitmap, nullptr, &stacked.list), 0);
    ExpectSameMerge(Boxes(stacked.list), page.name);
  }
}

TEST(GroupingEquality, FindsTheSameSetsOnRandomBoxesAsEveryPairTested) {
  std::mt19937 random(19);
  for (int trial = 0; trial < 40; ++trial) {
    const std::string what = "trial " + std::to_string(trial);
    const std::vector<Region> boxes = RandomRegions(random, 1 + trial * 10);
    OwnedRegions regions(boxes);
    ExpectSameSpacing(regions.list, what);
    for (double factor : {0.0, 0.55, 2.0, 1e12, std::numeric_limits<double>::quiet_NaN()}) {
      ExpectSameStacking(regions.list, factor, what);
    }
    ExpectSameMerge(boxes, what);
    std::vector<LineGroup> chains(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
      chains[k].top = boxes[k].top;
      chains[k].bottom = boxes[k].bottom;
    }
    ExpectSameLines(chains, what);

    // The same boxes as segments of lines of up to eight segments each.
    std::vector<RegionList> entries;
    for (size_t k = 0; k < boxes.size(); k += 1 + k % 8) {
      const size_t end = std::min(boxes.size(), k + 1 + k % 8);
      entries.push_back(RegionList{static_cast<int32_t>(end - k), regions.list.items + k});
    }
    const SegmentTable table{static_cast<int32_t>(entries.size()), entries.data()};
    const auto n = static_cast<int32_t>(boxes.size());
    EXPECT_EQ(SetsOf(n, [&](int32_t* labels) {
                EXPECT_EQ(JoinTouchingSegments(table, n, labels), 0);
              }),
              SetsOf(n, [&](int32_t* labels) { literal::JoinTouchingSegments(table, labels); }))
        << what;
  }
}

// Histograms of gaps, heights and stroke lengths: sparse and dense, with
// ties, of lengths around the radius, and with counts so large that only the
// term-by-term sums are exact (where both take the same road).
TEST(HistogramModeEquality, FindsTheModeAsTermByTermSums) {
  std::mt19937 random(41);
  for (int32_t n = 1; n <= 120; n += 1 + n / 8) {
    for (int32_t radius : {0, 1, 2, n / 8, n / 4, n / 2 + 1, n, n + 3}) {
      for (int32_t largest : {1, 3, 1000, 2000000000}) {
        std::uniform_int_distribution<int32_t> count(0, largest);
        std::vector<int32_t> values(static_cast<size_t>(n));
        for (int32_t& value : values) value = random() % 3 == 0 ? count(random) : 0;
        EXPECT_EQ(HistogramMode(values.data(), n, radius),
                  HistogramModeByTerms(values.data(), n, radius))
            << n << " counters, radius " << radius << ", counts up to " << largest;
      }
    }
  }
  std::vector<int32_t> huge(10000);
  for (int32_t& value : huge) value = 1000000000 + static_cast<int32_t>(random() % 1000);
  EXPECT_EQ(HistogramMode(huge.data(), 10000, 5000), HistogramModeByTerms(huge.data(), 10000, 5000));
}

// Ratios spread over less than the neighbourhood and over much more, with
// repeats, of every count up to a few hundred.
TEST(RobustCentreEquality, ScoresAsOneRatioAtATime) {
  std::mt19937 random(31);
  for (int32_t n = 0; n <= 300; n += 1 + n / 10) {
    for (double spread : {0.5, 3.0, 20.0}) {
      std::uniform_real_distribution<double> ratio(0.0, spread);
      std::vector<double> values(static_cast<size_t>(n));
      for (double& value : values) value = n % 3 == 0 ? std::round(ratio(random)) : ratio(random);
      const double fast = RobustCentre(values.data(), n);
      const double literal = literal::RobustCentre(values.data(), n);
      EXPECT_EQ(std::memcmp(&fast, &literal, sizeof(double)), 0)
          << n << " ratios over " << spread << ": " << fast << " against " << literal;
    }
  }
}

}  // namespace
}  // namespace orvalo
