// Cutting a line into clusters, on lines made of component boxes laid out by
// hand: the two cutting passes, the typical word gap, lines that get no
// clusters, and the member order equal keys end up in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

#include "base/allocation.h"
#include "components/clusters.h"

namespace orvalo::testing {
namespace {

constexpr int32_t kRows = 30;

// A line of components laid left to right, each `width` wide and kRows high,
// separated by `gaps`; every component is its own link-table entry.
class ClusterLine {
 public:
  ClusterLine(const std::vector<int32_t>& widths, const std::vector<int32_t>& gaps,
              int32_t rows = kRows) {
    int32_t left = 0;
    for (size_t k = 0; k < widths.size(); ++k) {
      components_.push_back(InkComponent{left, left + widths[k], 0, rows - 1, -1, -1, 0});
      if (k < gaps.size()) left += widths[k] + gaps[k];
    }
    for (int32_t i = 0; i < Count(); ++i) {
      entries_.push_back(LinkEntry{rows, i, nullptr, -1, i});
      members_.push_back(i);
    }
  }
  ~ClusterLine() { ReleaseMemory(line_.cluster_boxes); }
  ClusterLine(const ClusterLine&) = delete;
  ClusterLine& operator=(const ClusterLine&) = delete;

  int32_t Count() const { return static_cast<int32_t>(components_.size()); }
  std::vector<int32_t>& members() { return members_; }
  const LineGroup& line() const { return line_; }
  const InkComponent& component(int32_t i) const { return components_[i]; }

  int32_t Split(int32_t line_index = 0) {
    ComponentList list{Count(), components_.data()};
    line_ = LineGroup{members_.data(), Count(), 0, 0, 0, 0, nullptr, 0, 0};
    return SplitLineIntoClusters(&line_, &list, line_index, entries_.data());
  }

  // The cluster of each component, in component order.
  std::vector<int32_t> Clusters() const {
    std::vector<int32_t> clusters;
    for (const InkComponent& c : components_) clusters.push_back(c.cluster);
    return clusters;
  }

 private:
  std::vector<InkComponent> components_;
  std::vector<LinkEntry> entries_;
  std::vector<int32_t> members_;
  LineGroup line_{};
};

TEST(SplitLineIntoClusters, CutsWordsAndThenClustersAtTheWordsTypicalGap) {
  // P Q R S, 20 wide, gaps 3, 12, 3: words P Q and R S; the 3-pixel gap of
  // the first word is cut, the last gap of the line is not weighed.
  ClusterLine line({20, 20, 20, 20}, {3, 12, 3});
  ASSERT_EQ(line.Split(7), 0);
  EXPECT_EQ(line.Clusters(), (std::vector<int32_t>{0, 1, 2, 2}));
  ASSERT_EQ(line.line().cluster_count, 3);
  const ClusterBox& last = line.line().cluster_boxes[2];
  EXPECT_EQ(last.component_count, 2);
  EXPECT_EQ(last.left, 55);
  EXPECT_EQ(last.right, 98);
  EXPECT_EQ(last.top, 0);
  EXPECT_EQ(last.bottom, kRows - 1);
  EXPECT_EQ(line.line().cluster_boxes[0].component_count, 1);
  for (int32_t i = 0; i < line.Count(); ++i) EXPECT_EQ(line.component(i).line, 7);
}

TEST(SplitLineIntoClusters, SortsMembersByLeftFirst) {
  ClusterLine line({20, 20, 20, 20}, {3, 12, 3});
  line.members() = {2, 0, 3, 1};
  ASSERT_EQ(line.Split(), 0);
  EXPECT_EQ(line.members(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(line.Clusters(), (std::vector<int32_t>{0, 1, 2, 2}));
}

TEST(SplitLineIntoClusters, OneComponentIsOneCluster) {
  ClusterLine line({20}, {});
  ASSERT_EQ(line.Split(), 0);
  EXPECT_EQ(line.Clusters(), (std::vector<int32_t>{0}));
  EXPECT_EQ(line.line().cluster_count, 1);
}

struct CutCase {
  const char* name;
  std::vector<int32_t> widths;
  std::vector<int32_t> gaps;
  std::vector<int32_t> clusters;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class ClusterCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(ClusterCuts, NumbersClustersLeftToRight) {
  ClusterLine line(GetParam().widths, GetParam().gaps);
  ASSERT_EQ(line.Split(), 0);
  EXPECT_EQ(line.Clusters(), GetParam().clusters);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ClusterCuts,
    ::testing::Values(
        // Two components: only the first pass can cut, and it needs the gap to
        // reach 0.3 of the narrower width plus one (3 / 10 counts).
        CutCase{"RatioReached", {9, 9}, {3}, {0, 1}},
        CutCase{"RatioMissed", {9, 9}, {2}, {0, 0}},
        // Small gaps 4, 4 give the word threshold 2.15 * 4 + 0.5 = 9.1: a
        // 10-pixel gap starts a new word, a 9-pixel one does not (and as the
        // line's last gap it is not weighed in the second pass).
        CutCase{"AboveWordThreshold", {20, 20, 20, 20}, {4, 4, 10}, {0, 1, 2, 3}},
        CutCase{"BelowWordThreshold", {20, 20, 20, 20}, {4, 4, 9}, {0, 1, 2, 2}},
        // Beyond the threshold, but wide components keep the ratio under 0.3.
        CutCase{"WideComponentsKeepTheWord", {100, 100, 100, 100}, {4, 4, 30}, {0, 1, 2, 2}},
        CutCase{"WideComponentsCut", {100, 100, 100, 100}, {4, 4, 31}, {0, 1, 2, 3}},
        // Gaps of 0 and 1 never cut in the second pass, even where the word's
        // typical gap is 0.
        CutCase{"ZeroGaps", {20, 20, 20, 20}, {0, 0, 0}, {0, 0, 0, 0}},
        CutCase{"OnePixelGaps", {20, 20, 20, 20}, {1, 1, 1}, {0, 0, 0, 0}},
        CutCase{"TwoPixelGaps", {20, 20, 20, 20}, {2, 2, 2}, {0, 1, 2, 2}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(SplitLineIntoClusters, GapsBeyondTwelveAndAHalfHeightsLeaveTheLineUnclustered) {
  // Components 10 rows high measure 9 (bottom - top): 12.5 * 9 = 112.5.
  for (const auto& [gap, clustered] : {std::pair{112, true}, std::pair{113, false}}) {
    SCOPED_TRACE(gap);
    ClusterLine line({20, 20}, {gap}, 10);
    ASSERT_EQ(line.Split(), 0);
    if (clustered) {
      EXPECT_EQ(line.line().cluster_count, 2);
    } else {
      EXPECT_EQ(line.line().cluster_count, 0);
      EXPECT_EQ(line.line().cluster_boxes, nullptr);
      EXPECT_EQ(line.Clusters(), (std::vector<int32_t>{-1, -1}));
      EXPECT_EQ(line.component(0).line, -1);
    }
  }
}

struct ThresholdCase {
  std::vector<int32_t> gaps;
  int32_t threshold;
};

void PrintTo(const ThresholdCase& c, std::ostream* out) {
  *out << "gaps";
  for (int32_t gap : c.gaps) *out << " " << gap;
}

class WordGapThresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(WordGapThresholds, WeighsTheGapsBetweenTheOuterPeaks) {
  const std::vector<int32_t>& gaps = GetParam().gaps;
  const int32_t largest = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
  std::vector<int32_t> histogram(std::max(std::min(largest, 8191), 2) + 1, -7);
  EXPECT_EQ(WordGapThreshold(gaps.data(), static_cast<int32_t>(gaps.size()), histogram.data()),
            GetParam().threshold);
}

INSTANTIATE_TEST_SUITE_P(
    Histograms, WordGapThresholds,
    ::testing::Values(ThresholdCase{{}, 0},                 // nothing counted
                      ThresholdCase{{0, 0}, 0},             // zero gaps are not counted
                      ThresholdCase{{3}, 3},                // one peak
                      ThresholdCase{{1, 1, 3}, 2},          // a lone peak at 1 gives 2
                      ThresholdCase{{1, 2}, 2},             // mean 1.5, halves up
                      ThresholdCase{{2, 3}, 3},             // mean 2.5, halves up
                      ThresholdCase{{1, 4}, 3},             // mean 2.5 over a hole
                      ThresholdCase{{3, 3, 4, 6, 6}, 4},    // 22 / 5 = 4.4
                      ThresholdCase{{2, 5, 5, 9, 9, 3}, 7}, // 2 and 3 lie outside the peaks
                      ThresholdCase{{8191, 8191, 3}, 8191}, // the last count of the cap
                      ThresholdCase{{8192, 8192, 3}, 3}));  // gaps of 8192 are not counted

// The order the engine's own sort leaves equal keys in (worked through by
// hand from the procedure: partitioning around the middle element, exchange
// passes below nine elements).
struct SortCase {
  std::vector<int32_t> lefts;
  std::vector<int32_t> order;
};

void PrintTo(const SortCase& c, std::ostream* out) {
  *out << "lefts";
  for (int32_t left : c.lefts) *out << " " << left;
}

class MemberSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(MemberSort, LeavesEqualKeysWhereTheProcedureDoes) {
  // Member i has the key lefts[i]; entries name the components in reverse,
  // so the keys are read through the link table.
  const std::vector<int32_t>& lefts = GetParam().lefts;
  const int32_t n = static_cast<int32_t>(lefts.size());
  std::vector<InkComponent> components(n);
  std::vector<LinkEntry> entries;
  for (int32_t i = 0; i < n; ++i) {
    components[n - 1 - i] = InkComponent{lefts[i], lefts[i] + 1, 0, 0, -1, -1, 0};
    entries.push_back(LinkEntry{1, n - 1 - i, nullptr, -1, i});
  }
  std::vector<int32_t> members(n);
  std::iota(members.begin(), members.end(), 0);
  ComponentList list{n, components.data()};
  SortMembersByLeft(members.data(), n, list, entries.data());
  EXPECT_EQ(members, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    EqualKeys, MemberSort,
    ::testing::Values(
        // Short ranges: exchange passes keep equal keys in their order.
        SortCase{{5, 3, 5, 3}, {1, 3, 0, 2}},
        SortCase{{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {6, 11, 10, 9, 8, 7, 5, 0, 4, 3, 2, 1}},
        SortCase{{30, 10, 20, 10, 30, 20, 10, 30, 20, 10, 20, 30},
                 {6, 1, 3, 9, 10, 8, 5, 2, 7, 0, 4, 11}},
        SortCase{{7, 3, 7, 3, 7, 3, 7, 3, 7, 3}, {7, 1, 9, 3, 5, 8, 4, 6, 0, 2}}));

TEST(SortMembersByLeft, SortsLongLinesWithManyEqualKeys) {
  std::mt19937 random(2024);
  for (int32_t n : {0, 1, 9, 100, 5000}) {
    std::vector<InkComponent> components;
    std::vector<LinkEntry> entries;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t left = static_cast<int32_t>(random() % 40);
      components.push_back(InkComponent{left, left + 1, 0, 0, -1, -1, 0});
      entries.push_back(LinkEntry{1, i, nullptr, -1, i});
    }
    std::vector<int32_t> members(n);
    std::iota(members.begin(), members.end(), 0);
    std::shuffle(members.begin(), members.end(), random);
    ComponentList list{n, components.data()};
    SortMembersByLeft(members.data(), n, list, entries.data());
    EXPECT_TRUE(std::is_sorted(members.begin(), members.end(), [&](int32_t a, int32_t b) {
      return components[a].left < components[b].left;
    })) << n;
    std::sort(members.begin(), members.end());
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(members[i], i);
  }
}

}  // namespace
}  // namespace orvalo::testing
