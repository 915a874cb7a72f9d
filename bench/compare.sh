#!/bin/sh
# Speed and memory of the engine beside its peer, run by hand (not in CI).
#
#   bench/compare.sh PAGE_FOLDER [REPETITIONS]
#
# PAGE_FOLDER holds binary PBM pages. The script
#   1. installs what it needs from Debian's packages when missing (the peer's
#      library libleptonica-dev, GNU time, ImageMagick for the TIFF inputs);
#   2. builds the engine and the tool orvalo in Release (build-bench/, or
#      $BUILD_DIR) and the timing driver bench/peer_orient_detect.c;
#   3. times Orvalo_Run and the peer's pixOrientDetect on every page in all
#      four quarter turns, alternately, on the same decoded page in memory,
#      and prints per page and overall the median of each and their ratio;
#   4. writes every page in all four turns as a Group 4 TIFF and measures the
#      tool end to end (read TIFF G4, run, write TIFF G4): peak memory on a
#      300-dpi A4 page, and pages per second with -j 2 on the whole set.
# The machine's load is printed first: figures taken on a busy machine say
# little.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pages=${1:-}
repetitions=${2:-7}
build=${BUILD_DIR:-$root/build-bench}
# A 300-dpi A4 page of the shared set (2480 x 3507 pixels).
a4_page=${A4_PAGE:-omp_epson}
throughput_runs=3

if [ ! -d "$pages" ] || ! ls "$pages"/*.pbm >/dev/null 2>&1; then
  echo "No PBM pages in $pages: give a folder of binary PBM pages as the first argument." >&2
  exit 1
fi
pages=$(cd "$pages" && pwd)

# 1. What the comparison needs (ImageMagick for the TIFF inputs; `convert`
# may exist without being it).
. "$root/bench/peer_needs.sh"
command -v convert >/dev/null 2>&1 && convert -version 2>/dev/null | grep -q ImageMagick ||
  install_peer_needs imagemagick
install_peer_needs

# 2. Release build of the engine and the tool, and the timing driver.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALO_BUILD_VIEWER=OFF \
  -DORVALO_BUILD_TESTS=OFF -DORVALO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target Orvalo orvalo >/dev/null
driver=$build/peer_orient_detect
cc -O2 -std=c11 -D_POSIX_C_SOURCE=200809L -Wall -Wextra -o "$driver" \
  "$root/bench/peer_orient_detect.c" "$root/bench/peer_pages.c" -I"$root/engine/include" -I"$root/platform/win32" \
  -L"$build/engine" -L"$build/platform" -lOrvalo -lOrvaloWin32 -llept \
  -Wl,-rpath,"$build/engine:$build/platform"
tool=$build/cli/orvalo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

print_machine

# 3. Orvalo_Run beside pixOrientDetect.
echo "== Orvalo_Run and pixOrientDetect on the same decoded pages, alternately"
"$driver" "$pages" "$repetitions"
echo

# 4. The tool end to end on Group 4 TIFF pages in all four turns.
mkdir -p "$work/in" "$work/out"
export work
for page in "$pages"/*.pbm; do
  for turn in 0 90 180 270; do echo "$page $turn"; done
done | xargs -P 2 -n 2 sh -c \
  'convert "$0" -rotate "$1" -compress Group4 "$work/in/$(basename "$0" .pbm).rot$1.tif"'
count=$(ls "$work/in" | wc -l)

echo "== Peak memory of orvalo on a 300-dpi A4 page ($a4_page), -j 1, read and write TIFF G4"
for turn in 0 90; do
  /usr/bin/time -v "$tool" -j 1 "$work/in/$a4_page.rot$turn.tif" -o "$work/out/a4.tif" \
    >"$work/a4.out" 2>"$work/a4.time"
  echo "  $(sed "s|$work/in/||" "$work/a4.out"); maximum resident set" \
    "$(grep 'Maximum resident' "$work/a4.time" | awk '{print $NF}') KiB"
done
echo

echo "== Throughput of orvalo -j 2 on all $count pages (read TIFF G4, run, write TIFF G4)"
time_batch "$tool" "$work/out" "$count" "$throughput_runs" 0 "$work/in"/*.tif
echo
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
