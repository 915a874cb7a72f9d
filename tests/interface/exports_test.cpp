// The five exports through the shared library, as any caller uses them. Plain
// C++ and the engine's header only: the same file runs against the Windows DLL.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Orvalo.h"
#include "packed_page.h"

namespace {

// Owns a global memory block and frees it at the end of the scope. It must not be copied, or both
// copies would free the same handle.
struct Block {
  explicit Block(HGLOBAL handle) : handle(handle) {}
  ~Block() { GlobalFree(handle); }
  std::vector<uint8_t> Bytes() const {
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(handle));
    std::vector<uint8_t> copy(bytes, bytes + GlobalSize(handle));
    GlobalUnlock(handle);
    return copy;
  }
  HGLOBAL handle;
};

// Ends its engine at the end of the scope. A test that ends the engine itself must set the handle
// to null afterwards.
struct Instance {
  Instance() : handle(Orvalo_Init()) {}
  ~Instance() { Orvalo_Done(handle); }
  EngineInstance* handle;
};

// A packed 1-bit page without ink, of the given size and palette entry 0,
// whose padding bits beyond the width carry a pattern.
HGLOBAL BlankDib(int32_t width, int32_t height, uint8_t entry0) {
  const int32_t stride = static_cast<int32_t>(orvalo::interface_testing::PackedStride(width));
  // The header keeps the negative height; only the size and the loops use the positive row count.
  const int32_t rows = height < 0 ? -height : height;
  HGLOBAL block = nullptr;
  uint8_t* bytes = orvalo::interface_testing::NewPackedPage(width, height, entry0,
                                                            static_cast<int64_t>(stride) * rows, &block);
  const int background = entry0 == 0 ? 1 : 0;  // entry 0 black: bit 0 is ink
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < stride * 8; ++x) {
      // The loop runs past the width into the padding. At width 100 a row has 128 bits, so bits
      // 100 to 127 get the pattern: in row 0, bit 102 is set because 714 % 3 is 0, while bits 100
      // and 101 stay clear.
      const int bit = x < width ? background : (x * 7 + y) % 3 == 0;
      // Pixels start after 40 header and 8 palette bytes, highest bit first: x = 10 is mask 0x20
      // of byte 1. The block starts zeroed, so only set bits need writing.
      if (bit) bytes[48 + y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  GlobalUnlock(block);
  return block;
}

TEST(Exports, AKeptPageComesBackByteForByteWithAPlainPalette) {
  // A page without text is kept, padding bits and all.
  for (uint8_t entry0 : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x01}}) {
    Block input(BlankDib(100, 37, entry0));
    Instance engine;
    ASSERT_EQ(Orvalo_Run(engine.handle, input.handle), ORVALO_STATUS_OK);
    Block output(Orvalo_GetPortretImage(engine.handle));
    ASSERT_NE(output.handle, nullptr);
    const std::vector<uint8_t> in = input.Bytes(), out = output.Bytes();
    // 100 pixels need four 32-bit words, or 16 bytes a row.
    ASSERT_EQ(out.size(), 48u + 16u * 37u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 48, out.end()),
              std::vector<uint8_t>(in.begin() + 48, in.end()));
    // The palette returns as pure black and white: an entry 0 of 0x01 comes back as 0xFF, because
    // only 0x00 counts as black here.
    const bool black_first = entry0 == 0x00;
    EXPECT_EQ(out[40], black_first ? 0x00 : 0xFF);
    EXPECT_EQ(out[44], black_first ? 0xFF : 0x00);
    // Checks only the low byte of the little-endian field: 592 % 256 = 80.
    EXPECT_EQ(out[20], 16 * 37 % 256);  // biSizeImage
    EXPECT_EQ(out[32], 2);              // biClrUsed
  }
}

TEST(Exports, ANegativeHeightComesBackPositive) {
  Block input(BlankDib(64, -20, 0x00));
  Instance engine;
  ASSERT_EQ(Orvalo_Run(engine.handle, input.handle), ORVALO_STATUS_OK);
  Block output(Orvalo_GetPortretImage(engine.handle));
  int32_t height = 0;
  std::memcpy(&height, output.Bytes().data() + 8, 4);
  EXPECT_EQ(height, 20);
}

TEST(Exports, EveryResultBlockIsNewAndIndependent) {
  Block input(BlankDib(96, 10, 0x00));
  Instance engine;
  ASSERT_EQ(Orvalo_Run(engine.handle, input.handle), ORVALO_STATUS_OK);
  HGLOBAL first = Orvalo_GetPortretImage(engine.handle);
  HGLOBAL second = Orvalo_GetPortretImage(engine.handle);
  ASSERT_NE(first, second);
  // The temporary Block frees this third result at the end of the statement, after its bytes were
  // copied.
  const std::vector<uint8_t> before = Block(Orvalo_GetPortretImage(engine.handle)).Bytes();
  Orvalo_DestroyPortretImage(first);
  Block kept(second);
  EXPECT_EQ(kept.Bytes(), before);
  Orvalo_Done(engine.handle);
  // Keeps the destructor from ending the same instance a second time.
  engine.handle = nullptr;
  EXPECT_EQ(kept.Bytes(), before);  // blocks outlive their instance
}

TEST(Exports, UnusableInputIsStatus2AndLeavesNoResult) {
  Instance engine;
  Block good(BlankDib(16, 4, 0x00));
  Block colour(BlankDib(16, 4, 0x00));
  // Byte 14 is the low byte of the bit count, so the header now claims 24 bits per pixel.
  static_cast<uint8_t*>(GlobalLock(colour.handle))[14] = 24;
  GlobalUnlock(colour.handle);
  // The header promises 4 rows of 4 bytes, 16 in all, but the block has room for only 8.
  Block truncated(GlobalAlloc(GMEM_MOVEABLE, 48 + 8));
  std::memcpy(GlobalLock(truncated.handle), good.Bytes().data(), 56);  // header says 16 rows bytes
  GlobalUnlock(truncated.handle);
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 100);
  GlobalFree(freed);

  for (HGLOBAL bad : {colour.handle, truncated.handle, freed, HGLOBAL{nullptr}}) {
    // A good run comes before each bad one, so that there is a result which the failing run has to
    // clear.
    ASSERT_EQ(Orvalo_Run(engine.handle, good.handle), ORVALO_STATUS_OK);
    EXPECT_EQ(Orvalo_Run(engine.handle, bad), ORVALO_STATUS_BAD_INPUT);
    EXPECT_EQ(Orvalo_GetPortretImage(engine.handle), nullptr);
  }
}

TEST(Exports, HandlesThatAreNotLiveInstancesFailQuietly) {
  Block input(BlankDib(16, 4, 0x00));
  EngineInstance* ended = Orvalo_Init();
  Orvalo_Done(ended);
  // A non-null address that Orvalo_Init did not return.
  auto* made_up = reinterpret_cast<EngineInstance*>(&input);
  for (EngineInstance* handle : {static_cast<EngineInstance*>(nullptr), ended, made_up}) {
    EXPECT_EQ(Orvalo_Run(handle, input.handle), ORVALO_STATUS_BAD_INPUT);
    EXPECT_EQ(Orvalo_GetPortretImage(handle), nullptr);
    Orvalo_Done(handle);
  }
  Orvalo_DestroyPortretImage(nullptr);
  Orvalo_DestroyPortretImage(reinterpret_cast<HGLOBAL>(0x77));
}

TEST(Exports, NoResultBeforeTheFirstRun) {
  Instance engine;
  EXPECT_EQ(Orvalo_GetPortretImage(engine.handle), nullptr);
}

}  // namespace
