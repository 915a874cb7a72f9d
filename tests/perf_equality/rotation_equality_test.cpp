// The rotation's stretch-wise line walk against the literal walk that tests
// every point: the same transition lists for any line, and the same turned
// pages, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "equality_fixture.h"
#include "literal_stages.h"

namespace orvalo {
namespace {

// Describes the source bits only. The fields not named here stay value-initialised, so the caller
// attaches transposed bits afterwards. The ink value is the bit that means ink, which both callers
// derive as 1 - polarity.
RotationContext ContextOf(const MonoBitmap& source, int32_t ink_value) {
  RotationContext context{};
  context.source_height = source.height;
  context.source_width = source.width;
  context.source_stride = source.stride;
  context.source_row0 = source.row0;
  context.ink_value = ink_value;
  return context;
}

// Lines of every slope, starting and ending inside, outside or across the
// edges of random sources, read pixel by pixel and through the transposed
// bits; the literal walk never uses them.
TEST(TraceSourceLineEquality, MatchesTheLiteralWalkOnRandomLines) {
  std::mt19937 random(20261215);
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t width = std::uniform_int_distribution<int32_t>(1, 90)(random);
    const int32_t height = std::uniform_int_distribution<int32_t>(1, 90)(random);
    const int32_t polarity = trial % 2;
    // Every third trial gets a negative stride, so y + 1 lies at a lower address than y and both
    // walks must step through memory backwards.
    const int32_t stride = static_cast<int32_t>(WordAlignedStride(width)) * (trial % 3 == 0 ? -1 : 1);
    const testing::OwnedBitmap source = testing::RandomBitmap(
        random, width, height, stride, polarity, 0.1 + 0.1 * (trial % 8), 1 + trial % 5);
    RotationContext context = ContextOf(*source.get(), 1 - polarity);
    // Half the lines read the source's columns through its transposed bits.
    TransposedBits columns;
    if (trial % 2 == 0) {
      ASSERT_EQ(TransposeBits(source->row0, source->stride, width, height, &columns), 0);
      // The context keeps a pointer, so the transposed bits are declared outside this block and
      // live until the trial's last line is traced.
      context.columns = &columns;
    }
    std::uniform_int_distribution<int32_t> x(-20, width + 20);
    std::uniform_int_distribution<int32_t> y(-20, height + 20);
    for (int line = 0; line < 20; ++line) {
      const SourcePoint p0{x(random), y(random)};
      const SourcePoint p1 = line % 4 == 0 ? SourcePoint{p0.x + line % 3 - 1, y(random)}
                                           : SourcePoint{x(random), y(random)};
      // The walks receive a bare pointer and no capacity, so the room must be there beforehand.
      // With sides up to 90 and a margin of 20, the endpoints are at most 130 apart on either
      // axis.
      std::vector<int32_t> fast(400), literal(400);
      const int32_t n = TraceSourceLine(context, p0, p1, fast.data());
      ASSERT_EQ(n, literal::TraceSourceLine(context, p0, p1, literal.data()))
          << "(" << p0.x << ", " << p0.y << ") to (" << p1.x << ", " << p1.y << ")";
      // Both lists are cut to the agreed count, so that only entries the walks reported are
      // compared.
      fast.resize(n);
      literal.resize(n);
      EXPECT_EQ(fast, literal) << "(" << p0.x << ", " << p0.y << ") to (" << p1.x << ", " << p1.y
                               << ")";
    }
  }
}

// Turns one source with both implementations into blank pages of equal size and polarity. A failed
// ASSERT leaves only this helper, so the calling loop goes on to its next page.
void ExpectSameTurn(const MonoBitmap& source, double angle, const std::string& what) {
  int32_t width = 0, height = 0;
  RotatedSize(source.width, source.height, &width, &height, angle);
  const int32_t stride = static_cast<int32_t>(WordAlignedStride(width));
  testing::OwnedBitmap fast = testing::BlankBitmap(width, height, source.polarity);
  testing::OwnedBitmap literal = testing::BlankBitmap(width, height, source.polarity);
  // The turn is given the stride computed here, so it must be the one the blank page was laid out
  // with.
  ASSERT_EQ(fast->stride, stride);
  ASSERT_EQ(RotateMonoBitmap(source.height, source.width, source.stride, source.row0, height,
                             width, stride, fast->row0, angle, 1 - source.polarity),
            0);
  literal::RotateMonoBitmap(source, literal.get(), angle);
  // The comparison takes in the padding bits at the row ends as well as the pixels.
  EXPECT_EQ(std::memcmp(fast->buffer, literal->buffer, static_cast<size_t>(fast->byte_size)), 0)
      << what << " at " << angle << " degrees";
}

TEST(RotateMonoBitmapEquality, TurnsRealPagesAsTheLiteralWalk) {
  for (const testing::RealPage& page : testing::RealPages()) {
    ExpectSameTurn(*page.bitmap.get(), 270, page.name);
  }
}

TEST(RotateMonoBitmapEquality, TurnsRandomPagesByAnyAngleAsTheLiteralWalk) {
  std::mt19937 random(7);
  // Quarter turns, slight skews and steep angles, each in both polarities, give 20 random pages.
  for (double angle : {270.0, 90.0, 180.0, 0.0, 0.2, 0.5, 30.0, -45.0, 123.4, 359.0}) {
    for (int32_t polarity : {0, 1}) {
      const int32_t width = std::uniform_int_distribution<int32_t>(1, 200)(random);
      const int32_t height = std::uniform_int_distribution<int32_t>(1, 200)(random);
      const testing::OwnedBitmap source = testing::RandomBitmap(
          random, width, height, static_cast<int32_t>(WordAlignedStride(width)), polarity, 0.3, 3);
      ExpectSameTurn(*source.get(), angle,
                     std::to_string(width) + "x" + std::to_string(height) + " polarity " +
                         std::to_string(polarity));
    }
  }
}

}  // namespace
}  // namespace orvalo
