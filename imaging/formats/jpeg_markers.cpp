// Marker segments are walked with the kit's byte cursor from the start of
// the file to the first scan; each is a marker and a big-endian length that
// counts itself. The EXIF block is a small TIFF structure: its first
// directory holds the orientation as a SHORT in the file's byte order.
#include "formats/jpeg_markers.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/byte_cursor.h"

namespace orvalo::imaging {

namespace {

constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kApp15 = 0xEF;
constexpr uint8_t kComment = 0xFE;
constexpr uint8_t kQuantTables = 0xDB;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kExifSignatureSize = 6;  // "Exif\0\0"
// JFIF: "JFIF\0", version (2), unit (1), then X and Y density (2 each).
constexpr size_t kJfifDensityOffset = 8;

// libjpeg's luminance table for quality 50, the reference of the estimate.
constexpr std::array<int, 64> kStandardLuminance{
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

struct Segment {
  uint8_t marker = 0;
  size_t start = 0;    // of the 0xFF byte
  size_t payload = 0;  // first byte after the length
  size_t size = 0;     // payload bytes
};

// The segments before the first scan; false when the header is cut short.
bool HeaderSegments(std::span<const uint8_t> jpeg, std::vector<Segment>& segments) {
  ByteCursor cursor(jpeg);
  if (cursor.U8() != 0xFF || cursor.U8() != 0xD8) return false;
  while (cursor.ok()) {
    const size_t start = cursor.position();
    if (cursor.U8() != 0xFF) return false;
    uint8_t marker = cursor.U8();
    while (marker == 0xFF && cursor.ok()) marker = cursor.U8();
    if (marker == kStartOfScan || marker == kEndOfImage) return cursor.ok();
    const uint16_t length = cursor.U16Be();
    if (length < 2 || !cursor.Skip(length - 2u)) return false;
    segments.push_back(Segment{marker, start, start + 4, length - 2u});
  }
  return false;
}

// Where the orientation value sits in the file, or 0.
size_t OrientationOffset(std::span<const uint8_t> jpeg, bool& big_endian) {
  std::vector<Segment> segments;
  HeaderSegments(jpeg, segments);
  for (const Segment& s : segments) {
    if (s.marker != kApp1 || s.size < kExifSignatureSize + 8) continue;
    const auto payload = jpeg.subspan(s.payload, s.size);
    if (!std::equal(payload.begin(), payload.begin() + 4, "Exif")) continue;
    ByteCursor tiff(payload.subspan(kExifSignatureSize));
    big_endian = tiff.U16Le() == 0x4D4D;
    auto u16 = [&] { return big_endian ? tiff.U16Be() : tiff.U16Le(); };
    auto u32 = [&] { return big_endian ? tiff.U32Be() : tiff.U32Le(); };
    if (u16() != 42 || !tiff.Seek(u32())) continue;
    const uint16_t entries = u16();
    for (uint16_t i = 0; i < entries && tiff.ok(); ++i) {
      const size_t entry = tiff.position();
      const uint16_t tag = u16();
      const uint16_t type = u16();
      const uint32_t count = u32();
      // The value's two bytes must lie inside the block too.
      if (tiff.ok() && tiff.remaining() >= 2 && tag == kOrientationTag && type == kShortType &&
          count >= 1) {
        return s.payload + kExifSignatureSize + entry + 8;
      }
      tiff.Skip(4);
    }
  }
  return 0;
}

}  // namespace

uint16_t JpegExifOrientation(std::span<const uint8_t> jpeg) {
  bool big_endian = false;
  const size_t at = OrientationOffset(jpeg, big_endian);
  if (at == 0) return 1;
  const uint16_t value = big_endian ? uint16_t(jpeg[at] << 8 | jpeg[at + 1])
                                    : uint16_t(jpeg[at + 1] << 8 | jpeg[at]);
  return value >= 1 && value <= 8 ? value : 1;
}

void ResetJpegExifOrientation(std::span<uint8_t> jpeg) {
  bool big_endian = false;
  const size_t at = OrientationOffset(jpeg, big_endian);
  if (at == 0) return;
  jpeg[at] = big_endian ? 0 : 1;
  jpeg[at + 1] = big_endian ? 1 : 0;
}

int EstimateJpegQuality(std::span<const uint8_t> jpeg) {
  std::vector<Segment> segments;
  HeaderSegments(jpeg, segments);
  for (const Segment& s : segments) {
    if (s.marker != kQuantTables || s.size < 1 + 64) continue;
    ByteCursor table(jpeg.subspan(s.payload, s.size));
    const bool wide = (table.U8() >> 4) != 0;
    if (wide && s.size < 1 + 128) continue;
    uint64_t sum = 0;
    for (int i = 0; i < 64; ++i) sum += wide ? table.U16Be() : table.U8();
    const uint64_t reference =
        static_cast<uint64_t>(std::accumulate(kStandardLuminance.begin(), kStandardLuminance.end(), 0));
    // libjpeg scales the table by `scale` percent: 5000 / quality below 50,
    // 200 - 2 * quality above.
    const double scale = 100.0 * static_cast<double>(sum) / static_cast<double>(reference);
    const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
    return std::clamp(static_cast<int>(quality + 0.5), 1, 100);
  }
  return 0;
}

std::vector<uint8_t> CarryJpegHeader(std::span<const uint8_t> original,
                                     std::span<const uint8_t> encoded, bool transposed) {
  std::vector<Segment> kept;
  std::vector<Segment> fresh;
  if (!HeaderSegments(original, kept) || !HeaderSegments(encoded, fresh)) return {};
  std::vector<uint8_t> out{0xFF, 0xD8};
  for (const Segment& s : kept) {
    if ((s.marker < kApp0 || s.marker > kApp15) && s.marker != kComment) continue;
    const size_t begin = out.size();
    out.insert(out.end(), original.begin() + s.start, original.begin() + s.payload + s.size);
    const bool jfif = s.marker == kApp0 && s.size >= kJfifDensityOffset + 4 &&
                      std::equal(original.begin() + s.payload, original.begin() + s.payload + 4, "JFIF");
    if (jfif && transposed) {
      uint8_t* density = out.data() + begin + 4 + kJfifDensityOffset;
      std::swap(density[0], density[2]);
      std::swap(density[1], density[3]);
    }
  }
  // The fresh file's own tables and frame, and everything from its first scan.
  size_t rest = fresh.empty() ? 2 : fresh.back().payload + fresh.back().size;
  for (const Segment& s : fresh) {
    if ((s.marker < kApp0 || s.marker > kApp15) && s.marker != kComment) {
      out.insert(out.end(), encoded.begin() + s.start, encoded.begin() + s.payload + s.size);
    }
  }
  out.insert(out.end(), encoded.begin() + rest, encoded.end());
  return out;
}

}  // namespace orvalo::imaging
