// The engine under repeated and concurrent use: thousands of Runs on one
// instance and on fresh ones without memory growth, instances on several
// threads at once, and result blocks freed in any order, also after the
// instance has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Orvalo.h"
#include "page_fixture.h"

namespace {

using orvalo::testing::PageImage;

constexpr int kRuns = 2000;

// Crops of real pages in all four orientations, of varied sizes and places:
// small enough that thousands of Runs stay quick, real enough to go through
// every stage of the engine.
std::vector<PageImage> VariedPages() {
  std::vector<PageImage> pages;
  std::mt19937 random(11);
  for (const char* name : {"lept_lucasta", "omp_epson", "lept_feyn"}) {
    const PageImage page =
        orvalo::testing::LoadTiffPage(orvalo::testing::TestDataPath(std::string("pages/") + name + ".tif"));
    if (page.width == 0) continue;
    for (int degrees : {0, 90, 180, 270}) {
      const PageImage turned = orvalo::testing::TurnClockwise(page, degrees);
      for (int crop = 0; crop < 4; ++crop) {
        PageImage piece;
        piece.width = std::min<int32_t>(turned.width, 120 + static_cast<int32_t>(random() % 260));
        piece.height = std::min<int32_t>(turned.height, 120 + static_cast<int32_t>(random() % 260));
        const int32_t left = static_cast<int32_t>(random() % (turned.width - piece.width + 1));
        const int32_t top = static_cast<int32_t>(random() % (turned.height - piece.height + 1));
        piece.bits.assign(static_cast<size_t>(piece.RowBytes()) * piece.height, 0);
        for (int32_t y = 0; y < piece.height; ++y) {
          for (int32_t x = 0; x < piece.width; ++x) {
            if (turned.Black(left + x, top + y)) {
              piece.bits[static_cast<size_t>(y) * piece.RowBytes() + x / 8] |=
                  static_cast<uint8_t>(0x80 >> (x % 8));
            }
          }
        }
        pages.push_back(std::move(piece));
      }
    }
  }
  return pages;
}

// Resident memory of this process in kB, from the kernel's accounting.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

class StressTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pages_ = new std::vector<PageImage>(VariedPages());
    for (const PageImage& page : *pages_) blocks_.push_back(orvalo::testing::PageToDib(page));
  }
  static void TearDownTestSuite() {
    for (HGLOBAL block : blocks_) GlobalFree(block);
    blocks_.clear();
    delete pages_;
  }

  // One Run and one result taken out and freed; the result's size.
  static SIZE_T RunOnce(EngineInstance* engine, size_t page) {
    EXPECT_EQ(Orvalo_Run(engine, blocks_[page % blocks_.size()]), ORVALO_STATUS_OK);
    HGLOBAL result = Orvalo_GetPortretImage(engine);
    const SIZE_T size = GlobalSize(result);
    Orvalo_DestroyPortretImage(result);
    return size;
  }

  // Memory grows by no more than a few pages' worth between the first tenth
  // of the runs and the end (the sanitizers' own bookkeeping makes RSS
  // meaningless there; LeakSanitizer checks the same at exit).
  static void ExpectNoGrowth(long after_warm_up, long at_end) {
#ifndef ORVALO_SANITIZED_BUILD
    EXPECT_LT(at_end - after_warm_up, 4096) << "kB grown over " << kRuns << " runs";
#else
    (void)after_warm_up;
    (void)at_end;
#endif
  }

  static std::vector<PageImage>* pages_;
  static std::vector<HGLOBAL> blocks_;
};

std::vector<PageImage>* StressTest::pages_ = nullptr;
std::vector<HGLOBAL> StressTest::blocks_;

TEST_F(StressTest, ThousandsOfRunsOnOneInstanceDoNotGrowMemory) {
  ASSERT_FALSE(blocks_.empty());
  EngineInstance* engine = Orvalo_Init();
  long after_warm_up = 0;
  for (int run = 0; run < kRuns; ++run) {
    RunOnce(engine, static_cast<size_t>(run));
    if (run == kRuns / 10) after_warm_up = ResidentKilobytes();
  }
  Orvalo_Done(engine);
  ExpectNoGrowth(after_warm_up, ResidentKilobytes());
}

TEST_F(StressTest, ThousandsOfFreshInstancesDoNotGrowMemory) {
  ASSERT_FALSE(blocks_.empty());
  long after_warm_up = 0;
  for (int run = 0; run < kRuns; ++run) {
    EngineInstance* engine = Orvalo_Init();
    RunOnce(engine, static_cast<size_t>(run) * 7);
    Orvalo_Done(engine);
    if (run == kRuns / 10) after_warm_up = ResidentKilobytes();
  }
  ExpectNoGrowth(after_warm_up, ResidentKilobytes());
}

TEST_F(StressTest, FourThreadsEachWithItsOwnInstanceAgreeWithOneThread) {
  ASSERT_FALSE(blocks_.empty());
  std::vector<std::vector<uint8_t>> expected;
  EngineInstance* engine = Orvalo_Init();
  for (HGLOBAL block : blocks_) {
    Orvalo_Run(engine, block);
    HGLOBAL result = Orvalo_GetPortretImage(engine);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(result));
    expected.emplace_back(bytes, bytes + GlobalSize(result));
    GlobalUnlock(result);
    Orvalo_DestroyPortretImage(result);
  }
  Orvalo_Done(engine);

  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      EngineInstance* own = Orvalo_Init();
      for (size_t i = 0; i < blocks_.size(); ++i) {
        const size_t page = (i + static_cast<size_t>(t) * 5) % blocks_.size();
        if (Orvalo_Run(own, blocks_[page]) != ORVALO_STATUS_OK) ++mismatches[t];
        HGLOBAL result = Orvalo_GetPortretImage(own);
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(result));
        if (std::vector<uint8_t>(bytes, bytes + GlobalSize(result)) != expected[page]) ++mismatches[t];
        GlobalUnlock(result);
        Orvalo_DestroyPortretImage(result);
      }
      Orvalo_Done(own);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST_F(StressTest, ResultBlocksMayBeFreedInAnyOrderAndAfterDone) {
  ASSERT_FALSE(blocks_.empty());
  EngineInstance* engine = Orvalo_Init();
  std::vector<HGLOBAL> results;
  for (size_t page = 0; page < 12; ++page) {
    Orvalo_Run(engine, blocks_[page % blocks_.size()]);
    results.push_back(Orvalo_GetPortretImage(engine));
    results.push_back(Orvalo_GetPortretImage(engine));
  }
  std::shuffle(results.begin(), results.end(), std::mt19937(3));
  for (size_t i = 0; i < results.size() / 2; ++i) Orvalo_DestroyPortretImage(results[i]);
  Orvalo_Done(engine);
  for (size_t i = results.size() / 2; i < results.size(); ++i) {
    EXPECT_GT(GlobalSize(results[i]), 48u);
    Orvalo_DestroyPortretImage(results[i]);
  }
}

}  // namespace
