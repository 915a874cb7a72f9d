#include "layout/line_segments.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"

namespace orvalo {
namespace {

using testing::Box;
using testing::BoxesOf;
using testing::HandLines;

TEST(HistogramMode, SmoothsWithATriangularKernel) {
  struct Case {
    std::vector<int32_t> counts;
    int32_t radius;
    int32_t mode;
  };
  const std::vector<Case> cases = {
      {{0, 3, 0, 3}, 2, 1},           // both score 6: the lower index wins
      {{0, 5, 9}, 0, 0},              // radius 0 always gives 0
      {{0, 0, 0}, 3, 0},              // all zero
      {{1, 0, 0, 5, 0}, 1, 3},        // radius 1 is the plain mode
      {{0, 4, 0, 3, 3, 3, 0}, 2, 4},  // a broad peak beats the tallest count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HistogramMode(c.counts.data(), static_cast<int32_t>(c.counts.size()), c.radius),
              c.mode)
        << "radius " << c.radius;
  }
}

// Segments of a single line, as boxes, with the segment each cluster links to.
struct SplitResult {
  std::vector<Box> segments;
  std::vector<int32_t> cluster_segments;
};

SplitResult Split(const std::vector<Box>& clusters) {
  HandLines lines({clusters});
  RegionList segments{};
  EXPECT_EQ(SplitLine(&lines.get()->items[0], &segments), 0);
  SplitResult result{BoxesOf(segments), {}};
  for (size_t c = 0; c < clusters.size(); ++c) {
    result.cluster_segments.push_back(
        RegionIndex(segments.items, segments.count, lines.cluster(0, c).link));
  }
  FreeRegionList(&segments);
  return result;
}

TEST(SplitLine, CutsOnlyAtGapsAboveTheThreshold) {
  // Clusters 20 rows high with gaps 4, 5 and 40: gap mode 4, height mode 20,
  // so the threshold is trunc(1.27 x 13) = 16 and only the gap of 40 cuts.
  const SplitResult result =
      Split({{0, 10, 0, 19}, {14, 24, 0, 19}, {29, 39, 0, 19}, {79, 89, 0, 19}});
  EXPECT_EQ(result.segments, (std::vector<Box>{{0, 39, 0, 19}, {79, 89, 0, 19}}));
  EXPECT_EQ(result.cluster_segments, (std::vector<int32_t>{0, 0, 0, 1}));
}

TEST(SplitLine, ASingleClusterIsOneSegment) {
  const SplitResult result = Split({{7, 30, 2, 40}});
  EXPECT_EQ(result.segments, (std::vector<Box>{{7, 30, 2, 40}}));
  EXPECT_EQ(result.cluster_segments, (std::vector<int32_t>{0}));
}

TEST(SplitLine, TouchingClustersCountAsAGapOfTwo) {
  // One-row clusters give a threshold of 0. Their gaps of 1 and -3 count as
  // 2, which is above it: every cluster is a segment of its own.
  const SplitResult result = Split({{0, 5, 0, 0}, {6, 10, 0, 0}, {7, 12, 0, 0}});
  EXPECT_EQ(result.segments, (std::vector<Box>{{0, 5, 0, 0}, {6, 10, 0, 0}, {7, 12, 0, 0}}));
}

TEST(SplitLines, SkipsLinesWithoutSmallClusters) {
  HandLines lines({{}, {{0, 50, 0, 400}}, {{0, 10, 0, 19}, {12, 40, 0, 500}, {14, 24, 0, 19}}});
  SegmentTable table{};
  ASSERT_EQ(SplitLines(lines.get(), &table), 0);
  ASSERT_EQ(table.count, 1);
  // The tall cluster in the middle is left out of the segment and its gaps.
  EXPECT_EQ(BoxesOf(table.items[0]), (std::vector<Box>{{0, 24, 0, 19}}));
  EXPECT_EQ(lines.cluster(1, 0).link, nullptr);
  EXPECT_EQ(lines.cluster(2, 1).link, nullptr);
  EXPECT_EQ(lines.cluster(2, 0).link, &table.items[0].items[0]);
  EXPECT_EQ(lines.cluster(2, 2).link, &table.items[0].items[0]);
  FreeSegmentTable(&table);
  EXPECT_EQ(table.count, 0);
  EXPECT_EQ(table.items, nullptr);
}

TEST(SegmentsTouch, NeedsSharedRowsASmallSegmentAndAShortGap) {
  struct Case {
    Box a;
    Box b;
    bool touch;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{0, 10, 0, 9}, {22, 40, 5, 34}, true, "ratio 4/29, gap 12 < 20"},
      {{0, 10, 0, 9}, {30, 40, 5, 34}, false, "gap 20 is not under 2 x 10"},
      {{0, 10, 0, 14}, {12, 40, 0, 14}, false, "both 15 rows high"},
      {{0, 10, 0, 13}, {12, 40, 0, 14}, true, "14 rows is small"},
      {{0, 10, 3, 3}, {11, 20, 3, 3}, false, "both one row high: no ratio"},
      {{0, 10, 0, 9}, {5, 20, 9, 300}, false, "one shared row is a ratio of 0"},
      {{0, 10, 0, 9}, {5, 20, 10, 19}, false, "no shared row"},
      {{0, 30, 0, 9}, {5, 20, 2, 7}, true, "overlapping columns are a gap of 0"},
  };
  for (const Case& c : cases) {
    const Region a = testing::MakeRegion(c.a);
    const Region b = testing::MakeRegion(c.b);
    EXPECT_EQ(SegmentsTouch(a, b), c.touch) << c.why;
    EXPECT_EQ(SegmentsTouch(b, a), c.touch) << c.why << " (swapped)";
  }
}

TEST(JoinSegments, JoinsThroughASmallSegmentOfAnotherLine) {
  HandLines lines({
      // A: two segments, the second far to the right.
      {{0, 20, 0, 19}, {25, 45, 0, 19}, {400, 420, 0, 19}},
      // B: the same shape ten rows under A.
      {{0, 20, 30, 49}, {25, 45, 30, 49}, {400, 420, 30, 49}},
      // C: a small piece that touches A's and B's first segments.
      {{50, 60, 18, 31}},
      // D: two segments of one line that would touch, but are never tested.
      {{0, 10, 100, 109}, {13, 23, 100, 109}, {26, 36, 100, 109}, {44, 54, 100, 109}},
  });
  SegmentTable table{};
  ASSERT_EQ(SplitLines(lines.get(), &table), 0);
  ASSERT_EQ(table.count, 4);
  RegionList regions{};
  ASSERT_EQ(JoinSegments(&table, lines.get(), &regions), 0);
  FreeSegmentTable(&table);

  EXPECT_EQ(BoxesOf(regions), (std::vector<Box>{{0, 60, 0, 49},
                                                {400, 420, 0, 19},
                                                {400, 420, 30, 49},
                                                {0, 36, 100, 109},
                                                {44, 54, 100, 109}}));
  for (int32_t k = 0; k < regions.count; ++k) EXPECT_EQ(regions.items[k].label, k);
  const std::vector<std::vector<int32_t>> expected_links = {
      {0, 0, 1}, {0, 0, 2}, {0}, {3, 3, 3, 4}};
  for (size_t l = 0; l < expected_links.size(); ++l) {
    for (size_t c = 0; c < expected_links[l].size(); ++c) {
      EXPECT_EQ(RegionIndex(regions.items, regions.count, lines.cluster(l, c).link),
                expected_links[l][c])
          << "line " << l << " cluster " << c;
    }
  }
  FreeRegionList(&regions);
}

TEST(JoinSegments, AnEmptyTableGivesAnEmptyList) {
  HandLines lines({});
  SegmentTable table{};
  RegionList regions{};
  EXPECT_EQ(JoinSegments(&table, lines.get(), &regions), 0);
  EXPECT_EQ(regions.count, 0);
  EXPECT_EQ(regions.items, nullptr);
}

}  // namespace
}  // namespace orvalo
