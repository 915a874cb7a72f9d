// Parsing of the bitmap info header in its several sizes: the 12-byte core
// header with 16-bit sizes and 3-byte palette entries, and the 40-byte header
// with its extensions (masks inside the header from 52 bytes on), and the
// OS/2 2.x header of 16 to 64 bytes, whose writers may stop it after any
// field from the bit count on (the fields left out are 0). Every field that
// later sizes a buffer or a loop is checked here.
#include "formats/dib_header.h"

#include <cstdlib>

#include "core/limits.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kShortestLongHeaderSize = 16;  // OS/2 2.x, up to the bit count
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kAlphaMaskedHeaderSize = 56;  // 40 bytes and four masks
constexpr uint32_t kLargestHeaderSize = 124;
constexpr std::array<uint32_t, 4> kDefaultMasks16{0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<uint32_t, 4> kDefaultMasks32{0xFF0000, 0x00FF00, 0x0000FF, 0};

bool ValidBitCount(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool ValidCompression(const DibHeader& h) {
  switch (h.compression) {
    case kDibRgb: return true;
    case kDibRle8: return h.bit_count == 8 && !h.top_down;
    case kDibRle4: return h.bit_count == 4 && !h.top_down;
    case kDibBitfields:
    case kDibAlphaBitfields: return h.bit_count == 16 || h.bit_count == 32;
    default: return false;
  }
}

bool ReadSizes(ByteCursor& c, bool icon, DibHeader& h, std::string& error) {
  int64_t width = 0;
  int64_t height = 0;
  if (h.header_size == kCoreHeaderSize) {
    width = c.U16Le();
    height = c.U16Le();
  } else {
    width = c.S32Le();
    height = c.S32Le();
  }
  c.U16Le();  // planes: always 1, and never needed
  h.bit_count = c.U16Le();
  h.top_down = height < 0;
  height = std::llabs(height);
  if (icon) height /= 2;
  if (width <= 0 || height <= 0) {
    error = "Bitmap: bad size " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  h.width = static_cast<uint32_t>(std::min<int64_t>(width, UINT32_MAX));
  h.height = static_cast<uint32_t>(std::min<int64_t>(height, UINT32_MAX));
  return CheckImageSize(h.width, h.height, error);
}

// Masks sit in the header from 52 bytes on, or just after a 40-byte header;
// a header of 56 bytes or more also holds the alpha mask. Leaves the cursor
// where the palette starts.
void ReadMasks(ByteCursor& c, size_t start, DibHeader& h) {
  h.masks = h.bit_count == 16 ? kDefaultMasks16 : kDefaultMasks32;
  size_t mask_count = 0;
  if (h.compression == kDibBitfields) mask_count = 3;
  if (h.compression == kDibAlphaBitfields || (mask_count == 3 && h.header_size >= kAlphaMaskedHeaderSize)) {
    mask_count = 4;
  }
  if (mask_count > 0) c.Seek(start + kInfoHeaderSize);
  for (size_t i = 0; i < mask_count; ++i) h.masks[i] = c.U32Le();
  const size_t end = h.header_size < kInfoHeaderSize
                         ? h.header_size
                         : std::max<size_t>(h.header_size, kInfoHeaderSize + (h.header_size == kInfoHeaderSize ? mask_count * 4 : 0));
  c.Seek(start + end);
}

bool ReadPalette(ByteCursor& c, uint32_t colours_used, DibHeader& h, std::string& error) {
  if (h.bit_count > 8) return true;
  const uint32_t capacity = 1u << h.bit_count;
  const uint32_t count = colours_used == 0 ? capacity : colours_used;
  if (count > capacity) {
    error = "Bitmap: " + std::to_string(count) + " palette entries for " +
            std::to_string(h.bit_count) + " bits per pixel";
    return false;
  }
  const bool core = h.header_size == kCoreHeaderSize;
  h.palette.assign(capacity, ImageColour{0, 0, 0, 255});
  for (uint32_t i = 0; i < count; ++i) {
    h.palette[i].blue = c.U8();
    h.palette[i].green = c.U8();
    h.palette[i].red = c.U8();
    if (!core) c.U8();
  }
  if (!c.ok()) error = "Bitmap: file truncated in the palette";
  return c.ok();
}

}  // namespace

bool ReadDibHeader(ByteCursor& c, bool icon, DibHeader& h, std::string& error) {
  const size_t start = c.position();
  h.header_size = c.U32Le();
  if (h.header_size != kCoreHeaderSize &&
      (h.header_size < kShortestLongHeaderSize || h.header_size > kLargestHeaderSize)) {
    error = "Bitmap: unknown header size " + std::to_string(h.header_size);
    return false;
  }
  if (!ReadSizes(c, icon, h, error)) return false;
  // Compression, image size (rows are sized from the width; it only ends
  // run-length data), resolution, colours used: those the header holds.
  uint32_t fields[5] = {};
  for (uint32_t i = 0; i < 5 && kShortestLongHeaderSize + 4 * (i + 1) <= h.header_size; ++i) {
    fields[i] = c.U32Le();
  }
  h.compression = fields[0];
  h.image_size = fields[1];
  h.x_pixels_per_metre = fields[2];
  h.y_pixels_per_metre = fields[3];
  const uint32_t colours_used = fields[4];
  if (!ValidBitCount(h.bit_count) || !ValidCompression(h)) {
    error = "Bitmap: unsupported " + std::to_string(h.bit_count) + " bits per pixel with compression " +
            std::to_string(h.compression);
    return false;
  }
  ReadMasks(c, start, h);
  if (!c.ok()) {
    error = "Bitmap: file truncated in the header";
    return false;
  }
  if (!ReadPalette(c, colours_used, h, error)) return false;
  h.rows_offset = c.position() - start;
  return true;
}

}  // namespace orvalo::imaging
