/*
 * Checks how a page's orientation is voted on and how the page is then turned or copied. VoteTest
 * paints patches side by side on one page and describes each as a block; Vote hands the blocks to
 * VotePageOrientation and gets back a landscape flag and the index of the deciding block. The
 * later tests do without the fixture: TurnOrCopyPage receives the decision as a flag, while
 * CorrectPageOrientation goes from page to result in one call, also with allocations made to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/allocation.h"
#include "bitmap_fixture.h"
#include "core/block_orientation.h"
#include "core/page_decision.h"

namespace orvalo {
namespace {

constexpr int32_t kColumnWidth = 20;
constexpr int32_t kGap = 4;

// A page of side-by-side 20-pixel-wide patches, each with a known verdict:
// vertical bars (landscape), horizontal bars of two lengths (portrait), or
// nothing (undecided).
enum class Patch { Landscape, Portrait, Blank };

// All patches of a test share one page, so each AddPatch call moves on by 24 columns. The 200 x 50
// page has room for eight patches of up to 50 rows.
class VoteTest : public ::testing::Test {
 protected:
  VoteTest() : page_(testing::BlankBitmap(200, 50)) {}

  PageBlock AddPatch(Patch patch, int32_t height, int32_t kind = BLOCK_KIND_TEXT) {
    const int32_t left = next_left_;
    next_left_ += kColumnWidth + kGap;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < kColumnWidth; ++x) {
        // Landscape ink fills every other column. Portrait ink fills every other row, in turn 20
        // and 19 pixels long: rows 0, 4 and 8 in full, rows 2, 6 and 10 without the last column.
        const bool ink = patch == Patch::Landscape  ? x % 2 == 0
                         : patch == Patch::Portrait ? y % 2 == 0 && (y % 4 == 0 || x < kColumnWidth - 1)
                                                    : false;
        if (ink) testing::SetInk(page_.get(), left + x, y);
      }
    }
    // The right edge is exclusive and the bottom inclusive: a first patch of height 40 has right
    // 20 and bottom 39, an area of 20 x 40 = 800.
    return PageBlock{left, 0, left + kColumnWidth, height - 1, 0, nullptr, kind};
  }

  bool Vote(std::vector<PageBlock> blocks, int32_t* deciding = nullptr) {
    PageBlockList list{static_cast<int32_t>(blocks.size()), blocks.data()};
    // The tests expect -1 when no block decides, so starting from -2 shows up a vote that leaves
    // the index unwritten.
    int32_t decided = -2;
    const bool landscape = VotePageOrientation(page_.get(), &list, &decided);
    if (deciding != nullptr) *deciding = decided;
    return landscape;
  }

  testing::OwnedBitmap page_;
  int32_t next_left_ = 0;
};

TEST_F(VoteTest, PatchesGiveTheirVerdicts) {
  const PageBlock landscape = AddPatch(Patch::Landscape, 40);
  const PageBlock portrait = AddPatch(Patch::Portrait, 40);
  const PageBlock blank = AddPatch(Patch::Blank, 40);
  for (auto [block, expected] : std::vector<std::pair<PageBlock, int32_t>>{
           {landscape, ORIENT_LANDSCAPE}, {portrait, ORIENT_PORTRAIT}, {blank, ORIENT_UNDECIDED}}) {
    int32_t verdict = -1;
    TestBlockOrientation(page_.get(), block.left, block.top, block.right - block.left,
                         block.bottom - block.top + 1, &verdict);
    EXPECT_EQ(verdict, expected);
  }
}

TEST_F(VoteTest, TheLargestTextBlockDecides) {
  const PageBlock small_landscape = AddPatch(Patch::Landscape, 25);  // area 500
  const PageBlock large_blank = AddPatch(Patch::Blank, 40);          // area 800
  int32_t deciding = -1;
  // The blank block decides by its size, and its undecided verdict counts as not landscape. The
  // vote does not fall back to the smaller block.
  EXPECT_FALSE(Vote({small_landscape, large_blank}, &deciding));
  EXPECT_EQ(deciding, 1);
  EXPECT_TRUE(Vote({small_landscape}));
}

TEST_F(VoteTest, OfEqualAreasTheFirstDecides) {
  const PageBlock portrait = AddPatch(Patch::Portrait, 40);
  const PageBlock landscape = AddPatch(Patch::Landscape, 40);
  // Both areas are 800, so only the list order can flip the answer.
  EXPECT_FALSE(Vote({portrait, landscape}));
  EXPECT_TRUE(Vote({landscape, portrait}));
}

TEST_F(VoteTest, OtherKindsAndEmptyBlocksNeverDecide) {
  const PageBlock landscape = AddPatch(Patch::Landscape, 10);
  const PageBlock other = AddPatch(Patch::Portrait, 40, BLOCK_KIND_OTHER);
  PageBlock no_width = AddPatch(Patch::Portrait, 40);
  // With right equal to left the area is 0. The landscape patch then decides with just 20 x 10 =
  // 200, against 800 for the block of the other kind.
  no_width.right = no_width.left;
  int32_t deciding = -1;
  EXPECT_TRUE(Vote({other, no_width, landscape}, &deciding));
  EXPECT_EQ(deciding, 2);
  EXPECT_FALSE(Vote({other, no_width}, &deciding));
  EXPECT_EQ(deciding, -1);
}

TEST(TurnOrCopyPage, ALandscapePageIsTurnedOnePixelLargerEachWay) {
  for (int32_t polarity : {0, 1}) {
    testing::OwnedBitmap page = testing::BlankBitmap(7, 5, polarity);
    // The corner pixel shows the direction of the turn: source (0, 0) must land in the last row of
    // the 6 x 8 result, at (0, 7).
    testing::SetInk(page.get(), 0, 0);
    MonoBitmap result{};
    ASSERT_EQ(TurnOrCopyPage(page.get(), true, &result), 0);
    EXPECT_EQ(result.width, 6);
    EXPECT_EQ(result.height, 8);
    EXPECT_EQ(result.stride, 4);
    EXPECT_EQ(result.polarity, polarity);
    EXPECT_TRUE(testing::IsInk(result, 0, 7));
    ReleaseMonoBitmap(&result);
  }
}

TEST(TurnOrCopyPage, AnyOtherPageIsCopiedByteForByte) {
  testing::OwnedBitmap page = testing::BlankBitmap(13, 4, 1);
  // The pattern also fills the unused bits after each row's 13 pixels, so the comparison covers
  // padding as well as pixels.
  for (int32_t i = 0; i < page->byte_size; ++i) page->buffer[i] = static_cast<uint8_t>(i * 29);
  MonoBitmap result{};
  ASSERT_EQ(TurnOrCopyPage(page.get(), false, &result), 0);
  EXPECT_EQ(result.width, 13);
  EXPECT_EQ(result.stride, page->stride);
  EXPECT_EQ(std::memcmp(result.buffer, page->buffer, static_cast<size_t>(page->byte_size)), 0);
  ReleaseMonoBitmap(&result);
}

TEST(CorrectPageOrientation, ABlankPageComesBackAsAnExactCopy) {
  // Polarity 1 stores paper as set bits, so a result buffer left at zero would not match.
  testing::OwnedBitmap page = testing::BlankBitmap(50, 30, 1);
  MonoBitmap result{};
  ASSERT_EQ(CorrectPageOrientation(page.get(), &result, nullptr), 0);
  EXPECT_EQ(result.width, 50);
  EXPECT_EQ(result.height, 30);
  EXPECT_EQ(std::memcmp(result.buffer, page->buffer, static_cast<size_t>(page->byte_size)), 0);
  ReleaseMonoBitmap(&result);
}

TEST(CorrectPageOrientation, RunningOutOfMemoryLeavesTheResultEmpty) {
  testing::OwnedBitmap page = testing::DrawBitmap(
      {"..........", ".########.", "..........", ".########.", "..........", ".########."});
  const MonoBitmap empty{};
  // Each round lets one more allocation succeed, which moves the failure step by step through the
  // run until a round ends with status 0. The bound of 10000 stops the loop if that does not
  // happen.
  for (int successes = 0;; ++successes) {
    ASSERT_LT(successes, 10000);
    MonoBitmap result{};
    SetAllocationFailureAfter(successes);
    const int32_t status = CorrectPageOrientation(page.get(), &result, nullptr);
    // Failures are switched off before the checks and the release, so only the call under test
    // meets them.
    SetAllocationFailureAfter(-1);
    if (status == 0) {
      ReleaseMonoBitmap(&result);
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::memcmp(&result, &empty, sizeof(MonoBitmap)), 0) << successes;
  }
}

}  // namespace
}  // namespace orvalo
