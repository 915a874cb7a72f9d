/*
 * Backs each section with a heap-allocated std::recursive_mutex kept behind the struct's void
 * pointer. Initialize must run first, because Enter and Leave read that pointer and return without
 * locking when it is null.
 */
#include "critical_section.h"

#include <mutex>
#include <new>

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  section->lock = new (std::nothrow) std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr || section->lock == nullptr) return;
  static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr || section->lock == nullptr) return;
  static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  delete static_cast<std::recursive_mutex*>(section->lock);
  // Clearing the pointer turns a repeated Delete into a no-op.
  section->lock = nullptr;
}

}  // extern "C"
