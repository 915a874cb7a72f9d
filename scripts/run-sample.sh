#!/bin/sh
# The main job on the bundled sample: a scanned page lying on its side is
# turned with the command-line tool, the upright scan (at its own depth, turned
# exactly) is written beside it,
# and, when a display is available, the result opens in the viewer.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target orvalo OrvaloView

input=samples/lucasta-sideways.tif
output=samples/lucasta-sideways.upright.tif
build/release/cli/orvalo "$input" -o "$output"
echo "Upright page written to $output"

if [ -n "${DISPLAY:-}" ]; then
  echo "Opening it in OrvaloView."
  build/release/viewer/OrvaloView "$output" &
fi
