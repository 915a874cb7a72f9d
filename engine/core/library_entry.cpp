// The library's process attach and detach notifications: DllMain on Windows,
// load-time constructor and unload-time destructor elsewhere.
#include "engine_lock.h"

#ifdef _WIN32

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) orvalo::CreateEngineLock();
  if (reason == DLL_PROCESS_DETACH) orvalo::DeleteEngineLock();
  return TRUE;
}

#else

__attribute__((constructor)) static void OrvaloProcessAttach() { orvalo::CreateEngineLock(); }

__attribute__((destructor)) static void OrvaloProcessDetach() { orvalo::DeleteEngineLock(); }

#endif
