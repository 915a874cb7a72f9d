// Every allocation of the engine goes through here, so that running out of
// memory is a status and never an exception, and so that tests can make the
// n-th allocation fail to walk the release paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvalo {

// A zero-filled block of count elements of element_size bytes, never null on
// success (a count of 0 still gives a block). Null when count is negative, the
// size overflows, or memory is short.
void* AllocateZeroed(int64_t count, std::size_t element_size);
void ReleaseMemory(void* memory);

template <typename T>
T* AllocateArray(int64_t count) {
  return static_cast<T*>(AllocateZeroed(count, sizeof(T)));
}

struct MemoryReleaser {
  void operator()(void* memory) const { ReleaseMemory(memory); }
};

// Scratch storage that lives for one call.
template <typename T>
using ScratchArray = std::unique_ptr<T[], MemoryReleaser>;

template <typename T>
ScratchArray<T> AllocateScratch(int64_t count) {
  return ScratchArray<T>(AllocateArray<T>(count));
}

#ifdef ORVALO_FAULT_INJECTION
// Test builds only: the allocation after `successes` more successful ones
// fails, and every one after it too; a negative value turns failures off.
// Per thread.
void SetAllocationFailureAfter(int64_t successes);
// How many allocations this thread has made since the counter was reset.
int64_t AllocationCount();
void ResetAllocationCount();
#endif

}  // namespace orvalo
