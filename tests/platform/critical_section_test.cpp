/*
 * Checks that a critical section can be entered again by the thread holding it and shuts out the
 * others.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "critical_section.h"

namespace {

TEST(CriticalSection, SameThreadMayEnterAgain) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  // With a lock that is not recursive, this second entry would block the test forever.
  EnterCriticalSection(&section);
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  DeleteCriticalSection(&section);
  EXPECT_EQ(section.lock, nullptr);
}

TEST(CriticalSection, KeepsOtherThreadsOut) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100000; ++i) {
        EnterCriticalSection(&section);
        // Reading and writing separately exposes lost updates: two threads that both saw 5 would
        // both write 6.
        const long seen = counter;
        counter = seen + 1;
        LeaveCriticalSection(&section);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 400000);
  DeleteCriticalSection(&section);
}

}  // namespace
