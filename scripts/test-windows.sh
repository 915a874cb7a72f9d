#!/bin/sh
# Builds the engine as a Windows DLL from the same sources: the 32-bit DLL,
# whose export table must hold exactly the five names at ordinals 1 to 5 and
# import nothing beyond kernel32 and the C runtime, and the 64-bit DLL, whose
# interface tests run under Wine (this machine cannot run 32-bit code).
set -eu
cd "$(dirname "$0")/.."

# Tests on: GoogleTest is built from its sources for Windows, so the
# host's installed copy, which turns them on by default, says nothing here.
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALO_WERROR=ON -DORVALO_BUILD_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake
cmake --build build/win32
./scripts/check-dll.sh build/win32/bin/Orvalo.dll

cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALO_WERROR=ON -DORVALO_BUILD_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake -DCMAKE_CROSSCOMPILING_EMULATOR=wine
cmake --build build/win64
./scripts/check-dll.sh build/win64/bin/Orvalo.dll

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"; }
trap cleanup EXIT
# Without the debugger key a crashing test would exit 0; a persistent server
# started before ctest keeps ctest from waiting on pipes Wine inherited.
wineserver -p
wine cmd /c ver </dev/null >/dev/null 2>&1
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
  </dev/null >/dev/null 2>&1 || true
ctest --test-dir build/win64 --output-on-failure --timeout 300 --no-tests=error
