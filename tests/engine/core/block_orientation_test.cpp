/*
 * Checks how a block of page is judged to be portrait, landscape or undecided. Ink is counted
 * along rows and along columns, each profile is reduced to a roughness, and the ratio of row to
 * column roughness gives the verdict. The tests take these steps one by one, then the whole path
 * on drawn blocks, and last the cutting of a block out of a page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/allocation.h"
#include "bitmap_fixture.h"
#include "core/block_orientation.h"

namespace orvalo {
namespace {

using testing::DrawBitmap;

int32_t VerdictOf(const std::vector<std::string>& rows, int32_t polarity = 0) {
  testing::OwnedBitmap block = DrawBitmap(rows, polarity);
  int32_t verdict = -1;
  // EXPECT rather than ASSERT, since ASSERT may only be used in functions returning void.
  EXPECT_EQ(BlockVerdict(block.get(), &verdict), 0);
  return verdict;
}

TEST(ProfileRoughness, IsTheMeanSizeOfTheStepsTaken) {
  struct Case {
    std::vector<int32_t> values;
    double roughness;
  };
  // Steps of zero are not counted and the mean drops its fraction: 3, 3, 7, 1 has steps 4 and 6,
  // giving 5, while 0, 3, 1 has 3 and 2, giving 2.
  const std::vector<Case> cases = {
      {{3, 3, 7, 1}, 5}, {{0, 3, 1}, 2}, {{1, 2}, 1}, {{5}, 0}, {{4, 4, 4}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileRoughness(c.values.data(), static_cast<int32_t>(c.values.size())),
              c.roughness);
  }
}

TEST(VerdictOfRatio, SplitsAt99HundredthsAndAtOne) {
  // Both bounds, 0.99 and 1, still count as undecided.
  EXPECT_EQ(VerdictOfRatio(99.0 / 100.0), ORIENT_UNDECIDED);
  EXPECT_EQ(VerdictOfRatio(98.0 / 99.0), ORIENT_LANDSCAPE);
  EXPECT_EQ(VerdictOfRatio(100.0 / 100.0), ORIENT_UNDECIDED);
  EXPECT_EQ(VerdictOfRatio(101.0 / 100.0), ORIENT_PORTRAIT);
  EXPECT_EQ(VerdictOfRatio(0.0), ORIENT_LANDSCAPE);
}

TEST(BlockVerdict, BarsAcrossTheRowsAreUndecidedAndDownTheColumnsLandscape) {
  for (int32_t polarity : {0, 1}) {
    // Rows [4, 0, 4, 0] against flat columns: the ratio cannot be formed.
    EXPECT_EQ(VerdictOf({"####", "....", "####", "...."}, polarity), ORIENT_UNDECIDED);
    // Every row holds 2, so row roughness is 0; the columns 4, 0, 4, 0 have 4, and 0 / 4 is
    // landscape.
    EXPECT_EQ(VerdictOf({"#.#.", "#.#.", "#.#.", "#.#."}, polarity), ORIENT_LANDSCAPE);
    // Rows jump by 4, columns by 1: text lines across the rows.
    EXPECT_EQ(VerdictOf({"####", "....", "###.", "...."}, polarity), ORIENT_PORTRAIT);
  }
}

TEST(BlockVerdict, DegenerateBlocks) {
  EXPECT_EQ(VerdictOf({"#", ".", "#", "#"}), ORIENT_UNDECIDED);        // one column
  // A single row has no steps, so its roughness is 0 against 1 for the columns.
  EXPECT_EQ(VerdictOf({"##..#.#"}), ORIENT_LANDSCAPE);                 // one row
  EXPECT_EQ(VerdictOf({"....", "....", "...."}), ORIENT_UNDECIDED);    // no ink
}

TEST(TestBlockOrientation, CutsTheBlockOutOfThePageAtAnyOffset) {
  testing::OwnedBitmap page = DrawBitmap({
      "############",
      "###.#.#.####",
      "###.#.#.####",
      "###.#.#.####",
      "############",
  });
  int32_t verdict = -1;
  // Only the vertical bars inside columns 3 to 7 of rows 1 to 3 are judged.
  EXPECT_EQ(TestBlockOrientation(page.get(), 3, 1, 5, 3, &verdict), 0);
  // The cut columns hold 0, 3, 0, 3, 0 and each row holds 2, so the ratio is 0.
  EXPECT_EQ(verdict, ORIENT_LANDSCAPE);
}

TEST(TestBlockOrientation, RunningOutOfMemoryIsUndecided) {
  testing::OwnedBitmap page = DrawBitmap({"#.#.", "#.#.", "#.#."});
  // Each turn lets one more allocation succeed, until the call gets through and gives the real
  // verdict.
  for (int successes = 0; successes < 6; ++successes) {
    SetAllocationFailureAfter(successes);
    int32_t verdict = -1;
    const int32_t status = TestBlockOrientation(page.get(), 0, 0, 4, 3, &verdict);
    SetAllocationFailureAfter(-1);
    if (status == 0) {
      EXPECT_EQ(verdict, ORIENT_LANDSCAPE);
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(verdict, ORIENT_UNDECIDED);
  }
}

}  // namespace
}  // namespace orvalo
