// PGX, the single-component test format of JPEG 2000: a text line
// "PG ML|LM [+|-] depth width height" and then raw samples, big-endian (ML) or
// little-endian (LM), of 1, 2 or 4 bytes by depth. Samples become 8-bit
// greys; signed samples are shifted up by half their range first.
#include <algorithm>

#include "core/byte_cursor.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kLargestDepth = 31;
constexpr uint32_t kLargestHeaderNumber = 0x7FFFFFFF;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

void SkipBlanks(ByteCursor& c) {
  while (IsBlank(c.Peek())) c.U8();
}

uint32_t ReadNumber(ByteCursor& c) {
  SkipBlanks(c);
  return c.Decimal(kLargestHeaderNumber);
}

struct PgxHeader {
  bool big_endian = true;
  bool is_signed = false;
  uint32_t depth = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  // Depths 17 to 31 take four bytes; there is no three-byte form.
  uint32_t SampleBytes() const { return depth <= 8 ? 1 : depth <= 16 ? 2 : 4; }
};

bool ReadHeader(ByteCursor& c, PgxHeader& h) {
  if (c.U8() != 'P' || c.U8() != 'G' || !IsBlank(c.Peek())) return false;
  SkipBlanks(c);
  const uint8_t first = c.U8();
  const uint8_t second = c.U8();
  if (!((first == 'M' && second == 'L') || (first == 'L' && second == 'M'))) return false;
  h.big_endian = first == 'M';
  SkipBlanks(c);
  // The sign is optional; without one the samples are unsigned and nothing is consumed here.
  if (c.Peek() == '+' || c.Peek() == '-') h.is_signed = c.U8() == '-';
  h.depth = ReadNumber(c);
  h.width = ReadNumber(c);
  h.height = ReadNumber(c);
  SkipBlanks(c);
  if (c.Peek() == '\r') c.U8();
  // Exactly one line end is consumed, LF or CR LF, and no blanks are skipped after it, because the
  // next byte is already sample data and may itself look like a blank.
  return c.U8() == '\n' && c.ok() && h.depth >= 1 && h.depth <= kLargestDepth;
}

uint32_t ReadSample(ByteCursor& c, const PgxHeader& h) {
  switch (h.SampleBytes()) {
    case 1: return c.U8();
    case 2: return h.big_endian ? c.U16Be() : c.U16Le();
    default: return h.big_endian ? c.U32Be() : c.U32Le();
  }
}

// Bits above the depth are masked off, and the signed shift wraps within the range: at depth 8,
// -128 (0x80) becomes 0, 0 becomes 128 and 127 becomes 255. Scaling rounds down, and 64 bits hold
// the product with 255 even at depth 31.
uint8_t ToGrey(uint32_t sample, const PgxHeader& h) {
  const uint64_t range = (uint64_t{1} << h.depth) - 1;
  uint64_t value = sample & range;
  if (h.is_signed) value = (value + (uint64_t{1} << (h.depth - 1))) & range;
  return static_cast<uint8_t>(value * 255 / range);
}

}  // namespace

bool LooksLikePgx(Bytes bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] == 'G' && IsBlank(bytes[2]);
}

bool DecodePgx(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  PgxHeader h;
  if (!ReadHeader(c, h)) {
    error = "PGX: bad header";
    return false;
  }
  if (!AllocatePixels(image, h.width, h.height, 8, error)) return false;
  image.palette = GreyPalette(256);
  // The cursor is tested once per row, so a row that runs out of input is still filled to its end;
  // the check after the loop then refuses the image.
  for (uint32_t y = 0; y < h.height && c.ok(); ++y) {
    uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < h.width; ++x) row[x] = ToGrey(ReadSample(c, h), h);
  }
  if (!c.ok()) {
    error = "PGX: file truncated";
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
