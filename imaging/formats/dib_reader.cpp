// Rows of a device-independent bitmap: uncompressed at every depth, RLE8 and
// RLE4, and the transparency mask of icon images. Rows are stored bottom-up
// unless the height was negative; the output is always top-down. Depths map
// onto the kit's layouts: 1 stays 1, 4 and 8 become 8-bit indices, 16 and 24
// become 24-bit, 32 stays 32 only when it carries alpha.
#include "formats/dib_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "formats/dib_header.h"

namespace orvalo::imaging {

namespace {

constexpr double kMetresPerInch = 0.0254;

// 32-bit pixels keep their fourth byte as alpha unless a mask says there is
// none; a plain 32-bit bitmap is checked for an all-zero fourth byte later.
uint32_t OutputDepth(const DibHeader& h) {
  if (h.bit_count == 1) return 1;
  if (h.bit_count <= 8) return 8;
  const bool alpha = h.bit_count == 32 && (h.compression == kDibRgb || h.masks[3] != 0);
  return alpha ? 32 : 24;
}

uint32_t OutputRow(const DibHeader& h, uint32_t stored_row) {
  return h.top_down ? stored_row : h.height - 1 - stored_row;
}

uint8_t Nibble(uint8_t byte, uint32_t i) { return (byte >> (i % 2 == 0 ? 4 : 0)) & 0x0F; }

// Scales a masked field to 8 bits; an empty mask gives `missing`.
uint8_t MaskedValue(uint32_t pixel, uint32_t mask, uint8_t missing) {
  if (mask == 0) return missing;
  const uint32_t shift = std::countr_zero(mask);
  const uint32_t bits = std::popcount(mask);
  const uint32_t value = (pixel & mask) >> shift;
  const uint32_t maximum = bits >= 32 ? UINT32_MAX : (1u << bits) - 1;
  return static_cast<uint8_t>(uint64_t{value} * 255 / maximum);
}

void UnpackRow(const DibHeader& h, std::span<const uint8_t> in, uint32_t out_step, uint8_t* out) {
  const uint32_t w = h.width;
  switch (h.bit_count) {
    case 1:
      std::copy_n(in.begin(), (w + 7) / 8, out);
      return;
    case 4:
      for (uint32_t x = 0; x < w; ++x) out[x] = Nibble(in[x / 2], x);
      return;
    case 8:
      std::copy_n(in.begin(), w, out);
      return;
    case 24:
      std::copy_n(in.begin(), size_t{w} * 3, out);
      return;
    default: break;
  }
  const uint32_t step = h.bit_count / 8;
  for (uint32_t x = 0; x < w; ++x) {
    uint32_t p = 0;
    for (uint32_t b = 0; b < step; ++b) p |= uint32_t{in[x * step + b]} << (8 * b);
    uint8_t* o = out + size_t{x} * out_step;
    o[0] = MaskedValue(p, h.masks[2], 0);
    o[1] = MaskedValue(p, h.masks[1], 0);
    o[2] = MaskedValue(p, h.masks[0], 0);
    if (out_step == 4) o[3] = h.bit_count == 32 && h.compression == kDibRgb ? in[x * 4 + 3] : MaskedValue(p, h.masks[3], 0);
  }
}

bool ReadUncompressed(ByteCursor& c, const DibHeader& h, PixelImage& image, std::string& error) {
  size_t stored_stride = 0;
  StrideFor(h.width, h.bit_count, stored_stride);
  for (uint32_t row = 0; row < h.height; ++row) {
    std::span<const uint8_t> in = c.Take(stored_stride);
    if (in.empty()) {
      error = "Bitmap: file truncated at row " + std::to_string(row);
      return false;
    }
    UnpackRow(h, in, image.bpp / 8, image.Row(OutputRow(h, row)));
  }
  return true;
}

// Run-length rows: pairs of (count, index) or escapes (end of line, end of
// bitmap, move, literal run). Every step consumes input, so the loop ends with
// the data; pixels that fall outside the image are dropped, so a run that
// crosses its row's end is clipped there. Data without the end-of-bitmap code
// is read as far as it goes when all the bytes the header states are there;
// fewer mean a truncated file.
bool ReadRunLength(ByteCursor& c, const DibHeader& h, PixelImage& image, std::string& error) {
  const bool four = h.compression == kDibRle4;
  const size_t start = c.position();
  uint64_t x = 0;
  uint64_t row = 0;  // stored rows, bottom-up
  auto put = [&](uint8_t index) {
    if (x < h.width && row < h.height) image.Row(h.height - 1 - static_cast<uint32_t>(row))[x] = index;
    ++x;
  };
  while (row < h.height) {
    const uint8_t count = c.U8();
    const uint8_t value = c.U8();
    if (!c.ok()) break;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) put(four ? Nibble(value, i) : value);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      x += c.U8();
      row += c.U8();
    } else {
      const size_t bytes = four ? (value + 1u) / 2 : value;
      std::span<const uint8_t> literal = c.Take(bytes + bytes % 2);
      if (literal.empty()) break;
      for (uint32_t i = 0; i < value; ++i) put(four ? Nibble(literal[i / 2], i) : literal[i]);
    }
  }
  if (c.ok() || (h.image_size != 0 && c.position() - start >= h.image_size)) return true;
  error = "Bitmap: run-length data truncated";
  return false;
}

// An icon's mask: 1 marks a transparent pixel. Images without their own alpha
// take it from here.
bool ApplyIconMask(ByteCursor& c, const DibHeader& h, PixelImage& image, std::string& error) {
  size_t mask_stride = 0;
  StrideFor(h.width, 1, mask_stride);
  bool own_alpha = false;
  if (image.bpp == 32) {
    for (uint32_t y = 0; y < image.height && !own_alpha; ++y) {
      const uint8_t* row = image.Row(y);
      for (uint32_t x = 0; x < image.width; ++x) own_alpha |= row[x * 4 + 3] != 0;
    }
  }
  for (uint32_t row = 0; row < h.height; ++row) {
    std::span<const uint8_t> in = c.Take(mask_stride);
    if (in.empty()) {
      // Some writers leave the mask out of 32-bit images that have alpha.
      if (own_alpha) return true;
      error = "Icon: file truncated in the mask";
      return false;
    }
    if (own_alpha) continue;
    uint8_t* out = image.Row(OutputRow(h, row));
    for (uint32_t x = 0; x < h.width; ++x) {
      out[x * 4 + 3] = ((in[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
    }
  }
  return true;
}

// Expands an icon's colour rows to 32 bits so that the mask can become alpha.
bool ToBgra(PixelImage& image, std::string& error) {
  if (image.bpp == 32) return true;
  PixelImage wide;
  if (!AllocatePixels(wide, image.width, image.height, 32, error)) return false;
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* out = wide.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      const ImageColour c = PixelColour(image, x, y);
      out[x * 4] = c.blue;
      out[x * 4 + 1] = c.green;
      out[x * 4 + 2] = c.red;
      out[x * 4 + 3] = 0;
    }
  }
  wide.xdpi = image.xdpi;
  wide.ydpi = image.ydpi;
  image = std::move(wide);
  return true;
}

// A 32-bit bitmap whose fourth bytes are all zero has no alpha, only padding.
void DropEmptyAlpha(PixelImage& image, std::string& error) {
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      if (row[x * 4 + 3] != 0) return;
    }
  }
  DropAlphaChannel(image, error);
}

}  // namespace

int32_t DpiFromPixelsPerMetre(uint32_t pixels_per_metre) {
  return static_cast<int32_t>(std::lround(pixels_per_metre * kMetresPerInch));
}

uint32_t PixelsPerMetreFromDpi(int32_t dpi) {
  return dpi > 0 ? static_cast<uint32_t>(std::lround(dpi / kMetresPerInch)) : 0;
}

bool DecodeDib(const DibSource& source, PixelImage& image, std::string& error) {
  ByteCursor c(source.bytes);
  DibHeader h;
  if (!ReadDibHeader(c, source.icon, h, error)) return false;
  if (!AllocatePixels(image, h.width, h.height, OutputDepth(h), error)) return false;
  image.palette = h.palette;
  if (image.bpp == 8) image.palette.resize(256, ImageColour{0, 0, 0, 255});
  image.xdpi = DpiFromPixelsPerMetre(h.x_pixels_per_metre);
  image.ydpi = DpiFromPixelsPerMetre(h.y_pixels_per_metre);
  const size_t rows_at = source.pixel_offset != 0 ? source.pixel_offset : h.rows_offset;
  if (rows_at < h.header_size || !c.Seek(rows_at)) {
    error = "Bitmap: pixel data offset " + std::to_string(rows_at) + " outside the file";
    return false;
  }
  const bool rle = h.compression == kDibRle8 || h.compression == kDibRle4;
  if (!(rle ? ReadRunLength(c, h, image, error) : ReadUncompressed(c, h, image, error))) return false;
  if (source.icon) {
    if (!ToBgra(image, error)) return false;
    image.palette.clear();
    return ApplyIconMask(c, h, image, error);
  }
  if (image.bpp == 32 && h.compression == kDibRgb) DropEmptyAlpha(image, error);
  return true;
}

}  // namespace orvalo::imaging
