// Rows read a word at a time against the literal byte-table row reader, and
// columns read as rows of the transposed bits against the pixel-wise column
// reader.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/transposed_bits.h"
#include "components/transitions.h"
#include "equality_fixture.h"
#include "literal_stages.h"

namespace orvalo {
namespace {

std::vector<int32_t> FastRow(const uint8_t* row, int32_t width, int32_t polarity) {
  std::vector<int32_t> list(static_cast<size_t>(TransitionListCapacity(width)));
  list.resize(static_cast<size_t>(RowTransitions(row, width, polarity, list.data())));
  return list;
}

std::vector<int32_t> LiteralRow(const uint8_t* row, int32_t width, int32_t polarity) {
  std::vector<int32_t> list(static_cast<size_t>(TransitionListCapacity(width)));
  list.resize(static_cast<size_t>(literal::RowTransitions(row, width, polarity, list.data())));
  return list;
}

// Every column of the bitmap read as a row of its transposed bits, bit for
// bit and as a transition list, against the pixel-wise column reader.
void ExpectSameColumns(const MonoBitmap& bitmap, const std::string& what) {
  TransposedBits columns;
  ASSERT_EQ(TransposeBits(bitmap.row0, bitmap.stride, bitmap.width, bitmap.height, &columns), 0);
  std::vector<int32_t> literal(static_cast<size_t>(TransitionListCapacity(bitmap.height)));
  for (int32_t x = 0; x < bitmap.width; ++x) {
    const uint8_t* row = columns.Row(x);
    for (int32_t y = 0; y < bitmap.height; ++y) {
      const int bit = (RowAt(bitmap, y)[x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ((row[y / 8] >> (7 - y % 8)) & 1, bit) << what << ", pixel " << x << ", " << y;
    }
    const int32_t n = ColumnTransitions(bitmap.row0, literal.data(), bitmap.stride, bitmap.height,
                                        x, bitmap.polarity);
    literal.resize(static_cast<size_t>(n));
    ASSERT_EQ(FastRow(row, bitmap.height, bitmap.polarity), literal) << what << ", column " << x;
    literal.resize(static_cast<size_t>(TransitionListCapacity(bitmap.height)));
  }
}

TEST(RowTransitionsEquality, ReadsEveryRowOfTheRealPagesAsTheByteTable) {
  for (const testing::RealPage& page : testing::RealPages()) {
    const MonoBitmap& bitmap = *page.bitmap.get();
    for (int32_t y = 0; y < bitmap.height; ++y) {
      ASSERT_EQ(FastRow(RowAt(bitmap, y), bitmap.width, bitmap.polarity),
                LiteralRow(RowAt(bitmap, y), bitmap.width, bitmap.polarity))
          << page.name << ", row " << y;
    }
  }
}

// Widths around every word and byte boundary, sparse to solid ink, both
// polarities, random bits beyond the width.
TEST(RowTransitionsEquality, ReadsRandomRowsAsTheByteTable) {
  std::mt19937 random(11);
  for (int32_t width = 1; width <= 300; ++width) {
    for (double density : {0.0, 0.02, 0.5, 0.98, 1.0}) {
      const int32_t polarity = width % 2;
      const testing::OwnedBitmap row = testing::RandomBitmap(
          random, width, 1, static_cast<int32_t>(WordAlignedStride(width)), polarity, density,
          1 + width % 9);
      ASSERT_EQ(FastRow(row->row0, width, polarity), LiteralRow(row->row0, width, polarity))
          << "width " << width << ", density " << density;
    }
  }
}

TEST(TransposedBitsEquality, ReadsEveryColumnAsThePixelColumnReader) {
  std::mt19937 random(13);
  for (int trial = 0; trial < 60; ++trial) {
    const int32_t width = std::uniform_int_distribution<int32_t>(1, 70)(random);
    const int32_t height = std::uniform_int_distribution<int32_t>(1, 120)(random);
    const int32_t stride =
        static_cast<int32_t>(WordAlignedStride(width)) * (trial % 2 == 0 ? 1 : -1);
    const testing::OwnedBitmap bitmap = testing::RandomBitmap(
        random, width, height, stride, trial % 3 == 0 ? 1 : 0, 0.05 * (trial % 20), 1 + trial % 4);
    ExpectSameColumns(*bitmap.get(), "random " + std::to_string(trial));
  }
  const testing::RealPage& page = testing::RealPages().front();
  ExpectSameColumns(*page.bitmap.get(), page.name);
}

}  // namespace
}  // namespace orvalo
