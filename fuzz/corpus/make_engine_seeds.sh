#!/bin/sh
# Seeds for engine_run_fuzzer: packed 1-bit pages cut from the test pages in
# four orientations, as the engine receives them (a bitmap file without its
# 14-byte file header), plus a blank page, a one-pixel page and a colour page.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pages="$here/../../tests/data/pages"
out="$here/engine_run_fuzzer"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dib() {  # dib NAME CONVERT-ARGUMENTS...: a 1-bit bitmap file, header stripped
  name="$1"; shift
  convert "$@" -type bilevel -colors 2 "BMP3:$work/$name.bmp"
  tail -c +15 "$work/$name.bmp" > "$out/$name.dib"
}
dib lucasta_rot0 "$pages/lept_lucasta.tif" -crop 320x240+100+300 +repage
dib lucasta_rot90 "$pages/lept_lucasta.tif" -crop 240x320+100+300 +repage -rotate 90
dib feyn_rot270 "$pages/lept_feyn.tif" -crop 300x300+300+1200 +repage -rotate 270
dib epson_rot180 "$pages/omp_epson.tif" -crop 256x200+400+600 +repage -rotate 180
dib blank -size 64x48 xc:white
dib dot -size 1x1 xc:black
convert -size 16x8 xc:red "BMP3:$work/colour.bmp"
tail -c +15 "$work/colour.bmp" > "$out/colour24.dib"
ls -l "$out"
