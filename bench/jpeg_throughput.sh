#!/bin/sh
# The tool's throughput on colour JPEG scans, run by hand (not in CI).
#
#   bench/jpeg_throughput.sh [COPIES] [RUNS]
#
# Makes a batch of 300-dpi A4 colour scans from the bundled page
# tests/data/pages/omp_epson.tif: the page placed on an A4 sheet (2480 x 3508),
# tinted to blue ink on cream paper with light noise, quality 90 (4:4:4, as
# ImageMagick writes that quality); COPIES (default 20) upright, which are
# kept, and COPIES lying on their side, which the tool turns by 270 degrees:
# their 3508-pixel width is not a whole number of blocks, so each is decoded,
# turned and encoded again. Then times `orvalo -j 2 -d OUT` on the batch RUNS
# times (default 5) after one warm-up. The tool is built in Release
# (build-bench/, or $BUILD_DIR). The machine's load is printed first.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
copies=${1:-20}
runs=${2:-5}
build=${BUILD_DIR:-$root/build-bench}

command -v convert >/dev/null 2>&1 && convert -version 2>/dev/null | grep -q ImageMagick || {
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    imagemagick >/dev/null
}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALO_BUILD_VIEWER=OFF \
  -DORVALO_BUILD_TESTS=OFF -DORVALO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target orvalo >/dev/null
tool=$build/cli/orvalo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
convert "$root/tests/data/pages/omp_epson.tif" -background white -extent 2480x3508 \
  +level-colors "#1a2a80","#f5efdc" -attenuate 0.05 +noise Gaussian -quality 90 \
  -type TrueColor "$work/upright.jpg"
convert "$work/upright.jpg" -rotate 90 -quality 90 -type TrueColor "$work/side.jpg"
n=1
while [ "$n" -le "$copies" ]; do
  cp "$work/upright.jpg" "$work/in/upright$n.jpg"
  cp "$work/side.jpg" "$work/in/side$n.jpg"
  n=$((n + 1))
done
count=$((2 * copies))

. "$root/bench/tool_runs.sh"
print_machine_load
echo "== Throughput of orvalo -j 2 on $count colour JPEG pages," \
  "$(du -k "$work/upright.jpg" | cut -f1) KiB each"
time_batch "$tool" "$work/out" "$count" "$runs" 1 "$work/in"/*.jpg
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
