// Wireless bitmaps (type 0): two zero bytes, width and height as multi-byte
// integers (seven bits a byte, high bit set on all but the last), then packed
// 1-bit rows in which a set bit is white. Nothing in the header is a real
// signature, so recognition demands that the file is exactly as long as the
// header says.
#include "core/byte_cursor.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr int kLargestNumberBytes = 4;  // 28 bits: more than any limit allows

uint32_t ReadMultiByte(ByteCursor& c) {
  uint32_t value = 0;
  for (int i = 0; i < kLargestNumberBytes; ++i) {
    const uint8_t byte = c.U8();
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  c.Fail();
  return 0;
}

struct WbmpHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t data_bytes = 0;
};

bool ReadHeader(ByteCursor& c, WbmpHeader& h) {
  if (c.U8() != 0 || c.U8() != 0) return false;
  h.width = ReadMultiByte(c);
  h.height = ReadMultiByte(c);
  h.data_bytes = (uint64_t{h.width} + 7) / 8 * h.height;
  return c.ok() && h.width > 0 && h.height > 0;
}

}  // namespace

bool LooksLikeWbmp(Bytes bytes) {
  ByteCursor c(bytes);
  WbmpHeader h;
  return ReadHeader(c, h) && c.remaining() == h.data_bytes;
}

bool DecodeWbmp(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  WbmpHeader h;
  if (!ReadHeader(c, h)) {
    error = "WBMP: bad header";
    return false;
  }
  if (!AllocatePixels(image, h.width, h.height, 1, error)) return false;
  image.palette = {ImageColour{0, 0, 0, 255}, ImageColour{255, 255, 255, 255}};
  const size_t row_bytes = (size_t{h.width} + 7) / 8;
  for (uint32_t y = 0; y < h.height; ++y) {
    if (!c.Read(std::span<uint8_t>(image.Row(y), row_bytes))) {
      error = "WBMP: file truncated at row " + std::to_string(y);
      return false;
    }
  }
  return true;
}

}  // namespace orvalo::imaging
