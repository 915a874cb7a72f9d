#!/bin/sh
# Installs what is missing, builds everything and runs every test: a release
# build with warnings as errors (its Python tests run again on the package as
# pip installs it), then the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, every fuzz target for a short while, then
# the engine as a Windows DLL (its 64-bit build tested under Wine). Any failure or sanitizer report fails the run.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
stage() { printf '\n==== %s ====\n' "$*"; }

stage "release build"
# Debian's interpreter, the one its python3-* packages (numpy, Dask) serve.
# Every part asked for by name: a part whose library went missing fails the
# configure instead of leaving its tests out.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALO_WERROR=ON \
  -DORVALO_BUILD_TESTS=ON -DORVALO_BUILD_VIEWER=ON -DORVALO_BUILD_PYTHON=ON \
  -DPython3_EXECUTABLE="${PYTHON:-/usr/bin/python3}"
cmake --build build/release -j"$jobs"
stage "tests"
ctest --test-dir build/release -j"$jobs" --output-on-failure --no-tests=error
stage "Python package installed by pip in a virtual environment"
./scripts/test-python.sh build/release

stage "sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALO_WERROR=ON \
  -DORVALO_SANITIZE=ON -DORVALO_BUILD_BENCH=OFF -DORVALO_BUILD_TESTS=ON -DORVALO_BUILD_VIEWER=ON
cmake --build build/sanitize -j"$jobs"
stage "tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/imaging/lsan_suppressions.txt \
  ctest --test-dir build/sanitize -j"$jobs" --output-on-failure --no-tests=error

stage "fuzzing"
./scripts/fuzz.sh

stage "Windows DLL"
./scripts/test-windows.sh

stage "all tests passed"
