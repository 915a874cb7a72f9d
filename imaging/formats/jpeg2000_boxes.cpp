// JP2 boxes: a 32-bit big-endian length (1: a 64-bit length follows, 0: to
// the end of the enclosing box) and a four-letter type. The resolution sits
// in jp2h / res / resc (capture) or resd (display) as grid points per metre,
// each axis a numerator, a denominator and a power of ten.
#include "formats/jpeg2000_boxes.h"

#include <cmath>

#include "core/byte_cursor.h"
#include "core/limits.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t BoxType(const char (&name)[5]) {
  return (uint32_t{static_cast<uint8_t>(name[0])} << 24) | (uint32_t{static_cast<uint8_t>(name[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(name[2])} << 8) | uint32_t{static_cast<uint8_t>(name[3])};
}

constexpr double kMetresPerInch = 0.0254;
constexpr int kLargestExponent = 9;
constexpr uint16_t kStartOfCodeStream = 0xFF4F;
constexpr uint16_t kSizeSegment = 0xFF51;
constexpr uint32_t kLargestComponents = 4;
// OpenJPEG builds records per tile up front, slowly; real files have at most
// a few hundred tiles (a picture at the size limit in 256 x 256 tiles has 4096).
constexpr uint64_t kLargestTileCount = 4096;

// The contents of the first box of that type among the boxes in `bytes`.
std::span<const uint8_t> FindBox(std::span<const uint8_t> bytes, uint32_t wanted) {
  ByteCursor c(bytes);
  while (c.remaining() >= 8) {
    const size_t start = c.position();
    uint64_t length = c.U32Be();
    const uint32_t type = c.U32Be();
    size_t header = 8;
    if (length == 1) {
      length = (uint64_t{c.U32Be()} << 32) | c.U32Be();
      header = 16;
    } else if (length == 0) {
      length = bytes.size() - start;
    }
    if (!c.ok() || length < header || length > bytes.size() - start) return {};
    if (type == wanted) return bytes.subspan(start + header, static_cast<size_t>(length - header));
    c.Seek(start + static_cast<size_t>(length));
  }
  return {};
}

int32_t Dpi(uint16_t numerator, uint16_t denominator, int8_t exponent) {
  if (numerator == 0 || denominator == 0 || std::abs(exponent) > kLargestExponent) return 0;
  const double per_metre = static_cast<double>(numerator) / denominator * std::pow(10.0, exponent);
  const double dpi = per_metre * kMetresPerInch;
  return dpi >= 1 && dpi < INT32_MAX ? static_cast<int32_t>(std::lround(dpi)) : 0;
}

}  // namespace

bool CheckJpeg2000Size(std::span<const uint8_t> bytes, bool jp2, std::string& error) {
  ByteCursor c(jp2 ? FindBox(bytes, BoxType("jp2c")) : bytes);
  const uint16_t start = c.U16Be();
  const uint16_t marker = c.U16Be();
  c.U16Be();  // segment length
  c.U16Be();  // capabilities
  const uint64_t x = c.U32Be(), y = c.U32Be(), x_offset = c.U32Be(), y_offset = c.U32Be();
  const uint64_t tile_width = c.U32Be(), tile_height = c.U32Be();
  const uint64_t tile_x = c.U32Be(), tile_y = c.U32Be();
  const uint16_t components = c.U16Be();
  if (!c.ok() || start != kStartOfCodeStream || marker != kSizeSegment || x <= x_offset ||
      y <= y_offset || tile_width == 0 || tile_height == 0 || tile_x > x || tile_y > y) {
    error = "JPEG 2000: bad or missing size segment";
    return false;
  }
  if (!CheckImageSize(x - x_offset, y - y_offset, error)) return false;
  const uint64_t tiles = ((x - tile_x + tile_width - 1) / tile_width) * ((y - tile_y + tile_height - 1) / tile_height);
  if (components == 0 || components > kLargestComponents || tiles > kLargestTileCount) {
    error = "JPEG 2000: " + std::to_string(components) + " components in " + std::to_string(tiles) +
            " tiles are not supported";
    return false;
  }
  return true;
}

void ReadJp2Resolution(std::span<const uint8_t> bytes, int32_t& xdpi, int32_t& ydpi) {
  const std::span<const uint8_t> resolution = FindBox(FindBox(bytes, BoxType("jp2h")), BoxType("res "));
  std::span<const uint8_t> box = FindBox(resolution, BoxType("resc"));
  if (box.empty()) box = FindBox(resolution, BoxType("resd"));
  ByteCursor c(box);
  const uint16_t vn = c.U16Be(), vd = c.U16Be(), hn = c.U16Be(), hd = c.U16Be();
  const auto ve = static_cast<int8_t>(c.U8());
  const auto he = static_cast<int8_t>(c.U8());
  if (!c.ok()) return;
  const int32_t x = Dpi(hn, hd, he);
  const int32_t y = Dpi(vn, vd, ve);
  if (x > 0 && y > 0) {
    xdpi = x;
    ydpi = y;
  }
}

}  // namespace orvalo::imaging
