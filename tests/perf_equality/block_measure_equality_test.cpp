// The block measurement with lists made afresh for each pass and columns read
// a byte column at a time, against the literal measurement that keeps every
// list: all 24 features equal to the last bit, so the sums are added in the
// same order.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "equality_fixture.h"
#include "literal_stages.h"

namespace orvalo {
namespace {

void ExpectSameFeatures(const MonoBitmap& block, const std::string& what) {
  BlockFeatures fast{};
  BlockFeatures literal{};
  ASSERT_EQ(MeasureBlock(&block, &fast), 0) << what;
  ASSERT_EQ(literal::MeasureBlock(&block, &literal), 0) << what;
  const double* a = &fast.row_ink_mean;
  const double* b = &literal.row_ink_mean;
  for (size_t k = 0; k < sizeof(BlockFeatures) / sizeof(double); ++k) {
    EXPECT_EQ(std::memcmp(a + k, b + k, sizeof(double)), 0)
        << what << ", feature " << k + 1 << ": " << a[k] << " against " << b[k];
  }
}

TEST(MeasureBlockEquality, MeasuresEveryPaintedBlockOfTheRealPagesAsTheLiteralForm) {
  for (const testing::RealPage& page : testing::RealPages()) {
    const std::vector<testing::OwnedBitmap> blocks = testing::PaintedBlocks(*page.bitmap.get());
    ASSERT_FALSE(blocks.empty()) << page.name;
    for (size_t k = 0; k < blocks.size(); ++k) {
      ExpectSameFeatures(*blocks[k].get(), page.name + ", block " + std::to_string(k));
    }
  }
}

// Lines, slivers and blocks from blank to solid, both polarities, strides
// of whole words and of the block bitmaps' odd byte counts.
TEST(MeasureBlockEquality, MeasuresRandomBlocksAsTheLiteralForm) {
  std::mt19937 random(17);
  const std::vector<std::pair<int32_t, int32_t>> sizes = {
      {1, 1}, {1, 40}, {40, 1}, {7, 9}, {8, 8}, {9, 33}, {64, 3}, {65, 65}, {200, 37}, {333, 120}};
  for (const auto& [width, height] : sizes) {
    for (double density : {0.0, 0.1, 0.5, 0.9, 1.0}) {
      for (int32_t polarity : {0, 1}) {
        const int32_t stride = polarity == 1 ? (width + 31) / 8
                                             : static_cast<int32_t>(WordAlignedStride(width));
        const testing::OwnedBitmap block = testing::RandomBitmap(
            random, width, height, stride, polarity, density, 1 + width % 6);
        ExpectSameFeatures(*block.get(), std::to_string(width) + "x" + std::to_string(height) +
                                             ", density " + std::to_string(density) +
                                             ", polarity " + std::to_string(polarity));
      }
    }
  }
}

}  // namespace
}  // namespace orvalo
