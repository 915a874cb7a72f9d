#!/bin/sh
# Installs a build into a temporary prefix and runs the installed orvalo
# there: its version, its man page, and the sample page.
set -eu
build="$1"
sample="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
tool="$work/prefix/bin/orvalo"
"$tool" --version | grep -q '^orvalo [0-9]' || { echo "no version from $tool"; exit 1; }
man="$work/prefix/share/man/man1/orvalo.1"
[ -f "$man" ] || { echo "no man page at $man"; exit 1; }
grep -q '^\.SH EXIT STATUS' "$man" || { echo "$man has no exit statuses"; exit 1; }
verdict=$("$tool" "$sample" -o "$work/upright.tif")
[ "$verdict" = "$sample: turned 90" ] || { echo "unexpected verdict: $verdict"; exit 1; }
echo "installed orvalo runs: $verdict"
