// The pixel operations the viewer relies on: reduction to 1 bit, the packed
// bitmap exchange with the engine, copying, and flattening transparency.
#include <gtest/gtest.h>

#include <cstring>

#include "Orvalo.h"
#include "imaging_test_support.h"

namespace orvalo::imaging::testing {
namespace {

uint32_t ReadU32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24; }

// A locked view of a block for the length of a test step.
struct LockedBlock {
  explicit LockedBlock(HGLOBAL block) : handle(block), bytes(static_cast<uint8_t*>(GlobalLock(block))) {}
  ~LockedBlock() { GlobalUnlock(handle); }
  HGLOBAL handle;
  uint8_t* bytes;
};

TEST(DecreaseBpp, PicksTheNearerOfBlackAndWhite) {
  // r + g + b = 382 is still nearer black (an exact tie cannot happen with
  // whole channel values: it would need a sum of 382.5); 383 is nearer white.
  const ImageColour colours[] = {{0, 0, 0, 255},       {127, 127, 128, 255}, {128, 127, 128, 255},
                                 {255, 255, 255, 255}, {0, 0, 255, 255},     {200, 200, 0, 255}};
  const bool white[] = {false, false, true, true, false, true};
  CxImage image;
  ASSERT_TRUE(image.Create(6, 1, 24));
  image.SetXDPI(300);
  for (int x = 0; x < 6; ++x) std::memcpy(image.GetPixels() + x * 3, &colours[x], 3);
  ASSERT_TRUE(image.DecreaseBpp(1, false, nullptr, 0));
  ASSERT_EQ(image.GetBpp(), 1u);
  EXPECT_EQ(image.GetPaletteColor(0), (ImageColour{0, 0, 0, 255}));
  EXPECT_EQ(image.GetPaletteColor(1), (ImageColour{255, 255, 255, 255}));
  EXPECT_EQ(image.GetXDPI(), 300);
  for (uint32_t x = 0; x < 6; ++x) {
    EXPECT_EQ(image.GetPixelColor(x, 0).red, white[x] ? 255 : 0) << "pixel " << x;
  }
}

TEST(DecreaseBpp, ReducesPaletteImagesThroughTheirPalette) {
  CxImage image = PatternImage(9, 3, 8);
  image.SetPaletteColor(200, ImageColour{10, 250, 250, 255});  // sum 510: white
  image.GetPixels()[0] = 200;
  ASSERT_TRUE(image.DecreaseBpp(1, false, nullptr, 0));
  EXPECT_EQ(image.GetPixelColor(0, 0).red, 255);
  EXPECT_EQ(image.GetPixelColor(1, 0).red, 0);  // grey 37 of the ramp
}

TEST(DecreaseBpp, LeavesA1BitImageAsItIs) {
  CxImage image = PatternImage(10, 4, 1);
  image.SetPaletteColor(0, ImageColour{255, 255, 255, 255});
  image.SetPaletteColor(1, ImageColour{0, 0, 0, 255});
  const CxImage before = image;
  ASSERT_TRUE(image.DecreaseBpp(1, false, nullptr, 0));
  EXPECT_EQ(image.Pixels().pixels, before.Pixels().pixels);
  EXPECT_EQ(image.Pixels().palette, before.Pixels().palette);
}

TEST(DecreaseBpp, RefusesWhatItDoesNotOffer) {
  CxImage image = PatternImage(4, 4, 24);
  EXPECT_FALSE(image.DecreaseBpp(4, false, nullptr, 0));
  EXPECT_FALSE(image.DecreaseBpp(1, true, nullptr, 0));
  EXPECT_EQ(image.GetBpp(), 24u);
  CxImage empty;
  EXPECT_FALSE(empty.DecreaseBpp(1, false, nullptr, 0));
}

TEST(CopyToHandle, OneBitImageIsTheEnginesExchangeFormat) {
  for (const uint32_t width : {96u, 97u, 100u}) {
    CxImage image = PatternImage(width, 5, 1);
    HGLOBAL block = image.CopyToHandle();
    ASSERT_NE(block, nullptr);
    const uint32_t stride = 4 * ((width + 31) / 32);
    ASSERT_EQ(GlobalSize(block), 48 + 5 * stride);
    {
      LockedBlock dib(block);
      EXPECT_EQ(ReadU32(dib.bytes), 40u);
      EXPECT_EQ(ReadU32(dib.bytes + 4), width);
      EXPECT_EQ(ReadU32(dib.bytes + 8), 5u);
      EXPECT_EQ(dib.bytes[12] | dib.bytes[13] << 8, 1);
      EXPECT_EQ(dib.bytes[14] | dib.bytes[15] << 8, 1);
      EXPECT_EQ(ReadU32(dib.bytes + 16), 0u);
      EXPECT_EQ(ReadU32(dib.bytes + 20), 5 * stride);
      EXPECT_EQ(ReadU32(dib.bytes + 32), 2u);
      EXPECT_EQ(ReadU32(dib.bytes + 40), 0x00000000u);  // entry 0 black
      EXPECT_EQ(ReadU32(dib.bytes + 44), 0x00FFFFFFu);  // entry 1 white
      for (uint32_t row = 0; row < 5; ++row) {         // bottom row first
        EXPECT_EQ(std::memcmp(dib.bytes + 48 + row * stride,
                              image.GetPixels() + (4 - row) * image.GetStride(), stride), 0);
      }
    }
    CxImage back;
    ASSERT_TRUE(back.CreateFromHANDLE(block));
    EXPECT_EQ(back.Pixels().pixels, image.Pixels().pixels);
    EXPECT_EQ(back.GetPalette().size(), 2u);
    GlobalFree(block);
  }
}

TEST(CopyToHandle, RoundTripsEveryDepthWithItsResolution) {
  for (const uint32_t bpp : {1u, 8u, 24u, 32u}) {
    CxImage image = PatternImage(11, 6, bpp);
    image.SetXDPI(300);
    image.SetYDPI(150);
    HGLOBAL block = image.CopyToHandle();
    CxImage back;
    ASSERT_TRUE(back.CreateFromHANDLE(block)) << back.GetLastError();
    GlobalFree(block);
    EXPECT_EQ(back.GetBpp(), bpp);
    EXPECT_EQ(back.Pixels().pixels, image.Pixels().pixels) << bpp;
    EXPECT_EQ(back.GetXDPI(), 300);
    EXPECT_EQ(back.GetYDPI(), 150);
  }
}

TEST(CreateFromHANDLE, TakesTheEnginesResultThroughTheEngine) {
  CxImage page = PatternImage(64, 40, 1);
  HGLOBAL input = page.CopyToHandle();
  EngineInstance* engine = Orvalo_Init();
  ASSERT_NE(engine, nullptr);
  Orvalo_Run(engine, input);
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  CxImage corrected;
  const bool made = corrected.CreateFromHANDLE(result);
  Orvalo_DestroyPortretImage(result);
  Orvalo_Done(engine);
  GlobalFree(input);
  ASSERT_TRUE(made) << corrected.GetLastError();
  EXPECT_EQ(corrected.GetBpp(), 1u);
  EXPECT_EQ(corrected.GetXDPI(), 96);  // the engine writes no resolution
}

TEST(CreateFromHANDLE, RefusesMissingEmptyAndShortBlocks) {
  CxImage image = PatternImage(20, 10, 24);
  EXPECT_FALSE(image.CreateFromHANDLE(nullptr));
  EXPECT_FALSE(image.IsValid());

  HGLOBAL empty_page = GlobalAlloc(GHND, 48);  // what the engine gives for no page
  {
    LockedBlock dib(empty_page);
    dib.bytes[0] = 40;
    dib.bytes[12] = 1;
    dib.bytes[14] = 1;
  }
  EXPECT_FALSE(image.CreateFromHANDLE(empty_page));
  GlobalFree(empty_page);

  HGLOBAL whole = PatternImage(20, 10, 24).CopyToHandle();
  const size_t size = GlobalSize(whole);
  HGLOBAL cut = GlobalAlloc(GHND, size - 1);
  {
    LockedBlock from(whole);
    LockedBlock to(cut);
    std::memcpy(to.bytes, from.bytes, size - 1);
  }
  EXPECT_FALSE(image.CreateFromHANDLE(cut));
  EXPECT_FALSE(image.IsValid());
  GlobalFree(whole);
  GlobalFree(cut);
}

TEST(CopyToHandle, GivesNoBlockForAnEmptyImage) {
  const CxImage empty(0);
  EXPECT_EQ(empty.CopyToHandle(), nullptr);
  EXPECT_EQ(empty.GetXDPI(), 96);
  EXPECT_EQ(empty.GetPixelLayout(), PixelLayout::kNone);
}

TEST(Copy, IsIndependentOfItsSource) {
  CxImage source = PatternImage(7, 7, 24);
  CxImage copy(0);
  ASSERT_TRUE(copy.Copy(source, true, true, true));
  copy.GetPixels()[0] ^= 0xFF;
  EXPECT_NE(copy.GetPixelColor(0, 0), source.GetPixelColor(0, 0));
}

TEST(AlphaStrip, PrintsTheTransparentEntryAndAlphaAsTheTransparentColour) {
  CxImage palette = PatternImage(4, 2, 8);
  palette.SetPaletteColor(palette.GetPixels()[0], ImageColour{0, 0, 255, 255});
  palette.SetTransIndex(palette.GetPixels()[0]);
  CxImage printed(0);
  printed.Copy(palette);
  const ImageColour white{255, 255, 255, 0};
  printed.SetPaletteColor(static_cast<uint8_t>(printed.GetTransIndex()), white);
  printed.SetTransColor(white);
  printed.AlphaStrip();
  EXPECT_EQ(printed.GetPixelColor(0, 0), (ImageColour{255, 255, 255, 255}));
  EXPECT_EQ(printed.GetTransIndex(), -1);

  CxImage alpha = PatternImage(4, 2, 32);
  alpha.GetPixels()[0] = 0, alpha.GetPixels()[1] = 0, alpha.GetPixels()[2] = 0, alpha.GetPixels()[3] = 0;
  alpha.GetPixels()[4] = 0, alpha.GetPixels()[5] = 0, alpha.GetPixels()[6] = 0, alpha.GetPixels()[7] = 128;
  alpha.AlphaStrip();
  EXPECT_EQ(alpha.GetBpp(), 24u);
  EXPECT_EQ(alpha.GetPixelColor(0, 0), (ImageColour{255, 255, 255, 255}));
  EXPECT_EQ(alpha.GetPixelColor(1, 0), (ImageColour{127, 127, 127, 255}));
}

TEST(PixelLayout, DescribesRowsADrawingSurfaceCanWrap) {
  const std::pair<uint32_t, PixelLayout> layouts[] = {
      {1, PixelLayout::kMono}, {8, PixelLayout::kIndexed8}, {24, PixelLayout::kBgr24}, {32, PixelLayout::kBgra32}};
  for (const auto& [bpp, layout] : layouts) {
    const CxImage image = PatternImage(13, 3, bpp);
    EXPECT_EQ(image.GetPixelLayout(), layout);
    EXPECT_EQ(image.GetStride() % 4, 0u);
    EXPECT_GE(image.GetStride(), (13 * bpp + 7) / 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetPixels()) % 4, 0u);
  }
}

}  // namespace
}  // namespace orvalo::imaging::testing
