#include "layout/overlap_merging.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"

namespace orvalo {
namespace {

using testing::Box;
using testing::BoxesOf;
using testing::HandLines;
using testing::MakeRegion;

TEST(RegionsOverlap, AreaRuleAndWidthRule) {
  struct Case {
    Box p;
    Box q;
    bool overlap;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{0, 100, 0, 99}, {10, 20, 10, 19}, true, "one inside the other"},
      {{0, 10, 0, 9}, {5, 15, 0, 9}, true, "shifted by 5: 500"},
      {{0, 10, 0, 9}, {8, 18, 0, 9}, false, "shifted by 8: 200, shared width 0.2"},
      {{0, 10, 0, 9}, {5, 15, 5, 14}, false, "a quarter exactly: 250"},
      {{0, 10, 0, 9}, {0, 10, 10, 19}, false, "same columns, no shared row"},
      {{0, 10, 0, 9}, {0, 10, 9, 18}, true, "same columns, one shared row"},
      {{0, 100, 0, 99}, {4, 100, 99, 198}, true, "shared width 0.96"},
      {{0, 100, 0, 99}, {5, 100, 99, 198}, false, "shared width 0.95 exactly"},
      {{0, 10, 0, 9}, {10, 20, 0, 9}, false, "columns that only touch share no pixel"},
      // 1500 x 1500 x 1000 does not fit 32 bits; the product is 562 per mille.
      {{0, 2000, 0, 1999}, {500, 2500, 500, 2499}, true, "large blocks: 562"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionsOverlap(MakeRegion(c.p), MakeRegion(c.q)), c.overlap) << c.why;
    EXPECT_EQ(RegionsOverlap(MakeRegion(c.q), MakeRegion(c.p)), c.overlap) << c.why << " (swapped)";
  }
}

TEST(MergeOverlaps, LaterTestsSeeTheGrownBoxes) {
  // R2 bridges R0 and R1: R0 grows to R0 + R2 in its own turn, and then R1
  // overlaps the grown R0 although it never overlapped R0 as it was.
  std::vector<Region> regions = {MakeRegion({0, 10, 0, 9}), MakeRegion({100, 110, 0, 9}),
                                 MakeRegion({5, 105, 0, 9}), MakeRegion({0, 50, 40, 49})};
  HandLines lines({{{0, 10, 0, 9}}, {{100, 110, 0, 9}}, {{5, 105, 0, 9}}, {{0, 50, 40, 49}}});
  lines.LinkLinesTo(regions);
  RegionList list = testing::ListOf(regions);
  RegionList merged{};
  ASSERT_EQ(MergeOverlaps(&list, lines.get(), &merged), 0);
  EXPECT_EQ(BoxesOf(merged), (std::vector<Box>{{0, 110, 0, 9}, {0, 50, 40, 49}}));
  const std::vector<int32_t> sets = {0, 0, 0, 1};
  for (size_t k = 0; k < regions.size(); ++k) {
    EXPECT_EQ(regions[k].label, sets[k]);
    EXPECT_EQ(lines.cluster(k, 0).link, &merged.items[sets[k]]);
  }
  EXPECT_EQ(merged.items[0].stroke, 0);
  EXPECT_EQ(merged.items[1].label, 0);
  FreeRegionList(&merged);
}

TEST(MergeOverlaps, OnlyTheFirstOverlapMergesInATurn) {
  // R0 overlaps R1 and R2, but in its turn it merges with R1 only, the
  // first; R2 joins the set in its own turn.
  std::vector<Region> regions = {MakeRegion({0, 10, 0, 9}), MakeRegion({5, 15, 0, 9}),
                                 MakeRegion({-5, 5, 0, 9}), MakeRegion({300, 310, 0, 9})};
  RegionList list = testing::ListOf(regions);
  HandLines lines({});
  RegionList merged{};
  ASSERT_EQ(MergeOverlaps(&list, lines.get(), &merged), 0);
  EXPECT_EQ(BoxesOf(merged), (std::vector<Box>{{-5, 15, 0, 9}, {300, 310, 0, 9}}));
  EXPECT_EQ(BoxesOf(list)[1], (Box{0, 15, 0, 9}));  // grown in R0's turn
  FreeRegionList(&merged);
}

}  // namespace
}  // namespace orvalo
