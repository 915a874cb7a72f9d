// Packing an image as a device-independent bitmap. The kit's rows already
// have the bitmap's stride, so packing only reverses the row order. 32-bit
// images keep their alpha in the fourth byte of an uncompressed bitmap.
#include "formats/dib_writer.h"

#include <algorithm>

#include "formats/dib_reader.h"

namespace orvalo::imaging {

namespace {

void PutU16(std::span<uint8_t> out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::span<uint8_t> out, size_t at, uint32_t value) {
  PutU16(out, at, value & 0xFFFF);
  PutU16(out, at + 2, value >> 16);
}

size_t PaletteEntries(const PixelImage& image) {
  return image.bpp <= 8 ? image.palette.size() : 0;
}

}  // namespace

bool PackedDibSize(const PixelImage& image, size_t& size) {
  const uint64_t total = kDibInfoHeaderSize + PaletteEntries(image) * 4 +
                         uint64_t{image.stride} * image.height;
  if (total > UINT32_MAX) return false;
  size = static_cast<size_t>(total);
  return true;
}

void WritePackedDib(const PixelImage& image, std::span<uint8_t> out) {
  const size_t entries = PaletteEntries(image);
  const size_t row_bytes = image.stride * image.height;
  PutU32(out, 0, kDibInfoHeaderSize);
  PutU32(out, 4, image.width);
  PutU32(out, 8, image.height);
  PutU16(out, 12, 1);
  PutU16(out, 14, image.bpp);
  PutU32(out, 16, 0);
  PutU32(out, 20, static_cast<uint32_t>(row_bytes));
  PutU32(out, 24, PixelsPerMetreFromDpi(image.xdpi));
  PutU32(out, 28, PixelsPerMetreFromDpi(image.ydpi));
  PutU32(out, 32, static_cast<uint32_t>(entries));
  PutU32(out, 36, static_cast<uint32_t>(entries));
  size_t at = kDibInfoHeaderSize;
  for (size_t i = 0; i < entries; ++i, at += 4) {
    out[at] = image.palette[i].blue;
    out[at + 1] = image.palette[i].green;
    out[at + 2] = image.palette[i].red;
    out[at + 3] = 0;
  }
  for (uint32_t y = 0; y < image.height; ++y, at += image.stride) {
    const uint8_t* row = image.Row(image.height - 1 - y);
    std::copy_n(row, image.stride, out.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

}  // namespace orvalo::imaging
