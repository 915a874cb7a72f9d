/*
 * Pins down the turning of one-bit bitmaps pixel by pixel, along with the size calculation and the
 * bit transposition. Turn runs RotateMonoBitmap into a blank destination of the source's polarity.
 * ExpectPixelMap sizes that destination with RotatedSize and lights one source pixel at a time, so
 * a map from destination to source describes the whole expected result. The maps are not one to
 * one, and the tests hold the turn to exactly these choices.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "bitmap_fixture.h"
#include "core/rotation.h"
#include "base/transposed_bits.h"

namespace orvalo {
namespace {

using Pixel = std::pair<int32_t, int32_t>;  // (x, y)
using PixelMap = std::function<std::optional<Pixel>(int32_t x, int32_t y)>;

testing::OwnedBitmap Turn(const MonoBitmap& source, int32_t width, int32_t height,
                          double angle) {
  testing::OwnedBitmap destination = testing::BlankBitmap(width, height, source.polarity);
  // Height goes before width in both halves of the list. The last argument is the bit value of
  // ink: polarity 1 stores paper as 1, so ink is 0.
  EXPECT_EQ(RotateMonoBitmap(source.height, source.width, source.stride, source.row0,
                             destination->height, destination->width, destination->stride,
                             destination->row0, angle, 1 - destination->polarity),
            0);
  return destination;
}

// Turns every single-pixel picture of a source and checks which destination
// pixels it lights: exactly those the map sends to that source pixel.
void ExpectPixelMap(int32_t source_width, int32_t source_height, const PixelMap& map) {
  int32_t width = 0, height = 0;
  RotatedSize(source_width, source_height, &width, &height, 270);
  for (int32_t polarity : {0, 1}) {
    for (int32_t sy = 0; sy < source_height; ++sy) {
      for (int32_t sx = 0; sx < source_width; ++sx) {
        testing::OwnedBitmap source = testing::BlankBitmap(source_width, source_height, polarity);
        testing::SetInk(source.get(), sx, sy);
        testing::OwnedBitmap turned = Turn(*source.get(), width, height, 270);
        for (int32_t y = 0; y < height; ++y) {
          for (int32_t x = 0; x < width; ++x) {
            // A destination pixel mapped to nullopt equals no source pixel, so it must stay paper
            // in every round.
            const bool expected = map(x, y) == std::optional<Pixel>(Pixel{sx, sy});
            EXPECT_EQ(testing::IsInk(*turned.get(), x, y), expected)
                << "destination (" << x << ", " << y << ") source (" << sx << ", " << sy
                << ") polarity " << polarity;
          }
        }
      }
    }
  }
}

TEST(TransposeBits, RefusesACopyWhoseBytesDoNotFit32Bits) {
  struct Case {
    int32_t width, height;
  };
  // Rows of 2^31 - 1 and 3 * 10^8 pixels would need 9 bytes a column.
  // Refused before a source byte is read.
  const uint8_t unread[8] = {};
  // 300000000 columns of 9 bytes make 2.7 * 10^9, which would fit an unsigned 32-bit count but not
  // an int32_t.
  for (const Case& c : std::vector<Case>{{INT32_MAX, 1}, {300000000, 8}}) {
    TransposedBits transposed;
    EXPECT_EQ(TransposeBits(unread, 8, c.width, c.height, &transposed), 1)
        << c.width << "x" << c.height;
    EXPECT_EQ(transposed.bytes, nullptr);
    EXPECT_EQ(transposed.stride, 0);
  }
}

TEST(RotatedSize, GivesOneMorePixelEachWayAt270) {
  struct Case {
    int32_t width, height;
    double angle;
    int32_t new_width, new_height;
  };
  // At 90 and 270 the sides swap and each grows by one: 7 x 5 becomes 5 + 1 by 7 + 1. At 0 nothing
  // grows, while 0.2 already adds a pixel each way without a swap.
  const std::vector<Case> cases = {
      {7, 5, 270, 6, 8},     {8, 6, 270, 7, 9},       {2480, 3507, 270, 3508, 2481},
      {7, 5, 0, 7, 5},       {7, 5, 0.2, 8, 6},       {100, 10, 90, 11, 101},
  };
  for (const Case& c : cases) {
    int32_t width = 0, height = 0;
    RotatedSize(c.width, c.height, &width, &height, c.angle);
    EXPECT_EQ(width, c.new_width) << c.width << "x" << c.height << " at " << c.angle;
    EXPECT_EQ(height, c.new_height) << c.width << "x" << c.height << " at " << c.angle;
  }
}

TEST(RotateMonoBitmap, Turns7By5By270PixelForPixel) {
  // No destination pixel takes from source row 4, so columns 4 and 5 stay paper. Columns 2 and 3
  // start one row earlier than columns 0 and 1 and show source column 0 twice: (2, 6) and (2, 7)
  // both map to (0, 2).
  ExpectPixelMap(7, 5, [](int32_t x, int32_t y) -> std::optional<Pixel> {
    if (y == 0) {
      if (x == 2 || x == 3) return Pixel{6, x};
      return std::nullopt;
    }
    if (y == 7) {
      if (x <= 3) return Pixel{0, x};
      return std::nullopt;
    }
    if (x <= 1) return Pixel{7 - y, x};
    if (x <= 3) return Pixel{6 - y, x};
    return std::nullopt;
  });
}

TEST(RotateMonoBitmap, Turns8By6By270PixelForPixel) {
  ExpectPixelMap(8, 6, [](int32_t x, int32_t y) -> std::optional<Pixel> {
    if (y == 0) {
      // Here x is 3 but the pixel comes from source row 4. Source (7, 3) therefore appears
      // nowhere, and column 4 starts in row 1 with (6, 4).
      if (x == 3) return Pixel{7, 4};
      return std::nullopt;
    }
    if (y == 8) {
      if (x <= 4) return Pixel{0, x};
      return std::nullopt;
    }
    if (x <= 2) return Pixel{8 - y, x};
    if (x <= 4) return Pixel{7 - y, x};
    return std::nullopt;
  });
}

TEST(RotateMonoBitmap, AnglesInsideTheDeadZoneCopyAllButEachRowsLastPixel) {
  for (double angle : {0.0, 0.2, -0.29}) {
    testing::OwnedBitmap source =
        testing::DrawBitmap({"#######", "#.#.#.#", ".#####.", "##...##", "#######"});
    // The destination keeps the source's 7 x 5, not the 8 x 6 that RotatedSize gives for 0.2
    // degrees.
    testing::OwnedBitmap turned = Turn(*source.get(), 7, 5, angle);
    EXPECT_EQ(testing::BitmapRows(*turned.get()),
              (std::vector<std::string>{"######.", "#.#.#..", ".#####.", "##...#.", "######."}))
        << angle;
  }
}

TEST(RotateMonoBitmap, BlankSourceLeavesTheDestinationBlank) {
  for (int32_t polarity : {0, 1}) {
    testing::OwnedBitmap source = testing::BlankBitmap(40, 30, polarity);
    testing::OwnedBitmap turned = Turn(*source.get(), 31, 41, 270);
    // Whole bytes are compared, so the turn must leave the padding bits after the 31 pixels of a
    // row alone too.
    for (int32_t i = 0; i < turned->byte_size; ++i) {
      ASSERT_EQ(turned->buffer[i], polarity == 1 ? 0xFF : 0x00);
    }
  }
}

TEST(RotateMonoBitmap, AQuarterTurnTakesTheLeftEdgeToTheTopOfABottomUpPage) {
  // Row 0 is the bottom row as displayed. A bar along the displayed left edge
  // (column 0) ends up along the displayed top edge (the last rows).
  testing::OwnedBitmap source = testing::BlankBitmap(20, 30);
  for (int32_t y = 0; y < 30; ++y) testing::SetInk(source.get(), 0, y);
  testing::OwnedBitmap turned = Turn(*source.get(), 31, 21, 270);
  int32_t ink_in_last_row = 0;
  for (int32_t x = 0; x < 31; ++x) ink_in_last_row += testing::IsInk(*turned.get(), x, 20);
  // The small maps above drop the last source row, so a bar of 30 pixels need not arrive whole;
  // the limit leaves room for two missing ones.
  EXPECT_GE(ink_in_last_row, 28);
}

}  // namespace
}  // namespace orvalo
