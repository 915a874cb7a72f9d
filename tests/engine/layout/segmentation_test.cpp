/*
 * Runs the whole page segmentation on bitmaps drawn in memory and compares the resulting block
 * boxes and kinds exactly. One synthetic page, three text lines beside a tall bar, serves the
 * tests that expect blocks, first in both polarities and then with separators. Expected boxes have
 * an exclusive right and an inclusive bottom. Each filled block list is released before its
 * variable is used again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "layout/page_blocks.h"
#include "layout_fixture.h"

namespace orvalo {
namespace {

using testing::Box;

// Three lines of ten letter-sized blobs under each other, and a vertical bar
// taller than 301 rows to their right.
testing::OwnedBitmap TextAndBar(int32_t polarity) {
  testing::OwnedBitmap page = testing::BlankBitmap(200, 400, polarity);
  // Ink is the opposite bit of the polarity, so polarity 1 means 0 bits on a background of 1s.
  const int32_t ink = 1 - polarity;
  for (int32_t top : {30, 50, 70}) {
    for (int32_t y = top; y < top + 12; ++y) {
      // Blobs are 10 wide with gaps of 4; the last ends at 20 + 14 x 9 = 146, the right edge
      // expected of the text block.
      for (int32_t k = 0; k < 10; ++k)
        FillRun(page->row0, page->stride, 10 + 14 * k, 20 + 14 * k, y, ink);
    }
  }
  // Rows 20 to 379 give bottom - top = 359.
  for (int32_t y = 20; y < 380; ++y) FillRun(page->row0, page->stride, 180, 184, y, ink);
  return page;
}

std::vector<Box> BlockBoxes(const PageBlockList& blocks) {
  std::vector<Box> boxes;
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& b = blocks.items[k];
    boxes.push_back(Box{b.left, b.right, b.top, b.bottom});
  }
  return boxes;
}

TEST(SegmentPage, TallClustersFirstThenTheTextBlock) {
  for (int32_t polarity : {0, 1}) {
    testing::OwnedBitmap page = TextAndBar(polarity);
    PageBlockList blocks{};
    ASSERT_EQ(SegmentPage(page.get(), nullptr, 0, &blocks), 0);
    EXPECT_EQ(BlockBoxes(blocks), (std::vector<Box>{{180, 184, 20, 379}, {10, 146, 30, 81}}));
    // Stops the test here on a wrong count, since the next lines index both items.
    ASSERT_EQ(blocks.count, 2);
    EXPECT_EQ(blocks.items[0].kind, BLOCK_KIND_OTHER);
    EXPECT_EQ(blocks.items[1].kind, BLOCK_KIND_TEXT);
    ReleasePageBlocks(&blocks);
  }
}

TEST(SegmentPage, SkippedSeparatorsChangeNothing) {
  // Separator rows count up from the bottom: 400 - 1 - 45 = 354 is row 45 from the top, within the
  // blank rows 42 to 49.
  testing::OwnedBitmap page = TextAndBar(1);
  // Across the gaps between the lines, but skipped.
  std::vector<Separator> separators = {Separator{0, 400 - 1 - 45, 200, 400 - 1 - 45, {}, 1, 0},
                                       Separator{0, 400 - 1 - 65, 200, 400 - 1 - 65, {}, 1, 0}};
  // The list points into the vector, so later changes to the skip fields show through it.
  const SeparatorList list{2, separators.data()};
  PageBlockList blocks{};
  ASSERT_EQ(SegmentPage(page.get(), &list, 0, &blocks), 0);
  EXPECT_EQ(BlockBoxes(blocks), (std::vector<Box>{{180, 184, 20, 379}, {10, 146, 30, 81}}));
  ReleasePageBlocks(&blocks);

  // Not skipped, they keep the three lines apart.
  separators[0].skip = separators[1].skip = 0;
  ASSERT_EQ(SegmentPage(page.get(), &list, 0, &blocks), 0);
  EXPECT_EQ(BlockBoxes(blocks),
            (std::vector<Box>{
                {180, 184, 20, 379}, {10, 146, 30, 41}, {10, 146, 50, 61}, {10, 146, 70, 81}}));
  ReleasePageBlocks(&blocks);
}

TEST(SegmentPage, PagesWithoutTextGiveAnEmptyList) {
  const testing::OwnedBitmap blank = testing::BlankBitmap(64, 40, 1);
  const testing::OwnedBitmap specks = testing::DrawBitmap({"#...#", ".....", "..##."}, 0);
  for (const testing::OwnedBitmap* page : {&blank, &specks}) {
    // The count starts at a stale 5, so a return that left the list untouched would fail.
    PageBlockList blocks{5, nullptr};
    EXPECT_EQ(SegmentPage(page->get(), nullptr, 0, &blocks), 0);
    EXPECT_EQ(blocks.count, 0);
    EXPECT_EQ(blocks.items, nullptr);
  }
}

}  // namespace
}  // namespace orvalo
