#!/bin/sh
# Time and memory of the tool on long multi-page TIFF files, run by hand.
#
#   bench/multipage.sh [TOOL]
#
# TOOL is an orvalo binary (default build/release/cli/orvalo). The script
#   1. makes TIFF files of 2000 and 20000 pages of 1 x 1 pixel and times
#      `orvalo -j 2 FILE -o OUT`: the time per page must not grow with the
#      page count;
#   2. makes a TIFF of the sideways sample followed by 50 blank pages of
#      8192 x 8192 pixels (Group 4, 80 kilobytes) and gives the tool's peak
#      resident memory writing it turned: the pages are written one at a time,
#      so the peak is a few pages, not the file's 3.4 gigapixels;
#   3. makes PDF files of 100 and 500 copies of the sideways sample (img2pdf)
#      and times `orvalo -j 2 FILE -o OUT`: each page is rendered and decided,
#      and the time per page must not grow with the page count.
# The machine's load is printed first and last; prefer CPU seconds (user +
# system) to wall time on a busy machine.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/cli/orvalo}
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# The files are written directly: libtiff's and the usual tools' writers
# rewrite the directory chain per page, which is itself quadratic.
"$python" - "$work" "$root/samples/lucasta-sideways.tif" <<'PY'
import struct, sys

def blank_page(width, height, data_offset, data_size):
    """A white-is-zero 1-bit page's directory entries: one strip."""
    compression = 1 if width == 1 else 4
    return [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, compression),
            (262, 3, 0), (273, 4, data_offset), (278, 4, height), (279, 4, data_size)]

def append_pages(base, pages):
    """Links `pages` (width, height, strip bytes) after the last directory of
    the little-endian TIFF `base`."""
    out = bytearray(base)
    link = 4
    offset = struct.unpack_from("<I", out, 4)[0]
    while offset:
        count = struct.unpack_from("<H", out, offset)[0]
        link = offset + 2 + 12 * count
        offset = struct.unpack_from("<I", out, link)[0]
    for width, height, strip in pages:
        if len(out) % 2:
            out += b"\0"
        data = len(out)
        out += strip
        if len(out) % 2:
            out += b"\0"
        entries = blank_page(width, height, data, len(strip))
        struct.pack_into("<I", out, link, len(out))
        out += struct.pack("<H", len(entries))
        for tag, kind, value in entries:
            out += struct.pack("<HHII", tag, kind, 1, value)
        link = len(out)
        out += struct.pack("<I", 0)
    return bytes(out)

work, sideways = sys.argv[1], sys.argv[2]
empty = b"II*\0" + struct.pack("<I", 0)
for count in (2000, 20000):
    with open(f"{work}/dots-{count}.tif", "wb") as f:
        f.write(append_pages(empty, [(1, 1, b"\0")] * count))
# Group 4: a white row under a white row is one bit (vertical mode, 0), then
# the end-of-block code.
white_rows = b"\xff" * (8192 // 8) + b"\x00\x10\x01"
with open(sideways, "rb") as f:
    first = f.read()
with open(f"{work}/blank-pages.tif", "wb") as f:
    f.write(append_pages(first, [(8192, 8192, white_rows)] * 50))
PY

for count in 2000 20000; do
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$tool" -j 2 "$work/dots-$count.tif" \
    -o "$work/out.tif" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
  read -r wall user sys rss <"$work/time"
  echo "$count $wall $user $sys" | awk '{printf "%6d pages of 1 x 1: %7.2f s wall, %7.2f s user+sys, %.1f us CPU per page\n", $1, $2, $3 + $4, ($3 + $4) / $1 * 1e6}'
done

/usr/bin/time -f "%e %U %S %M" -o "$work/time" "$tool" -j 2 "$work/blank-pages.tif" \
  -o "$work/out.tif" >"$work/report" 2>"$work/err" || { cat "$work/err"; exit 1; }
read -r wall user sys rss <"$work/time"
echo "sideways page + 50 blank 8192 x 8192 pages: $(head -1 "$work/report" | sed 's|.*: ||'), " \
  "$wall s wall, peak resident $((rss / 1024)) MiB, output $(($(stat -c %s "$work/out.tif") / 1024)) KiB"
for count in 100 500; do
  pages=""
  i=0
  while [ "$i" -lt "$count" ]; do pages="$pages $root/samples/lucasta-sideways.tif"; i=$((i + 1)); done
  # shellcheck disable=SC2086
  img2pdf $pages -o "$work/sideways-$count.pdf"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$tool" -j 2 "$work/sideways-$count.pdf" \
    -o "$work/out.pdf" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
  read -r wall user sys rss <"$work/time"
  echo "$count $wall $user $sys $rss" | awk '{printf "%6d PDF pages of the sample: %7.2f s wall, %.1f ms CPU per page, peak resident %d MiB\n", $1, $2, ($3 + $4) / $1 * 1e3, $5 / 1024}'
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
