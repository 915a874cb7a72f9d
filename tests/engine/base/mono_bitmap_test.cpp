/*
 * Checks the 1-bit bitmap record: making, copying and releasing it, painting runs of pixels and
 * cutting out rectangles. Pixels are packed eight to a byte, the leftmost in the highest bit. The
 * stride is signed: row y lies at row0 + y * stride, so with a negative stride row 0 is the last
 * one in the buffer. Bitmaps made here own their buffer and are released at the end of each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/mono_bitmap.h"
#include "bitmap_fixture.h"

namespace orvalo {
namespace {

// Polarity 1 means a background of one bits, polarity 0 of zero bits. The padding is filled too:
// each 10-pixel row takes 4 bytes, and all 8 bytes are checked.
TEST(CreateMonoBitmap, FillsTheBufferWithBackground) {
  for (int32_t polarity : {0, 1}) {
    MonoBitmap bitmap{};
    ASSERT_EQ(CreateMonoBitmap(2, 10, 4, polarity, &bitmap), 0);
    for (int32_t i = 0; i < bitmap.byte_size; ++i) {
      EXPECT_EQ(bitmap.buffer[i], polarity == 1 ? 0xFF : 0x00);
    }
    ReleaseMonoBitmap(&bitmap);
  }
}

// Three rows of 12 bytes make 36; row y starts at byte (2 - y) * 12.
TEST(CreateMonoBitmap, NegativeStrideStoresRowsLastToFirst) {
  MonoBitmap bitmap{};
  ASSERT_EQ(CreateMonoBitmap(3, 20, -12, 0, &bitmap), 0);
  EXPECT_EQ(bitmap.byte_size, 36);
  EXPECT_EQ(bitmap.bottom_up, 1);
  EXPECT_EQ(RowAt(bitmap, 0) - bitmap.buffer, 24);
  EXPECT_EQ(RowAt(bitmap, 1) - bitmap.buffer, 12);
  EXPECT_EQ(RowAt(bitmap, 2) - bitmap.buffer, 0);
  ReleaseMonoBitmap(&bitmap);
}

// 70000 rows of 70000 bytes need 4,900,000,000 bytes, which would wrap to 605,032,704 in 32 bits.
// The width is set to 5 beforehand to show that the failing call clears the record.
TEST(CreateMonoBitmap, ASizeBeyond32BitsFailsAndLeavesTheRecordEmpty) {
  MonoBitmap bitmap{};
  bitmap.width = 5;
  EXPECT_EQ(CreateMonoBitmap(70000, 70000 * 4, 70000, 0, &bitmap), 1);
  EXPECT_EQ(bitmap.buffer, nullptr);
  EXPECT_EQ(bitmap.width, 0);
}

TEST(ReleaseMonoBitmap, ZeroesEveryFieldAndMayRunTwice) {
  MonoBitmap bitmap{};
  ASSERT_EQ(CreateMonoBitmap(4, 9, 4, 1, &bitmap), 0);
  ReleaseMonoBitmap(&bitmap);
  ReleaseMonoBitmap(&bitmap);
  ReleaseMonoBitmap(nullptr);
  const MonoBitmap empty{};
  EXPECT_EQ(std::memcmp(&bitmap, &empty, sizeof(MonoBitmap)), 0);
}

TEST(CopyMonoBitmap, CopiesGeometryAndEveryByte) {
  MonoBitmap source{};
  ASSERT_EQ(CreateMonoBitmap(3, 12, -4, 1, &source), 0);
  // 37 is odd, so all 12 bytes differ and a misplaced one shows up.
  for (int32_t i = 0; i < source.byte_size; ++i) source.buffer[i] = static_cast<uint8_t>(i * 37);
  MonoBitmap copy{};
  ASSERT_EQ(CopyMonoBitmap(&source, &copy), 0);
  EXPECT_EQ(copy.stride, -4);
  EXPECT_EQ(copy.bottom_up, 1);
  EXPECT_EQ(copy.polarity, 1);
  EXPECT_EQ(std::vector<uint8_t>(copy.buffer, copy.buffer + copy.byte_size),
            std::vector<uint8_t>(source.buffer, source.buffer + source.byte_size));
  ReleaseMonoBitmap(&source);
  ReleaseMonoBitmap(&copy);
}

// The run includes x_start but not x_end: 3 to 13 paints pixels 3 to 12, which are the low five
// bits of byte 0 (0x1F) and the high five of byte 1 (0xF8).
struct FillCase {
  int32_t x_start, x_end;
  std::vector<uint8_t> expected;  // on a row of zero bytes, value 1
};

TEST(FillRun, PaintsRunsAByteAtATimeWithEitherValue) {
  const std::vector<FillCase> cases = {
      {3, 13, {0x1F, 0xF8, 0x00}},
      {2, 5, {0x38, 0x00, 0x00}},
      {8, 16, {0x00, 0xFF, 0x00}},
      {0, 24, {0xFF, 0xFF, 0xFF}},
      {7, 9, {0x01, 0x80, 0x00}},
      {5, 5, {0x00, 0x00, 0x00}},
  };
  for (const FillCase& c : cases) {
    std::vector<uint8_t> ones(3, 0x00);
    FillRun(ones.data(), 3, c.x_start, c.x_end, 0, 1);
    EXPECT_EQ(ones, c.expected) << c.x_start << "-" << c.x_end;
    std::vector<uint8_t> zeros(3, 0xFF);
    FillRun(zeros.data(), 3, c.x_start, c.x_end, 0, 0);
    // Clearing the same run in a row of ones must give the complement. The cast drops the upper
    // bits that ~ gains by promotion to int.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(zeros[k], static_cast<uint8_t>(~c.expected[k]));
  }
}

// Row 0 starts at byte 4, so with stride -4 row 1 covers bytes 0 to 3.
TEST(FillRun, TouchesOnlyItsOwnRow) {
  std::vector<uint8_t> rows(8, 0x00);
  FillRun(rows.data() + 4, -4, 0, 32, 1, 1);  // row 1 of a bottom-up pair
  EXPECT_EQ(rows, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(CopyBitmapRect, ShiftsAnUnalignedRectangleToPixelZero) {
  MonoBitmap source{};
  ASSERT_EQ(CreateMonoBitmap(1, 24, 4, 0, &source), 0);
  source.buffer[0] = 0xAB;
  source.buffer[1] = 0xCD;
  source.buffer[2] = 0xEF;
  MonoBitmap cut{};
  // From bit 3 on, 0xABCDEF reads 01011110 01101111, that is 0x5E and 0x6F.
  ASSERT_EQ(CopyBitmapRect(&source, &cut, 3, 0, 10, 1), 0);
  EXPECT_EQ(cut.stride, 4);
  EXPECT_EQ(cut.buffer[0], 0x5E);
  EXPECT_EQ(cut.buffer[1] & 0xC0, 0x6F & 0xC0);  // only the first 10 bits are defined

  MonoBitmap aligned{};
  ASSERT_EQ(CopyBitmapRect(&source, &aligned, 8, 0, 16, 1), 0);
  EXPECT_EQ(aligned.buffer[0], 0xCD);
  EXPECT_EQ(aligned.buffer[1], 0xEF);
  ReleaseMonoBitmap(&source);
  ReleaseMonoBitmap(&cut);
  ReleaseMonoBitmap(&aligned);
}

TEST(CopyBitmapRect, NeverReadsPastTheSourceBuffer) {
  // Rows exactly 2 bytes apart: the shifted copy of the last row would want a
  // third byte; it must count as 0 instead of being read.
  MonoBitmap source{};
  ASSERT_EQ(CreateMonoBitmap(2, 16, 2, 0, &source), 0);
  // Row 1 is bytes 2 and 3. Starting at bit 3, the second output byte takes the last five bits of
  // byte 3, hence the mask 0xF8; its other three would come from beyond the buffer.
  source.buffer[2] = 0xFF;
  source.buffer[3] = 0xFF;
  MonoBitmap cut{};
  ASSERT_EQ(CopyBitmapRect(&source, &cut, 3, 1, 13, 1), 0);
  EXPECT_EQ(cut.buffer[0], 0xFF);
  EXPECT_EQ(cut.buffer[1] & 0xF8, 0xF8);
  ReleaseMonoBitmap(&source);
  ReleaseMonoBitmap(&cut);
}

TEST(CopyBitmapRect, KeepsTheSourceRowOrderAndPolarity) {
  testing::OwnedBitmap page = testing::DrawBitmap({"........", "..##....", "...#...."}, 1);
  MonoBitmap flipped{};
  ASSERT_EQ(CreateMonoBitmap(3, 8, -4, 1, &flipped), 0);
  // Copied by row number, since the two bitmaps may store their rows in different orders.
  for (int32_t y = 0; y < 3; ++y) std::memcpy(flipped.row0 + y * flipped.stride, RowAt(*page.get(), y), 4);
  MonoBitmap cut{};
  ASSERT_EQ(CopyBitmapRect(&flipped, &cut, 2, 1, 2, 2), 0);
  EXPECT_EQ(cut.stride, -4);
  EXPECT_EQ(cut.polarity, 1);
  EXPECT_EQ(testing::BitmapRows(cut), (std::vector<std::string>{"##", ".#"}));
  ReleaseMonoBitmap(&flipped);
  ReleaseMonoBitmap(&cut);
}

}  // namespace
}  // namespace orvalo
