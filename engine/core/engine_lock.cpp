/*
 * Sets up and tears down the critical section that EngineLockGuard enters.
 */
#include "engine_lock.h"

namespace orvalo {

CRITICAL_SECTION g_engine_lock;

void CreateEngineLock() { InitializeCriticalSection(&g_engine_lock); }

void DeleteEngineLock() { DeleteCriticalSection(&g_engine_lock); }

}  // namespace orvalo
