// The engine's side of the bad-input contract: pages at the edges of what the
// exchange format can describe give a correct result, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Orvalo.h"
#include "packed_page.h"
#include "page_fixture.h"

namespace {

using orvalo::testing::PageImage;

// A packed page of the given size without ink (palette entry 0 black, so
// paper is bit value 1), its pixel rows left out when `with_rows` is false.
HGLOBAL PaperDib(int32_t width, int32_t height, bool with_rows = true) {
  const int64_t rows = with_rows ? orvalo::interface_testing::PackedStride(width) * height : 0;
  HGLOBAL block = nullptr;
  uint8_t* bytes = orvalo::interface_testing::NewPackedPage(width, height, 0x00, rows, &block);
  std::memset(bytes + 48, 0xFF, static_cast<size_t>(rows));
  GlobalUnlock(block);
  return block;
}

struct Outcome {
  int32_t status;
  int32_t width = -1;
  int32_t height = -1;
  bool same_rows = false;
};

Outcome Correct(HGLOBAL input) {
  EngineInstance* engine = Orvalo_Init();
  Outcome outcome{Orvalo_Run(engine, input)};
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  if (result != nullptr) {
    const auto* out = static_cast<const uint8_t*>(GlobalLock(result));
    const auto* in = static_cast<const uint8_t*>(GlobalLock(input));
    std::memcpy(&outcome.width, out + 4, 4);
    std::memcpy(&outcome.height, out + 8, 4);
    outcome.same_rows = GlobalSize(result) <= GlobalSize(input) &&
                        std::memcmp(in + 48, out + 48, GlobalSize(result) - 48) == 0;
    GlobalUnlock(input);
    GlobalUnlock(result);
    Orvalo_DestroyPortretImage(result);
  }
  Orvalo_Done(engine);
  return outcome;
}

TEST(BadInput, PagesWithoutRowsOrColumnsAreKept) {
  struct Case {
    int32_t width, height;
  };
  // A page of width 0 needs no pixel bytes, however many rows it claims.
  for (const Case& c : std::vector<Case>{{0, 5}, {7, 0}, {0, 0}, {0, 2147483647}}) {
    HGLOBAL block = PaperDib(c.width, c.height);
    const Outcome outcome = Correct(block);
    EXPECT_EQ(outcome.status, ORVALO_STATUS_OK) << c.width << "x" << c.height;
    EXPECT_EQ(outcome.width, c.width);
    EXPECT_EQ(outcome.height, c.height);
    GlobalFree(block);
  }
}

TEST(BadInput, TheSmallestPageIsKept) {
  HGLOBAL block = PaperDib(1, 1);
  static_cast<uint8_t*>(GlobalLock(block))[48] = 0x00;  // one ink pixel
  GlobalUnlock(block);
  const Outcome outcome = Correct(block);
  EXPECT_EQ(outcome.status, ORVALO_STATUS_OK);
  EXPECT_EQ(outcome.width, 1);
  EXPECT_TRUE(outcome.same_rows);
  GlobalFree(block);
}

TEST(BadInput, AHugeBlankPageIsKept) {
  HGLOBAL block = PaperDib(20000, 20000);
  const Outcome outcome = Correct(block);
  EXPECT_EQ(outcome.status, ORVALO_STATUS_OK);
  EXPECT_EQ(outcome.width, 20000);
  EXPECT_EQ(outcome.height, 20000);
  EXPECT_TRUE(outcome.same_rows);
  GlobalFree(block);
}

TEST(BadInput, AHeaderThatClaimsMoreRowsThanTheBlockHoldsIsRefused) {
  HGLOBAL block = PaperDib(20000, 20000, false);
  EXPECT_EQ(Correct(block).status, ORVALO_STATUS_BAD_INPUT);
  GlobalFree(block);
}

TEST(BadInput, APageWiderThan16384PixelsWithTextIsCorrected) {
  // Nine copies of a real page lying on its side, side by side: 16911 pixels
  // of text lines running down the columns.
  const PageImage page = orvalo::testing::TurnClockwise(
      orvalo::testing::LoadTiffPage(orvalo::testing::TestDataPath("pages/lept_lucasta.tif")), 270);
  ASSERT_GT(page.width, 0);
  PageImage wide;
  wide.width = page.width * 9;
  wide.height = page.height;
  wide.bits.assign(static_cast<size_t>(wide.RowBytes()) * wide.height, 0);
  for (int32_t y = 0; y < wide.height; ++y) {
    for (int32_t x = 0; x < wide.width; ++x) {
      if (page.Black(x % page.width, y)) {
        wide.bits[static_cast<size_t>(y) * wide.RowBytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  HGLOBAL block = orvalo::testing::PageToDib(wide);
  const Outcome outcome = Correct(block);
  EXPECT_EQ(outcome.status, ORVALO_STATUS_OK);
  EXPECT_EQ(outcome.width, wide.height + 1);  // turned
  EXPECT_EQ(outcome.height, wide.width + 1);
  GlobalFree(block);
}

TEST(BadInput, PagesBeyondTheEnginesBoundsFailWithStatus1AndNoResult) {
  struct Case {
    int32_t width, height;
    uint8_t fill;  // 0x55: every other pixel ink; 0x00: all ink
    int32_t status;
  };
  // Built cheaply, refused before the engine sizes anything by them: a row
  // whose run list does not fit 32 bits, sides past 2^20 pixels, 2^27 runs
  // in a row, 16384 one-pixel stripes of 16384 rows; a side at the bound
  // is still corrected.
  for (const Case& c : std::vector<Case>{{2147483647, 1, 0x55, ORVALO_STATUS_NO_MEMORY},
                                         {1, 1048577, 0x00, ORVALO_STATUS_NO_MEMORY},
                                         {1048576, 1, 0x00, ORVALO_STATUS_OK},
                                         {268435456 / 256, 256, 0x55, ORVALO_STATUS_NO_MEMORY},
                                         {16384, 16384, 0x55, ORVALO_STATUS_NO_MEMORY}}) {
    const int64_t rows = orvalo::interface_testing::PackedStride(c.width) * c.height;
    HGLOBAL block = nullptr;
    uint8_t* bytes = orvalo::interface_testing::NewPackedPage(c.width, c.height, 0x00, rows, &block);
    std::memset(bytes + 48, c.fill, static_cast<size_t>(rows));
    GlobalUnlock(block);
    const Outcome outcome = Correct(block);
    EXPECT_EQ(outcome.status, c.status) << c.width << "x" << c.height;
    EXPECT_EQ(outcome.width != -1, c.status == ORVALO_STATUS_OK) << "a failed Run gives no result";
    GlobalFree(block);
  }
}

}  // namespace

namespace {

// Every block the fuzzer was seeded with runs to a status through the
// exports; an input that ever made the fuzzer fail is kept among the seeds.
TEST(BadInput, FuzzSeedsAndFormerFindingsRunToAStatus) {
  const std::filesystem::path folder = ORVALO_ENGINE_FUZZ_CORPUS;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) {
      std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
      GlobalUnlock(block);
    }
    const Outcome outcome = Correct(block);
    EXPECT_GE(outcome.status, 0) << entry.path();
    EXPECT_LE(outcome.status, 2) << entry.path();
    GlobalFree(block);
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
