#!/bin/sh
# Makes the seed corpora of the imaging fuzz targets: a few tiny files of each
# format, written by ImageMagick (and by hand for metafiles and packed
# bitmaps). Each seed starts with one byte the fuzz target reads as the page
# or format code (0). Run from the repository's top folder.
set -eu
out=fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 5x3 gradient:red-blue -fill lime -draw 'point 1,1' "$work/c.ppm"
printf 'P4\n11 3\n\252\200\125\100\360\340' >"$work/b.pbm"
convert "$work/b.pbm" "$work/b.gif"

dir() { echo "$out/imaging_$1_fuzzer"; }
seed() {  # seed <reader> <name> <file>
  mkdir -p "$(dir "$1")"
  { printf '\000'; cat "$3"; } >"$(dir "$1")/$2"
}
make() {  # make <target> <name> <source> <imagemagick output> [options...]
  target=$1 name=$2 source=$3 output=$4
  shift 4
  convert "$work/$source" "$@" "$output$work/$name"
  seed "$target" "$name" "$work/$name"
}

make bmp c24.bmp c.ppm "" -type TrueColor
make bmp c8rle.bmp c.ppm BMP3: -type Palette -compress RLE
make bmp b1.bmp b.gif BMP3:
make icon c.ico c.ppm ""
make tga c.tga c.ppm ""
make tga crle.tga c.ppm "" -compress RLE
make tga c8.tga c.ppm "" -type Palette
make pcx c.pcx c.ppm ""
make pcx c8.pcx c.ppm "" -type Palette
make pcx b.pcx b.gif ""
make wbmp b.wbmp b.gif ""
make pgx c.pgx c.ppm "" -colorspace Gray
make pnm c.ppm c.ppm ""
make pnm t.ppm c.ppm "" -compress none
make pnm b.pbm b.gif ""
make pnm t.pbm b.gif "" -compress none
make pnm g.pgm c.ppm "" -colorspace Gray
make pnm c.pam c.ppm ""
make pnm ca.pam c.ppm "" -alpha set -channel A -evaluate set 60% +channel
make sun_raster c.ras c.ppm ""
make sun_raster crle.ras c.ppm "" -compress RLE
make sun_raster b.ras b.gif ""
make png c.png c.ppm PNG24:
make png c8.png c.ppm PNG8:
make png ci.png c.ppm PNG32: -interlace PNG
make jpeg c.jpg c.ppm ""
make jpeg cp.jpg c.ppm "" -interlace JPEG
make tiff g4.tif b.gif "" -compress Group4
make tiff c.tif c.ppm "" -compress LZW
make tiff c8.tif c.ppm "" -type Palette
make tiff ct.tif c.ppm "" -compress Zip -define tiff:tile-geometry=16x16
make gif c.gif c.ppm ""
make jpeg2000 c.jp2 c.ppm ""
make jpeg2000 c.j2k c.ppm ""

for target in bmp icon tga pcx wbmp pgx pnm sun_raster png jpeg tiff gif jpeg2000; do
  mkdir -p "$(dir detect)"
  first=$(ls "$(dir "$target")" | head -n 1)
  cp "$(dir "$target")/$first" "$(dir detect)/$target-$first"
done

# A cursor: the icon with type 2 and a hot spot at (1, 1).
python3 - "$(dir icon)" <<'PYTHON'
import sys
icon = bytearray(open(sys.argv[1] + '/c.ico', 'rb').read())
icon[1 + 2] = 2
icon[1 + 10:1 + 14] = bytes([1, 0, 1, 0])
open(sys.argv[1] + '/c.cur', 'wb').write(icon)
PYTHON

# Packed bitmaps: a bitmap file without its 14-byte file header.
mkdir -p "$(dir dib)"
tail -c +16 "$(dir bmp)/b1.bmp" >"$(dir dib)/b1.dib"
tail -c +16 "$(dir bmp)/c8rle.bmp" >"$(dir dib)/c8rle.dib"

# Metafiles: a red rectangle on a 100 x 50 picture, as a placeable WMF and as an EMF.
mkdir -p "$(dir metafile)"
python3 - "$(dir metafile)" <<'PYTHON'
import struct, sys
u16 = lambda v: struct.pack('<H', v)
u32 = lambda v: struct.pack('<I', v)
key = [0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 96, 0, 0]
check = 0
for k in key:
    check ^= k
wmf = b''.join(u16(k) for k in key) + u16(check)
records = (u32(5) + u16(0x20B) + u16(0) + u16(0) + u32(5) + u16(0x20C) + u16(50) + u16(100)
           + u32(7) + u16(0x2FC) + u16(0) + u32(0xFF) + u16(0) + u32(4) + u16(0x12D) + u16(0)
           + u32(7) + u16(0x41B) + u16(40) + u16(60) + u16(10) + u16(10) + u32(3) + u16(0))
words = (18 + len(records)) // 2
wmf += u16(1) + u16(9) + u16(0x300) + u32(words) + u16(1) + u32(7) + u16(0) + records
emf_records = (u32(39) + u32(24) + u32(1) + u32(0) + u32(0xFF) + u32(0) + u32(37) + u32(12) + u32(1)
               + u32(43) + u32(24) + u32(10) + u32(10) + u32(60) + u32(40)
               + u32(14) + u32(20) + u32(0) + u32(16) + u32(20))
total = 88 + len(emf_records)
emf = (u32(1) + u32(88) + u32(0) + u32(0) + u32(99) + u32(49) + u32(0) + u32(0) + u32(2646) + u32(1323)
       + u32(0x464D4520) + u32(0x10000) + u32(total) + u32(5) + u16(2) + u16(0)
       + u32(0) + u32(0) + u32(0) + u32(1024) + u32(768) + u32(320) + u32(240) + emf_records)
# A plain WMF whose pattern brush is an 8 x 8 1-bit bitmap.
brush = (u32(45) + u16(0x142) + u16(5) + u16(0) + u32(40) + u32(8) + u32(8) + u16(1) + u16(1)
         + u32(0) + u32(32) + u32(0) + u32(0) + u32(2) + u32(0) + u32(0xFFFFFF) + u32(0xFF0000)
         + b''.join(u32(0x55 if row % 2 == 0 else 0xAA) for row in range(8)))
records = (u32(5) + u16(0x20B) + u16(0) + u16(0) + u32(5) + u16(0x20C) + u16(50) + u16(100) + brush
           + u32(4) + u16(0x12D) + u16(0) + u32(7) + u16(0x41B) + u16(40) + u16(60) + u16(10) + u16(10)
           + u32(3) + u16(0))
brush_wmf = (u16(1) + u16(9) + u16(0x300) + u32((18 + len(records)) // 2) + u16(1) + u32(45) + u16(0)
             + records)
for name, data in (('rect.wmf', wmf), ('rect.emf', emf), ('pattern-brush.wmf', brush_wmf)):
    open(sys.argv[1] + '/' + name, 'wb').write(b'\0' + data)
PYTHON
cp "$(dir metafile)/rect.wmf" "$(dir detect)/metafile-rect.wmf"
cp "$(dir metafile)/rect.emf" "$(dir detect)/metafile-rect.emf"
