#include "layout/line_stacking.h"

#include <gtest/gtest.h>

#include <vector>

#include "bitmap_fixture.h"
#include "layout_fixture.h"

namespace orvalo {
namespace {

using testing::Box;
using testing::BoxesOf;
using testing::HandLines;
using testing::MakeRegion;

TEST(LineSpacing, ThreeLinesInOneColumn) {
  // Ratios 11/20, 11/20 and 49/20; the mean 1.183 drops the last, and the
  // centre of {0.55, 0.55} is 0.55. trunc(20 x 0.55) = 11 >= 11: one block.
  std::vector<Region> regions = {MakeRegion({0, 100, 0, 19}), MakeRegion({0, 100, 30, 49}),
                                 MakeRegion({0, 100, 60, 79})};
  RegionList list = testing::ListOf(regions);
  LineSpacing spacing{};
  ASSERT_EQ(MeasureLineSpacing(&list, &spacing), 0);
  ASSERT_TRUE(spacing.has_value);
  EXPECT_DOUBLE_EQ(spacing.factor, 0.55);

  HandLines lines({{{0, 100, 0, 19}}, {{0, 100, 30, 49}}, {{0, 100, 60, 79}}});
  lines.LinkLinesTo(regions);
  testing::OwnedBitmap page = testing::BlankBitmap(100, 80);
  RegionList stacked{};
  ASSERT_EQ(StackLines(&list, lines.get(), page.get(), nullptr, &stacked), 0);
  EXPECT_EQ(BoxesOf(stacked), (std::vector<Box>{{0, 100, 0, 79}}));
  for (size_t l = 0; l < 3; ++l) {
    EXPECT_EQ(lines.cluster(l, 0).link, &stacked.items[0]);
    EXPECT_EQ(regions[l].label, 0);
  }
  EXPECT_EQ(stacked.items[0].stroke, 0);
  FreeRegionList(&stacked);
}

TEST(LineSpacing, RegionsThatShareNoColumnsGiveNoFactor) {
  std::vector<Region> regions = {MakeRegion({0, 10, 0, 9}), MakeRegion({20, 30, 11, 20})};
  RegionList list = testing::ListOf(regions);
  LineSpacing spacing{};
  ASSERT_EQ(MeasureLineSpacing(&list, &spacing), 0);
  EXPECT_FALSE(spacing.has_value);

  HandLines lines({});
  testing::OwnedBitmap page = testing::BlankBitmap(30, 21);
  RegionList stacked{};
  ASSERT_EQ(StackLines(&list, lines.get(), page.get(), nullptr, &stacked), 0);
  EXPECT_EQ(BoxesOf(stacked), (std::vector<Box>{{0, 10, 0, 9}, {20, 30, 11, 20}}));
  EXPECT_EQ(regions[1].label, 1);
  FreeRegionList(&stacked);
}

TEST(RobustCentre, IgnoresOutliers) {
  struct Case {
    std::vector<double> ratios;
    double centre;
  };
  const std::vector<Case> cases = {
      {{}, 0.0},
      {{0.5}, 0.5},   // (r + r) x 0.5
      {{0.1}, 0.05},  // below 0.15 the mean is 0
      // The outlier scores 0 and lies beyond 2.375: (0.55 + 0.5) x 0.5.
      {{0.5, 0.6, 20.0}, 0.525},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RobustCentre(c.ratios.data(), static_cast<int32_t>(c.ratios.size())),
                     c.centre);
  }
}

TEST(RegionsStack, HeightStrokeColumnsAndDistance) {
  struct Case {
    Region p;
    Region q;
    bool stack;
    const char* why;
  };
  const std::vector<Case> cases = {
      {MakeRegion({0, 50, 0, 9}), MakeRegion({0, 50, 12, 21}), true, "3 rows under p"},
      {MakeRegion({0, 50, 12, 21}), MakeRegion({0, 50, 0, 9}), false, "distance runs p to q"},
      {MakeRegion({0, 50, 0, 9}), MakeRegion({0, 50, 12, 27}), true, "heights 10 and 16"},
      {MakeRegion({0, 50, 0, 9}), MakeRegion({0, 50, 12, 28}), false, "heights 10 and 17"},
      {MakeRegion({0, 50, 0, 9}, 2), MakeRegion({0, 50, 12, 21}, 3), true, "strokes: 750"},
      {MakeRegion({0, 50, 0, 9}, 2), MakeRegion({0, 50, 12, 21}, 4), false, "strokes: 600"},
      {MakeRegion({0, 10, 0, 9}), MakeRegion({20, 30, 12, 21}), false, "no shared column"},
      {MakeRegion({0, 10, 0, 9}), MakeRegion({10, 30, 12, 21}), true, "touching edges meet"},
      {MakeRegion({0, 50, 0, 9}), MakeRegion({0, 50, 15, 24}), false, "6 rows > trunc(5.0)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionsStack(c.p, c.q, nullptr, 0.5), c.stack) << c.why;
  }
}

TEST(RegionsStack, ASeparatorBetweenKeepsLinesApart) {
  const Region p = MakeRegion({0, 50, 0, 9});
  const Region q = MakeRegion({0, 50, 12, 21});
  struct Case {
    SeparatorBox separator;
    bool between;
  };
  const std::vector<Case> cases = {
      {{0, 10, 50, 11}, true},    // a rule across the gap
      {{50, 10, 60, 11}, false},  // right of the shared columns
      {{49, 10, 60, 11}, true},   // reaches the last shared column
      {{0, 22, 50, 23}, false},   // under both
      {{0, 12, 50, 12}, true},    // on q's top row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeparatorBetween(p, q, c.separator), c.between);
    SeparatorBoxList list{1, const_cast<SeparatorBox*>(&c.separator)};
    EXPECT_EQ(RegionsStack(p, q, &list, 0.5), !c.between);
  }
  // Overlapping rows: the separator must meet the shared rows.
  const Region r = MakeRegion({20, 70, 5, 14});
  EXPECT_TRUE(SeparatorBetween(p, r, SeparatorBox{30, 8, 40, 8}));
  EXPECT_FALSE(SeparatorBetween(p, r, SeparatorBox{30, 11, 40, 12}));
}

TEST(StrokeWidth, CountsInkRunsFromTheByteBoundaryAndSkipsTheLastRow) {
  // Rows 0 to 2 hold a run of 2 left of the region (inside its first byte)
  // and a run of 3 inside; both lengths score alike and the lower wins. The
  // last row, full of runs of 5, is not scanned.
  const testing::OwnedBitmap page = testing::DrawBitmap({
      "........##..###.................",
      "........##..###.................",
      "........##..###.................",
      "..........#####.#####.#####.....",
  });
  int32_t stroke = -1;
  ASSERT_EQ(StrokeWidth(MakeRegion({10, 30, 0, 3}), page.get(), &stroke), 0);
  EXPECT_EQ(stroke, 2);
  ASSERT_EQ(StrokeWidth(MakeRegion({16, 30, 0, 3}), page.get(), &stroke), 0);
  EXPECT_EQ(stroke, 0);  // the byte from 16 on holds no ink above the last row
  ASSERT_EQ(StrokeWidth(MakeRegion({10, 30, 3, 3}), page.get(), &stroke), 0);
  EXPECT_EQ(stroke, 0);  // one row high: nothing is scanned
}

TEST(StrokeWidth, ReadsEitherPolarity) {
  for (int32_t polarity : {0, 1}) {
    const testing::OwnedBitmap page = testing::DrawBitmap(
        {"..####..####..####..", "..####..####..####..", "...................."}, polarity);
    int32_t stroke = -1;
    ASSERT_EQ(StrokeWidth(MakeRegion({0, 20, 0, 2}), page.get(), &stroke), 0);
    EXPECT_EQ(stroke, 4) << "polarity " << polarity;
  }
}

}  // namespace
}  // namespace orvalo
