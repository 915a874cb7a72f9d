/*
 * Checks how a bitmap becomes a table of ink runs per row, and what is left behind when that
 * fails. The tests share one fixture table, which starts zeroed, is filled by the build call and
 * is released after the test. Failed builds must leave the table empty, because the same table is
 * passed in again on the next turn of a loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/allocation.h"
#include "bitmap_fixture.h"
#include "components/run_table.h"

namespace orvalo {
namespace {

using testing::DrawBitmap;

class RunTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs even when an ASSERT ends a test early, so neither a pending allocation failure nor a
    // filled table is carried over.
    SetAllocationFailureAfter(-1);
    FreeRunTable(&table_);
  }
  RunTable table_{};
};

TEST_F(RunTableTest, KeepsTheRunsOfEveryRow) {
  testing::OwnedBitmap bitmap = DrawBitmap({"##..##", "......", ".####."}, 1);
  int32_t total = -1;
  ASSERT_EQ(BuildRunTable(bitmap->height, bitmap->width, bitmap->stride, bitmap->polarity,
                          bitmap->row0, &table_, &total),
            0);
  EXPECT_EQ(total, 3);
  ASSERT_EQ(table_.row_count, 3);
  ASSERT_EQ(table_.rows[0].run_count, 2);
  EXPECT_EQ(table_.rows[0].runs[1].start, 4);
  // The end is exclusive: the run covers pixels 4 and 5.
  EXPECT_EQ(table_.rows[0].runs[1].end, 6);
  EXPECT_EQ(table_.rows[1].run_count, 0);
  EXPECT_EQ(table_.rows[1].runs, nullptr);
  EXPECT_EQ(table_.rows[2].runs[0].start, 1);
  EXPECT_EQ(table_.rows[2].runs[0].component, 0);
}

TEST_F(RunTableTest, APageOfMoreRunsThanTheLimitIsRefusedBeforeAnythingIsStored) {
  struct Case {
    int32_t width, height;
  };
  // Every other pixel ink: one row one run past the limit, and rows that
  // pass it together.
  const int32_t limit = static_cast<int32_t>(PAGE_RUN_LIMIT);
  // The first page has limit + 1 runs in its single row. In the second, each row of 16384 pixels
  // holds 8192 runs, below the limit for any one row count of limit / 8192 + 1 to matter only
  // through the sum.
  for (const Case& c : std::vector<Case>{{2 * limit + 2, 1}, {16384, limit / 8192 + 1}}) {
    // Rows are padded to whole groups of 4 bytes: 33 pixels take 8 bytes.
    const int32_t stride = (c.width + 31) / 32 * 4;
    std::vector<uint8_t> page(static_cast<size_t>(stride) * c.height, 0x55);
    int32_t total = -1;
    EXPECT_EQ(BuildRunTable(c.height, c.width, stride, 1, page.data(), &table_, &total), 1)
        << c.width << "x" << c.height;
    EXPECT_EQ(total, 0);
    EXPECT_EQ(table_.rows, nullptr);
  }
}

TEST_F(RunTableTest, MissingTableOrBitmapIsStatus3) {
  int32_t total = 0;
  EXPECT_EQ(BuildRunTable(1, 8, 4, 0, nullptr, &table_, &total), 3);
  uint8_t row[4] = {};
  EXPECT_EQ(BuildRunTable(1, 8, 4, 0, row, nullptr, &total), 3);
}

TEST_F(RunTableTest, RunningOutOfMemoryLeavesTheTableEmpty) {
  testing::OwnedBitmap bitmap = DrawBitmap({"#.#", "...", ".#."});
  // Makes the first, second, third and fourth allocation fail in turn, so cleanup is tried from
  // each depth of a partly built table. The bitmap is drawn beforehand and is not affected.
  for (int successes = 0; successes < 4; ++successes) {
    SetAllocationFailureAfter(successes);
    int32_t total = 0;
    const int32_t status = BuildRunTable(bitmap->height, bitmap->width, bitmap->stride,
                                         bitmap->polarity, bitmap->row0, &table_, &total);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(status, 1) << successes;
    EXPECT_EQ(table_.row_count, 0);
    EXPECT_EQ(table_.rows, nullptr);
  }
}

TEST_F(RunTableTest, FreeingAnEmptyTableTwiceIsHarmless) {
  FreeRunTable(&table_);
  FreeRunTable(&table_);
  EXPECT_EQ(table_.row_count, 0);
}

}  // namespace
}  // namespace orvalo
