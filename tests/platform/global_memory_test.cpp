/*
 * Exercises global memory blocks through their handles: allocation, nested locks, freeing, and
 * calls on handles that name no live block. A block is locked to reach its bytes, unlocked, then
 * freed, and a null return from the free means success. The tests also cover empty and impossible
 * sizes and use from several threads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "global_memory.h"

namespace {

TEST(GlobalMemory, NewBlockIsZeroFilledAndSized) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 100u);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], 0) << i;
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, UnlockCountsLocksDown) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  void* first = GlobalLock(block);
  EXPECT_EQ(GlobalLock(block), first);
  // Two locks are held, so the first unlock leaves one and returns nonzero; the second reaches
  // zero.
  EXPECT_NE(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalUnlock(block), 0);  // already unlocked
  GlobalFree(block);
}

TEST(GlobalMemory, HandlesThatAreNotLiveBlocksNeverCrash) {
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 16);
  GlobalFree(freed);
  int on_stack = 0;
  // Null, a stale handle, an arbitrary address and a valid address that was never allocated must
  // all be refused without a crash.
  const std::vector<HGLOBAL> handles = {nullptr, freed, reinterpret_cast<HGLOBAL>(0x1234),
                                        &on_stack};
  for (HGLOBAL handle : handles) {
    EXPECT_EQ(GlobalLock(handle), nullptr);
    EXPECT_EQ(GlobalUnlock(handle), 0);
    EXPECT_EQ(GlobalSize(handle), 0u);
    // A failed free hands the handle back, the opposite of the null that reports success.
    EXPECT_EQ(GlobalFree(handle), handle);
  }
}

TEST(GlobalMemory, FreedHandlesAreNeverReused) {
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 16);
  GlobalFree(first);
  HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_NE(first, second);
  // Since the second block has another handle, the stale one cannot reach it by accident.
  EXPECT_EQ(GlobalLock(first), nullptr);
  GlobalFree(second);
}

TEST(GlobalMemory, EmptyBlockExistsButDoesNotLock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, ImpossibleSizeGivesNull) {
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_MAX), nullptr);
}

TEST(GlobalMemory, ThreadsAllocateAndFreeAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        HGLOBAL block = GlobalAlloc(GHND, 32);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        // Each thread writes its own number, so a block shared by two threads could show the wrong
        // value.
        bytes[0] = static_cast<uint8_t>(t);
        EXPECT_EQ(bytes[0], t);
        GlobalUnlock(block);
        EXPECT_EQ(GlobalFree(block), nullptr);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
