/*
 * Checks how regions become page blocks: the stride of block bitmaps, the painting of regions from
 * ink runs, the order of the finished list, and the conversion of separators into boxes.
 * PaintingTest builds a run table from a drawn page and assigns components to the runs by hand;
 * components belong to clusters, and clusters link to regions, which ties each run to its block.
 * The caller releases the bitmaps and lists it gets back. An empty list is a count of 0 with a
 * null pointer.
 */
#include "layout/block_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "components/run_table.h"
#include "layout_fixture.h"

namespace orvalo {
namespace {

using testing::Box;
using testing::HandLines;
using testing::MakeRegion;

TEST(BlockBitmapStride, IsNotRoundedToWholeWords) {
  // The values follow the width in bytes, rounded up, plus 3: 9 pixels give 2 + 3 = 5, and 32 give
  // 4 + 3 = 7 where whole words would give 4.
  const std::vector<std::pair<int32_t, int64_t>> cases = {
      {1, 4}, {9, 5}, {32, 7}, {33, 8}, {100, 16}};
  for (const auto& [width, stride] : cases) EXPECT_EQ(BlockBitmapStride(width), stride) << width;
}

// A page of three components with their run table: component 0 (the first
// of the page) and component 1 in clusters of line 0, and a speck (2) that
// belongs to no line but lies inside the first region.
class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t total = 0;
    ASSERT_EQ(BuildRunTable(page_->height, page_->width, page_->stride, page_->polarity,
                            page_->row0, &runs_, &total),
              0);
    ASSERT_EQ(total, 5);
    // The runs come row by row: one in each of rows 0 to 2 and two in row 3. Checking the total
    // first keeps next inside these five entries.
    const std::vector<int32_t> run_components = {0, 0, 1, 1, 2};
    int32_t next = 0;
    for (int32_t y = 0; y < runs_.row_count; ++y) {
      for (int32_t j = 0; j < runs_.rows[y].run_count; ++j) {
        runs_.rows[y].runs[j].component = run_components[next++];
      }
    }
    // The links are pointers into regions_, so that vector must not grow while the lines are in
    // use.
    lines_.cluster(0, 0).link = &regions_[0];
    lines_.cluster(0, 1).link = &regions_[1];
  }
  void TearDown() override { FreeRunTable(&runs_); }

  testing::OwnedBitmap page_ = testing::DrawBitmap({
      "##......",
      "##......",
      "....##..",
      "....##.#",
  });
  RunTable runs_{};
  // The first four numbers are left, right, top and bottom, with right exclusive and bottom
  // inclusive: the 2 x 2 square in the corner is 0, 2, 0, 1.
  std::vector<InkComponent> components_ = {
      {0, 2, 0, 1, 0, 0, 0}, {4, 6, 2, 3, 1, 0, 1}, {7, 8, 3, 3, -1, -1, 0}};
  HandLines lines_{{{{0, 2, 0, 1}, {4, 6, 2, 3}}}};
  // The first region's rectangle holds component 1 too.
  std::vector<Region> regions_ = {MakeRegion({0, 8, 0, 3}), MakeRegion({4, 6, 2, 3})};
};

TEST_F(PaintingTest, EachBlockHoldsOnlyItsOwnComponents) {
  const ComponentList components{3, components_.data()};
  const RegionList regions = testing::ListOf(regions_);
  MonoBitmap bitmaps[2] = {};
  ASSERT_EQ(PaintBlockBitmaps(runs_, components, *lines_.get(), regions, bitmaps), 0);
  // The region covers the whole 8 x 4 page, yet the square of component 1 and the speck at (7, 3)
  // stay out: ownership decides, not position.
  EXPECT_EQ(testing::BitmapRows(bitmaps[0]),
            (std::vector<std::string>{"##......", "##......", "........", "........"}));
  EXPECT_EQ(testing::BitmapRows(bitmaps[1]), (std::vector<std::string>{"##", "##"}));
  EXPECT_EQ(bitmaps[0].polarity, 1);
  EXPECT_EQ(bitmaps[0].stride, 4);
  for (MonoBitmap& bitmap : bitmaps) ReleaseMonoBitmap(&bitmap);
}

TEST_F(PaintingTest, TallClustersComeFirstThenTheRegionBlocks) {
  HandLines lines({{{0, 2, 0, 1}, {20, 30, 0, 400}, {4, 6, 2, 3}}, {{40, 50, 5, 310}}});
  lines.cluster(0, 0).link = &regions_[0];
  lines.cluster(0, 2).link = &regions_[1];
  // The tall cluster inserted at index 1 pushes component 1's cluster on to index 2.
  components_[1].cluster = 2;
  const ComponentList components{3, components_.data()};
  PageBlockList blocks{};
  ASSERT_EQ(BuildBlockList(runs_, components, *lines.get(), testing::ListOf(regions_), &blocks), 0);
  ASSERT_EQ(blocks.count, 4);
  // PageBlock puts top before right, unlike Box. The clusters 401 and 306 rows high become blocks
  // of the other kind, taken line by line, ahead of both regions.
  const std::vector<PageBlock> expected = {
      {20, 0, 30, 400, 0, nullptr, BLOCK_KIND_OTHER},
      {40, 5, 50, 310, 0, nullptr, BLOCK_KIND_OTHER},
      {0, 0, 8, 3, 0, nullptr, BLOCK_KIND_TEXT},
      {4, 2, 6, 3, 0, nullptr, BLOCK_KIND_TEXT},
  };
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& b = blocks.items[k];
    const PageBlock& e = expected[k];
    EXPECT_EQ(Box(b.left, b.right, b.top, b.bottom), Box(e.left, e.right, e.top, e.bottom)) << k;
    EXPECT_EQ(b.kind, e.kind) << k;
    EXPECT_EQ(b.item_count, 0);
    EXPECT_EQ(b.items, nullptr);
  }
  ReleasePageBlocks(&blocks);
  EXPECT_EQ(blocks.count, 0);
  EXPECT_EQ(blocks.items, nullptr);
}

TEST(ReleasePageBlocks, AcceptsEmptyAndMissingLists) {
  PageBlockList empty{};
  ReleasePageBlocks(&empty);
  EXPECT_EQ(empty.count, 0);
  ReleasePageBlocks(nullptr);
}

TEST(WorkingSeparators, KeepTheUnskippedInPageRows) {
  std::vector<Separator> separators(3);
  separators[0] = Separator{10, 80, 20, 70, {}, 0, 0};
  separators[1] = Separator{30, 50, 40, 40, {}, 1, 0};
  separators[2] = Separator{50, 9, 60, 0, {}, 0, 0};
  const SeparatorList list{3, separators.data()};
  SeparatorBoxList boxes{};
  ASSERT_EQ(BuildWorkingSeparators(list, 100, &boxes), 0);
  ASSERT_EQ(boxes.count, 2);
  // The rows are flipped: on a page of 100 rows, y becomes 99 - y, so 80 and 70 turn into top 19
  // and bottom 29.
  EXPECT_EQ(
      Box(boxes.items[0].left, boxes.items[0].right, boxes.items[0].top, boxes.items[0].bottom),
      Box(10, 20, 19, 29));
  EXPECT_EQ(
      Box(boxes.items[1].left, boxes.items[1].right, boxes.items[1].top, boxes.items[1].bottom),
      Box(50, 60, 90, 99));
  FreeSeparatorBoxList(&boxes);

  // A skip of 7 drops a separator just as 1 does. With all three dropped, the call still succeeds.
  // The earlier boxes are freed first because the same list is filled again.
  separators[0].skip = separators[2].skip = 7;
  ASSERT_EQ(BuildWorkingSeparators(list, 100, &boxes), 0);
  EXPECT_EQ(boxes.count, 0);
  EXPECT_EQ(boxes.items, nullptr);
}

}  // namespace
}  // namespace orvalo
