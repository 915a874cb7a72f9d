#!/bin/sh
# Accuracy and speed of the four-way orientation decision beside the engine's
# on-side rule and the peer's detector, run by hand (not in CI).
#
#   bench/accuracy.sh PAGE_FOLDER [REPETITIONS]
#
# PAGE_FOLDER holds binary PBM pages, upright as stored. Every page is run in its four
# clockwise quarter turns. The script
#   1. installs the peer's library (libleptonica-dev) and GNU time when missing;
#   2. builds the engine and the orientation library in Release (build-bench/,
#      or $BUILD_DIR) and the driver bench/orientation_accuracy.c;
#   3. prints the failing page turns, then for each side four-way and on-side
#      accuracy, the share decided and the accuracy when decided, confusion
#      matrices, and the median time of the decision and of the peer, timed
#      alternately on the same decoded pages;
#   4. prints the peak memory of one decision on a 300-dpi A4 page.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pages=${1:-}
repetitions=${2:-5}
build=${BUILD_DIR:-$root/build-bench}
# A 300-dpi A4 page of the folder (2480 x 3507 pixels).
a4_page=${A4_PAGE:-omp_epson}

if [ -z "$pages" ] || [ ! -d "$pages" ] || ! ls "$pages"/*.pbm >/dev/null 2>&1; then
  echo "No PBM pages in $pages: give a folder of binary PBM pages as the first argument." >&2
  exit 1
fi
pages=$(cd "$pages" && pwd)

. "$root/bench/peer_needs.sh"
install_peer_needs

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALO_BUILD_VIEWER=OFF \
  -DORVALO_BUILD_TESTS=OFF -DORVALO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target Orvalo OrvaloOrientation >/dev/null
driver=$build/orientation_accuracy
cc -O2 -std=c11 -D_POSIX_C_SOURCE=200809L -Wall -Wextra -c -o "$build/peer_pages.o" \
  "$root/bench/peer_pages.c" -I"$root/engine/include" -I"$root/platform/win32"
cc -O2 -std=c11 -D_POSIX_C_SOURCE=200809L -Wall -Wextra -c -o "$build/orientation_accuracy.o" \
  "$root/bench/orientation_accuracy.c" -I"$root/engine/include" -I"$root/platform/win32" -I"$root/orientation/include"
c++ -o "$driver" "$build/orientation_accuracy.o" "$build/peer_pages.o" \
  "$build/orientation/libOrvaloOrientation.a" -L"$build/engine" -L"$build/platform" \
  -lOrvalo -lOrvaloWin32 -llept -Wl,-rpath,"$build/engine:$build/platform"

print_machine
"$driver" "$pages" "$repetitions"
echo

if [ -f "$pages/$a4_page.pbm" ]; then
  echo "== Peak memory of one decision on $a4_page (the whole process: page read by Leptonica, then decided)"
  /usr/bin/time -v "$driver" --once "$pages/$a4_page.pbm" 2>"$build/a4.time" | sed "s|$pages/||"
  echo "  maximum resident set $(grep 'Maximum resident' "$build/a4.time" | awk '{print $NF}') KiB"
fi
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
