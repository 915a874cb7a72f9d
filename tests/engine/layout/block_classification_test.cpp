#include "layout/block_classification.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/status.h"
#include "bitmap_fixture.h"
#include "layout/page_blocks.h"

namespace orvalo {
namespace {

using testing::BlankBitmap;
using testing::OwnedBitmap;

// A block of the given size whose pixel (x, y) is ink when `ink` says so.
OwnedBitmap PaintBlock(int32_t width, int32_t height,
                       const std::function<bool(int32_t, int32_t)>& ink, int32_t polarity = 1) {
  OwnedBitmap bitmap = BlankBitmap(width, height, polarity);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (ink(x, y)) testing::SetInk(bitmap.get(), x, y);
    }
  }
  return bitmap;
}

// Three lines of 16 hollow rectangles, 8 x 12 pixels, one every 12 columns.
bool HollowRectangles(int32_t x, int32_t y) {
  for (int32_t line_top : {4, 24, 44}) {
    if (y < line_top || y > line_top + 11) continue;
    if (x < 2 || x >= 2 + 16 * 12) return false;
    const int32_t dx = (x - 2) % 12;
    if (dx >= 8) return false;
    return y == line_top || y == line_top + 11 || dx == 0 || dx == 7;
  }
  return false;
}

BlockFeatures Measure(const OwnedBitmap& bitmap) {
  BlockFeatures features{};
  EXPECT_EQ(MeasureBlock(bitmap.get(), &features), STATUS_OK);
  return features;
}

TEST(ClassifyBlock, RejectsSolidInkRulesAndCheckerboards) {
  struct Case {
    const char* name;
    OwnedBitmap bitmap;
    int32_t kind;
    uint32_t rules;
  };
  const auto solid = [](int32_t, int32_t) { return true; };
  Case cases[] = {
      {"small solid block", PaintBlock(19, 19, solid), BLOCK_KIND_TEXT, 1u << 3},
      {"solid block", PaintBlock(100, 100, solid), BLOCK_KIND_OTHER, 1u << 3},
      {"horizontal rule", PaintBlock(200, 1, solid), BLOCK_KIND_OTHER, 1u << 3},
      {"checkerboard", PaintBlock(100, 100, [](int32_t x, int32_t y) { return (x + y) % 2 == 0; }),
       BLOCK_KIND_OTHER, 1u << 2},
      {"hollow rectangles", PaintBlock(200, 60, HollowRectangles), BLOCK_KIND_TEXT, 0},
  };
  for (const Case& c : cases) {
    const BlockFeatures features = Measure(c.bitmap);
    EXPECT_EQ(BlockRulesHeld(features), c.rules) << c.name;
    EXPECT_EQ(ClassifyBlock(features), c.kind) << c.name;
  }
}

TEST(MeasureBlock, SolidInkAndRules) {
  const BlockFeatures solid = Measure(PaintBlock(100, 100, [](int32_t, int32_t) { return true; }));
  EXPECT_DOUBLE_EQ(solid.ink_share, 10001.0 / 10002.0);
  EXPECT_DOUBLE_EQ(solid.aspect, 1.0);
  EXPECT_DOUBLE_EQ(solid.row_paper_mean, 1.0 / 100);  // no background run: 1 / 1
  EXPECT_DOUBLE_EQ(solid.row_ink_mean, 10001.0 / 101 / 100);

  const BlockFeatures rule = Measure(PaintBlock(200, 1, [](int32_t, int32_t) { return true; }));
  EXPECT_DOUBLE_EQ(rule.ink_share, 201.0 / 202.0);
  EXPECT_DOUBLE_EQ(rule.aspect, 0.005);
  EXPECT_DOUBLE_EQ(rule.row_paper_mean, 1.0 / 200);
  EXPECT_DOUBLE_EQ(rule.row_runs, 1.0 / 200);
}

TEST(MeasureBlock, Checkerboard) {
  const BlockFeatures f =
      Measure(PaintBlock(100, 100, [](int32_t x, int32_t y) { return (x + y) % 2 == 0; }));
  EXPECT_DOUBLE_EQ(f.row_runs, 1.0);
  EXPECT_DOUBLE_EQ(f.col_runs, 1.0);
  EXPECT_DOUBLE_EQ(f.row_runs_dev, 0.0);
  EXPECT_DOUBLE_EQ(f.ink_share, 5001.0 / 10002.0);
  EXPECT_DOUBLE_EQ(f.height, 100.0);
}

TEST(MeasureBlock, HollowRectanglesOfAText) {
  const BlockFeatures f = Measure(PaintBlock(200, 60, HollowRectangles));
  // Mean run lengths are (pixels + 1) / (runs + 1), over the line length.
  // Rows: 6 edge rows of 16 ink runs of 8 and 17 paper runs (margins 2 and
  // 10, gaps 4), 30 side rows of 32 ink pixels and 33 paper runs, 24 empty
  // rows of one paper run of 200.
  EXPECT_NEAR(f.row_ink_mean, (48.0 * 36 + 1) / (6 * 16 + 30 * 32 + 1) / 200, 1e-12);
  EXPECT_NEAR(f.row_paper_mean,
              (6.0 * 72 + 30 * 168 + 24 * 200 + 1) / (6 * 17 + 30 * 33 + 24 + 1) / 200, 1e-12);
  // Columns: per rectangle 2 sides of 3 ink runs of 12, 6 inner columns of
  // 6 ink runs of 1.
  EXPECT_NEAR(f.col_ink_mean, (48.0 * 36 + 1) / (16 * (2 * 3 + 6 * 6) + 1) / 60, 1e-12);
  // 48 rectangles of 36 ink pixels in 12000, counted as (ink + 1) / (all + 2).
  EXPECT_NEAR(f.ink_share, (48.0 * 36 + 1) / 12002, 1e-12);
  // Runs of either colour per row, over the width: 6 edge rows of 16 ink and
  // 17 paper runs, 30 side rows of 32 and 33, 24 empty rows of one.
  EXPECT_NEAR(f.row_runs, (6.0 * 33 + 30 * 65 + 24) / 60 / 200, 1e-12);
  // Per column, over the height: 2 + 6 empty columns at the edges, and per
  // rectangle 2 sides of 7 runs, 6 inner columns of 13 and a 4-column gap.
  EXPECT_NEAR(f.col_runs, (8.0 + 16 * (2 * 7 + 6 * 13 + 4)) / 200 / 60, 1e-12);
  // Half the ink lies either side of the rectangles' middle x = 95.5 and the
  // centre (x summed over 1729 pixels) falls between 95 and 96, so the
  // deviations sum to those from 95.5: each rectangle's 108 pixels average
  // x0 + 3.5 = 12i + 5.5, and |12i - 90| over i = 0..15 sums to 12 x 64.
  EXPECT_NEAR(f.ink_dev_x, 108.0 * 12 * 64 / (48 * 36 + 1), 1e-9);
  EXPECT_DOUBLE_EQ(f.width, 200.0);
  EXPECT_DOUBLE_EQ(f.aspect, 0.3);
}

TEST(MeasureBlock, ReadsBothPolaritiesAlike) {
  const BlockFeatures one = Measure(PaintBlock(200, 60, HollowRectangles, 1));
  const BlockFeatures zero = Measure(PaintBlock(200, 60, HollowRectangles, 0));
  EXPECT_EQ(std::memcmp(&one, &zero, sizeof(BlockFeatures)), 0);
}

TEST(MeasureBlock, CentresAndDeviationsOfOneRun) {
  // One ink run over columns 2 to 5 of a 10 x 1 block: the background is the
  // runs [0, 2) and [6, 10).
  const BlockFeatures f =
      Measure(PaintBlock(10, 1, [](int32_t x, int32_t) { return x >= 2 && x < 6; }));
  EXPECT_DOUBLE_EQ(f.row_ink_mean, (5.0 / 2.0) / 10);
  EXPECT_DOUBLE_EQ(f.row_paper_mean, (7.0 / 3.0) / 10);
  EXPECT_DOUBLE_EQ(f.ink_centre_x, (14.0 / 5.0) / 10);           // (2 + 3 + 4 + 5) / 5
  EXPECT_DOUBLE_EQ(f.paper_centre_x, (31.0 / 7.0) / 10);         // (0 + 1 + 6 + ... + 9) / 7
  EXPECT_NEAR(f.ink_dev_x, (0.8 + 0.2 + 1.2 + 2.2) / 5, 1e-12);  // |x - 2.8|
  EXPECT_DOUBLE_EQ(f.row_ink_spread, 1.5 / 2);                   // |4 - 2.5| / 2
  EXPECT_DOUBLE_EQ(f.row_runs, 3.0 / 10);
  EXPECT_DOUBLE_EQ(f.col_runs, (10.0 / 10) / 1);
}

}  // namespace
}  // namespace orvalo
