// The block measurement with lists made afresh for each pass and columns read
// a byte column at a time, against the literal measurement that keeps every
// list: all 24 features equal to the last bit, so the sums are added in the
// same order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "equality_fixture.h"
#include "core/block_orientation.h"
#include "layout/deviation_sum.h"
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

void ExpectSameProfiles(const MonoBitmap& block, const std::string& what) {
  int32_t* rows = nullptr;
  int32_t* columns = nullptr;
  int32_t* literal_rows = nullptr;
  int32_t* literal_columns = nullptr;
  ASSERT_EQ(ProjectionProfiles(&block, &rows, &columns), 0) << what;
  ASSERT_EQ(literal::ProjectionProfiles(&block, &literal_rows, &literal_columns), 0) << what;
  EXPECT_EQ(std::vector<int32_t>(rows, rows + block.height),
            std::vector<int32_t>(literal_rows, literal_rows + block.height))
      << what;
  EXPECT_EQ(std::vector<int32_t>(columns, columns + block.width),
            std::vector<int32_t>(literal_columns, literal_columns + block.width))
      << what;
  for (int32_t* profile : {rows, columns, literal_rows, literal_columns}) ReleaseMemory(profile);
}

// The orientation test's profiles of every text-sized cut-out the pages
// give (their painted blocks, read as cut-outs are) and of random blocks.
TEST(ProjectionProfilesEquality, CountsAsTheRunTableDoes) {
  for (const testing::RealPage& page : testing::RealPages()) {
    const std::vector<testing::OwnedBitmap> blocks = testing::PaintedBlocks(*page.bitmap.get());
    for (size_t k = 0; k < blocks.size(); ++k) {
      ExpectSameProfiles(*blocks[k].get(), page.name + ", block " + std::to_string(k));
    }
  }
  std::mt19937 random(29);
  for (int32_t width : {1, 7, 8, 31, 64, 65, 300}) {
    for (double density : {0.0, 0.3, 1.0}) {
      const testing::OwnedBitmap block = testing::RandomBitmap(
          random, width, 1 + width % 50, static_cast<int32_t>(WordAlignedStride(width)),
          width % 2, density, 1 + width % 4);
      ExpectSameProfiles(*block.get(), "random " + std::to_string(width));
    }
  }
}

// A block so busy that its lists outgrow the store the measurement keeps
// them in: the later passes make them again.
TEST(MeasureBlockEquality, MeasuresABlockTooBusyToKeepItsListsAsTheLiteralForm) {
  std::mt19937 random(37);
  const testing::OwnedBitmap block = testing::RandomBitmap(random, 1600, 1500, 204, 1, 0.5, 1);
  ExpectSameFeatures(*block.get(), "busy 1600x1500");
}

// Adds `runs` random runs of up to `longest` pixels from `lowest` on to both
// sums, comparing after every run.
void ExpectSameDeviationSums(double centre, int32_t width, int32_t lowest, int32_t longest,
                             int runs, std::mt19937& random) {
  DeviationSum sum(centre, width);
  ASSERT_EQ(sum.Start(), 0);
  double literal = 0.0;
  std::uniform_int_distribution<int32_t> start(lowest, width - 1), length(1, longest);
  for (int run = 0; run < runs; ++run) {
    const int32_t s = start(random);
    const int32_t e = std::min(width, s + length(random));
    sum.AddRun(s, e);
    for (int32_t x = s; x < e; ++x) literal += std::fabs(x - centre);
    const double value = sum.Value();
    ASSERT_EQ(std::memcmp(&value, &literal, sizeof(double)), 0)
        << "centre " << centre << ", run " << run << ": " << value << " against " << literal;
  }
}

// Long runs carry the sum across dozens of binades, up to 2^37, and centres
// whose fractions end at 2^-17 to 2^-19 make every term lie halfway between
// two steps in some binade. Many short runs and random centres make terms
// whose own rounding leaves them halfway only now and then, among terms that
// are not: there the sum's last bit decides, and only a pixel-by-pixel run
// gets it right.
TEST(DeviationSumEquality, AddsRunsAsPixelByPixelAdditions) {
  std::mt19937 random(23);
  constexpr int32_t kWidth = 65536;
  for (double centre : {0.0, 0.5, 1234.25, 1234.0 + std::ldexp(1.0, -17),
                        30000.0 + std::ldexp(1.0, -18), 50000.0 - std::ldexp(1.0, -19),
                        40000.123456789, 70000.0}) {
    ExpectSameDeviationSums(centre, kWidth, 0, 6000, 3000, random);
  }
  std::uniform_real_distribution<double> any_centre(0.0, 3000.0);
  for (int32_t width = 256; width <= 4096; width *= 2) {
    for (int trial = 0; trial < 8; ++trial) {
      ExpectSameDeviationSums(any_centre(random), width, 0, 3, 20000, random);
    }
  }
}

}  // namespace
}  // namespace orvalo
