/*
 * Blocks come from calloc and go back through free; fault-injection builds first consult two
 * per-thread counters that tests set and read.
 */
#include "allocation.h"

#include <cstdlib>
#include <limits>

namespace orvalo {

#ifdef ORVALO_FAULT_INJECTION
namespace {
thread_local int64_t successes_left = -1;
thread_local int64_t allocation_count = 0;
}  // namespace

void SetAllocationFailureAfter(int64_t successes) { successes_left = successes; }
int64_t AllocationCount() { return allocation_count; }
void ResetAllocationCount() { allocation_count = 0; }
#endif

void* AllocateZeroed(int64_t count, std::size_t element_size) {
  if (count < 0 || element_size == 0) return nullptr;
  // calloc may return null for zero bytes, which callers would take for a failure.
  const uint64_t elements = count == 0 ? 1 : static_cast<uint64_t>(count);
  // Dividing keeps the check itself from overflowing: with a 64-bit size_t and 8-byte elements,
  // 2^61 is the first count refused.
  if (elements > std::numeric_limits<std::size_t>::max() / element_size) return nullptr;
#ifdef ORVALO_FAULT_INJECTION
  // Counted before the injected failure, so a request refused below still counts.
  ++allocation_count;
  if (successes_left == 0) return nullptr;
  if (successes_left > 0) --successes_left;
#endif
  return std::calloc(static_cast<std::size_t>(elements), element_size);
}

void ReleaseMemory(void* memory) { std::free(memory); }

}  // namespace orvalo
