// The engine's one process-wide lock: Runs of any instances never overlap.
// Created when the library is attached to the process, deleted when it is
// detached.
#pragma once

#include "win32_api.h"

namespace orvalo {

extern CRITICAL_SECTION g_engine_lock;

void CreateEngineLock();
void DeleteEngineLock();

// Holds the lock for one scope.
class EngineLockGuard {
 public:
  EngineLockGuard() { EnterCriticalSection(&g_engine_lock); }
  ~EngineLockGuard() { LeaveCriticalSection(&g_engine_lock); }
  EngineLockGuard(const EngineLockGuard&) = delete;
  EngineLockGuard& operator=(const EngineLockGuard&) = delete;
};

}  // namespace orvalo
