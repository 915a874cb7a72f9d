// Copying a rectangle a word at a time, and painting block bitmaps with each
// component's region looked up once, against their literal forms.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "equality_fixture.h"
#include "layout/block_list.h"
#include "layout/page_blocks.h"
#include "literal_stages.h"

namespace orvalo {
namespace {

constexpr int32_t kMinComponentSize = 5;

// The sizes are compared first, so memcmp stays within both buffers. The whole buffer is compared,
// which means that padding bits must agree as well as pixels.
bool SameBits(const MonoBitmap& a, const MonoBitmap& b) {
  return a.byte_size == b.byte_size && a.width == b.width && a.height == b.height &&
         std::memcmp(a.buffer, b.buffer, static_cast<size_t>(a.byte_size)) == 0;
}

// Rectangles at every bit offset, reaching the source's last byte or not,
// from sources stored top-down and bottom-up with random padding.
TEST(CopyBitmapRectEquality, CopiesAsByteByByte) {
  std::mt19937 random(43);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t width = std::uniform_int_distribution<int32_t>(1, 300)(random);
    const int32_t height = std::uniform_int_distribution<int32_t>(1, 20)(random);
    // Even trials get a positive stride and odd ones a negative stride. The polarity below changes
    // on a cycle of three, so any six trials in a row cover all four pairings.
    const int32_t stride =
        static_cast<int32_t>(WordAlignedStride(width)) * (trial % 2 == 0 ? 1 : -1);
    const testing::OwnedBitmap source =
        testing::RandomBitmap(random, width, height, stride, trial % 3 == 0 ? 1 : 0, 0.4, 2);
    // The corner is drawn before the size so that the rectangle always fits: with a width of 100
    // and a left of 90, w lies between 1 and 10, and 10 reaches the last column.
    const int32_t left = std::uniform_int_distribution<int32_t>(0, width - 1)(random);
    const int32_t top = std::uniform_int_distribution<int32_t>(0, height - 1)(random);
    const int32_t w = std::uniform_int_distribution<int32_t>(1, width - left)(random);
    const int32_t h = std::uniform_int_distribution<int32_t>(1, height - top)(random);
    MonoBitmap fast{};
    MonoBitmap literal{};
    ASSERT_EQ(CopyBitmapRect(source.get(), &fast, left, top, w, h), 0);
    ASSERT_EQ(literal::CopyBitmapRect(source.get(), &literal, left, top, w, h), 0);
    EXPECT_TRUE(SameBits(fast, literal)) << width << "x" << height << " from " << left << ", "
                                         << top << ": " << w << "x" << h;
    // Both copies filled in bitmaps that started out zeroed, and the test has to release the two
    // buffers.
    ReleaseMonoBitmap(&fast);
    ReleaseMonoBitmap(&literal);
  }
}

// Runs the same steps as PaintedBlocks in the fixture, but keeps the runs, components and regions,
// because the literal painter needs the same input as the fast one.
TEST(PaintBlockBitmapsEquality, PaintsTheRealPagesAsRunByRunLookups) {
  for (const testing::RealPage& page : testing::RealPages()) {
    const MonoBitmap& bitmap = *page.bitmap.get();
    ExtractedPage extracted;
    RegionList regions{};
    ASSERT_EQ(ExtractComponents(&bitmap, &extracted.lines, kMinComponentSize,
                                &extracted.components, &extracted.scan),
              0);
    ASSERT_EQ(GroupRegions(&extracted.lines, &bitmap, nullptr, &regions), 0);
    // One bitmap for each region, in the order of the region list; block k of either vector
    // belongs to region k.
    std::vector<MonoBitmap> fast(static_cast<size_t>(regions.count));
    std::vector<MonoBitmap> literal(static_cast<size_t>(regions.count));
    ASSERT_EQ(PaintBlockBitmaps(extracted.Runs(), extracted.components, extracted.lines, regions,
                                fast.data()),
              0);
    // The fast painter sets up its own bitmaps, while the literal one paints into bitmaps it is
    // given. They take height, width and stride from the fast ones, since SameBits compares whole
    // buffers and another stride would fail it even with equal pixels.
    for (int32_t k = 0; k < regions.count; ++k) {
      ASSERT_EQ(CreateMonoBitmap(fast[k].height, fast[k].width, fast[k].stride, 1, &literal[k]), 0);
    }
    literal::PaintBlockBitmaps(extracted.Runs(), extracted.components, extracted.lines, regions,
                               literal.data());
    for (int32_t k = 0; k < regions.count; ++k) {
      EXPECT_TRUE(SameBits(fast[k], literal[k])) << page.name << ", block " << k;
      ReleaseMonoBitmap(&fast[k]);
      ReleaseMonoBitmap(&literal[k]);
    }
    // The region count bounds the loops above, so the list is freed only after them.
    FreeRegionList(&regions);
  }
}

}  // namespace
}  // namespace orvalo
