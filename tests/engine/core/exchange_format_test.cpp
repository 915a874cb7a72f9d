/*
 * Checks the conversion between one-bit DIB blocks in global memory and MonoBitmap records, in
 * both directions. For the way in, MakeBlock lays out the 48 leading bytes by hand, so a test can
 * bend one header field or cut the rows short, and Converted frees what comes back. For the way
 * out, bitmaps from CreateMonoBitmap are turned into blocks whose size and bytes are compared.
 * Palette entry 0 ties the directions together: black goes with polarity 1, white with polarity 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "base/allocation.h"
#include "core/exchange_format.h"

namespace orvalo {
namespace {

// The defaults describe a block that converts: 8 pixels at one bit take a 4-byte row, so 2 rows
// need 8 bytes. The field order matters to the brace lists in the refusal cases.
struct Header {
  int32_t width = 8;
  int32_t height = 2;
  uint16_t bit_count = 1;
  uint8_t entry0[3] = {0, 0, 0};
};

// A block with the header, the palette and `pixel_bytes` bytes of rows filled
// with a pattern.
HGLOBAL MakeBlock(const Header& header, int64_t pixel_bytes) {
  HGLOBAL block = GlobalAlloc(DIB_BLOCK_FLAGS, static_cast<SIZE_T>(DIB_PIXELS_OFFSET + pixel_bytes));
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  // 40 is the size of a BITMAPINFOHEADER. Two 4-byte palette entries follow it, which puts the
  // rows at byte 48.
  const int32_t size = 40;
  std::memcpy(bytes, &size, 4);
  std::memcpy(bytes + 4, &header.width, 4);
  std::memcpy(bytes + 8, &header.height, 4);
  bytes[12] = 1;
  std::memcpy(bytes + 14, &header.bit_count, 2);
  std::memcpy(bytes + 40, header.entry0, 3);
  std::memset(bytes + 44, 0xFF, 3);
  for (int64_t i = 0; i < pixel_bytes; ++i) bytes[DIB_PIXELS_OFFSET + i] = static_cast<uint8_t>(i * 7 + 1);
  GlobalUnlock(block);
  return block;
}

// Owns a conversion result. ReleaseMonoBitmap works on the record, so it runs before the record's
// own memory is released; a null result is skipped.
struct Converted {
  MonoBitmap* bitmap;
  ~Converted() {
    if (bitmap != nullptr) {
      ReleaseMonoBitmap(bitmap);
      ReleaseMemory(bitmap);
    }
  }
};

TEST(DibToMonoBitmap, PolarityComesFromPaletteEntryZero) {
  struct Case {
    uint8_t entry0[3];
    int32_t polarity;
  };
  // Three zero bytes give polarity 1. One nonzero byte is enough for 0, as {0, 0, 1} shows, so
  // being nearly black does not count.
  const std::vector<Case> cases = {{{0, 0, 0}, 1}, {{255, 255, 255}, 0}, {{1, 1, 1}, 0}, {{0, 0, 1}, 0}};
  for (const Case& c : cases) {
    Header header;
    std::memcpy(header.entry0, c.entry0, 3);
    HGLOBAL block = MakeBlock(header, 8);
    Converted converted{DibToMonoBitmap(block)};
    ASSERT_NE(converted.bitmap, nullptr);
    EXPECT_EQ(converted.bitmap->polarity, c.polarity);
    GlobalFree(block);
  }
}

TEST(DibToMonoBitmap, RowsAreWholeWordsWide) {
  // The stride is the width in 32-bit words, rounded up, times 4: 96 pixels fill 3 words and take
  // 12 bytes, 97 need a fourth word and take 16.
  for (auto [width, stride] : std::vector<std::pair<int32_t, int32_t>>{{100, 16}, {96, 12}, {97, 16}, {1, 4}}) {
    Header header;
    header.width = width;
    HGLOBAL block = MakeBlock(header, 2 * stride);
    Converted converted{DibToMonoBitmap(block)};
    ASSERT_NE(converted.bitmap, nullptr);
    EXPECT_EQ(converted.bitmap->stride, stride) << width;
    GlobalFree(block);
  }
}

TEST(DibToMonoBitmap, NegativeSizesCountByTheirAbsoluteValue) {
  Header header;
  header.width = -20;
  header.height = -3;
  // 20 pixels round up to a 4-byte row, and 3 rows use exactly the 12 bytes supplied.
  HGLOBAL block = MakeBlock(header, 12);
  Converted converted{DibToMonoBitmap(block)};
  ASSERT_NE(converted.bitmap, nullptr);
  EXPECT_EQ(converted.bitmap->width, 20);
  EXPECT_EQ(converted.bitmap->height, 3);
  EXPECT_EQ(converted.bitmap->row0[0], 1);  // rows kept in block order
  GlobalFree(block);
}

TEST(DibToMonoBitmap, RefusesEveryBlockItCannotReadSafely) {
  struct Case {
    const char* what;
    Header header;
    int64_t pixel_bytes;
  };
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  // The last case needs 2^27 bytes a row times 64 rows, 2^33 in all. Cut to 32 bits that is 0,
  // which would pass a comparison with the 8 bytes present, so the product has to be formed in a
  // wider type or checked first.
  const std::vector<Case> cases = {
      {"24 bits per pixel", {8, 2, 24, {0, 0, 0}}, 8},
      {"rows shorter than the header says", {8, 2, 1, {0, 0, 0}}, 7},
      {"a height that lies", {8, 1000000, 1, {0, 0, 0}}, 8},
      {"a width whose absolute value does not fit", {kMin, 1, 1, {0, 0, 0}}, 8},
      {"a height whose absolute value does not fit", {8, kMin, 1, {0, 0, 0}}, 8},
      {"stride times height beyond 32 bits", {1 << 30, 64, 1, {0, 0, 0}}, 8},
  };
  for (const Case& c : cases) {
    HGLOBAL block = MakeBlock(c.header, c.pixel_bytes);
    EXPECT_EQ(DibToMonoBitmap(block), nullptr) << c.what;
    GlobalFree(block);
  }
  HGLOBAL short_block = GlobalAlloc(DIB_BLOCK_FLAGS, 47);
  EXPECT_EQ(DibToMonoBitmap(short_block), nullptr) << "a block shorter than its header";
  GlobalFree(short_block);
  HGLOBAL empty = GlobalAlloc(DIB_BLOCK_FLAGS, 0);
  EXPECT_EQ(DibToMonoBitmap(empty), nullptr) << "an empty block";
  GlobalFree(empty);
  EXPECT_EQ(DibToMonoBitmap(nullptr), nullptr) << "no block";
  EXPECT_EQ(DibToMonoBitmap(empty), nullptr) << "a freed block";
}

TEST(DibToMonoBitmap, ZeroSizedPagesConvert) {
  Header header;
  // A width of 0 makes the rows empty although the height is still 2. The answer is a record with
  // no bytes, not the null that marks a refusal.
  header.width = 0;
  HGLOBAL block = MakeBlock(header, 0);
  Converted converted{DibToMonoBitmap(block)};
  ASSERT_NE(converted.bitmap, nullptr);
  EXPECT_EQ(converted.bitmap->byte_size, 0);
  GlobalFree(block);
}

TEST(MonoBitmapToDib, WritesHeaderPaletteAndRows) {
  for (int32_t polarity : {0, 1}) {
    MonoBitmap bitmap{};
    // The arguments run height, width, stride: 33 pixels need two words, so 3 rows of 8 bytes make
    // 24.
    ASSERT_EQ(CreateMonoBitmap(3, 33, 8, polarity, &bitmap), 0);
    for (int32_t i = 0; i < bitmap.byte_size; ++i) bitmap.buffer[i] = static_cast<uint8_t>(i);
    HGLOBAL block = MonoBitmapToDib(&bitmap);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 48u + 24u);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    const std::vector<uint8_t> header(bytes, bytes + 48);
    const uint8_t black = 0x00, white = 0xFF;
    // The polarity reaches the block only through the palette; the row bytes are expected to equal
    // the buffer unchanged.
    const uint8_t e0 = polarity == 1 ? black : white, e1 = polarity == 1 ? white : black;
    // Little-endian fields: size 40, width 33, height 3, one plane, one bit per pixel, no
    // compression, 24 image bytes, two zero resolutions, then 2 colours used and 2 important.
    const std::vector<uint8_t> expected = {
        40, 0, 0, 0, 33, 0, 0, 0, 3,  0, 0, 0, 1,  0,  1,  0,  0,  0,  0,  0,  24, 0, 0, 0,
        0,  0, 0, 0, 0,  0, 0, 0, 2,  0, 0, 0, 2,  0,  0,  0,  e0, e0, e0, 0, e1, e1, e1, 0};
    EXPECT_EQ(header, expected) << polarity;
    EXPECT_EQ(std::memcmp(bytes + 48, bitmap.buffer, 24), 0);
    GlobalUnlock(block);
    GlobalFree(block);
    ReleaseMonoBitmap(&bitmap);
  }
}

TEST(MonoBitmapToDib, AnEmptyRecordGivesAHeaderOnlyBlock) {
  // A zeroed record has polarity 0, which puts white in entry 0.
  const MonoBitmap empty{};
  HGLOBAL block = MonoBitmapToDib(&empty);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 48u);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  EXPECT_EQ(bytes[40], 0xFF);  // entry 0 white
  EXPECT_EQ(bytes[44], 0x00);  // entry 1 black
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace
}  // namespace orvalo
