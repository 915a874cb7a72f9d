// JP2 boxes: a 32-bit big-endian length (1: a 64-bit length follows, 0: to
// the end of the enclosing box) and a four-letter type. The resolution sits
// in jp2h / res / resc (capture) or resd (display) as grid points per metre,
// each axis a numerator, a denominator and a power of ten.
#include "readers/jpeg2000_resolution.h"

#include <cmath>

#include "core/byte_cursor.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t BoxType(const char (&name)[5]) {
  return (uint32_t{static_cast<uint8_t>(name[0])} << 24) | (uint32_t{static_cast<uint8_t>(name[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(name[2])} << 8) | uint32_t{static_cast<uint8_t>(name[3])};
}

constexpr double kMetresPerInch = 0.0254;
constexpr int kLargestExponent = 9;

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
