// The Win32 calls the engine makes: kernel32 on Windows, our stand-ins
// elsewhere.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "critical_section.h"
#include "global_memory.h"
#endif
