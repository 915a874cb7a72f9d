// The exports on real pages, from several threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Orvalo.h"
#include "page_fixture.h"

namespace {

using orvalo::testing::PageImage;

// Copies the whole block while it is locked, so the bytes stay usable after the block is freed.
std::vector<uint8_t> BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

// Each call makes its own input block and engine, so threads share only the constant page. The
// result is copied before it is destroyed.
std::vector<uint8_t> Correct(const PageImage& input) {
  HGLOBAL block = orvalo::testing::PageToDib(input);
  EngineInstance* engine = Orvalo_Init();
  // EXPECT is used because ASSERT cannot return from a function with a value.
  EXPECT_EQ(Orvalo_Run(engine, block), ORVALO_STATUS_OK);
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  std::vector<uint8_t> bytes = BlockBytes(result);
  Orvalo_DestroyPortretImage(result);
  Orvalo_Done(engine);
  GlobalFree(block);
  return bytes;
}

TEST(Exports, InstancesOnSeveralThreadsGiveTheSameResultsAsOneAfterAnother) {
  const PageImage page = orvalo::testing::LoadTiffPage(
      orvalo::testing::TestDataPath("pages/lept_lucasta.tif"));
  ASSERT_GT(page.width, 0);
  std::vector<PageImage> pages;
  for (int degrees : {0, 90, 180, 270}) pages.push_back(orvalo::testing::TurnClockwise(page, degrees));

  std::vector<std::vector<uint8_t>> alone;
  for (const PageImage& input : pages) alone.push_back(Correct(input));

  // Sized before the threads start: each writes only its own element, and the vector never
  // reallocates.
  std::vector<std::vector<uint8_t>> together(pages.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < pages.size(); ++i) {
    // The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&, i] {
      for (int repeat = 0; repeat < 2; ++repeat) together[i] = Correct(pages[i]);
    });
  }
  // Joining first makes the results complete before they are compared.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together, alone);
}

}  // namespace
