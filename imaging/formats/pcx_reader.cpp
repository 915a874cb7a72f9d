// PCX: a 128-byte header, then each scan line as one run of bytes per colour
// plane, run-length encoded (a byte with both top bits set counts the next
// byte's repeats; runs may cross line ends, so the decoder keeps one run
// across lines). 1-bit single-plane images stay 1-bit, planar and packed
// palettes of up to 256 colours become 8-bit indices, three 8-bit planes
// become 24-bit colour. PCX has only a weak signature, so recognition checks
// every header field.
#include <algorithm>
#include <vector>

#include "core/byte_cursor.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kRunMarker = 0xC0;
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr size_t kTrailingPaletteSize = 1 + 256 * 3;
constexpr uint8_t kVersionWithPalette = 5;
constexpr size_t kHeaderPaletteAt = 16;
constexpr size_t kReservedAt = 64;
// Writers pad lines to an even length, a few to a word; more is a lie.
constexpr uint32_t kLargestLinePadding = 4;

struct PcxHeader {
  uint8_t version = 0;
  uint8_t encoding = 0;
  uint8_t bits = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t xdpi = 0;
  uint16_t ydpi = 0;
  uint8_t planes = 0;
  uint16_t line_bytes = 0;

  uint32_t PixelBits() const { return uint32_t{bits} * planes; }
};

bool SupportedLayout(const PcxHeader& h) {
  if (h.bits == 1) return h.planes >= 1 && h.planes <= 4;
  if (h.bits == 2 || h.bits == 4) return h.planes == 1;
  return h.bits == 8 && (h.planes == 1 || h.planes == 3);
}

bool ReadHeader(ByteCursor& c, PcxHeader& h) {
  const bool manufacturer = c.U8() == kManufacturer;
  h.version = c.U8();
  h.encoding = c.U8();
  h.bits = c.U8();
  const uint16_t xmin = c.U16Le(), ymin = c.U16Le(), xmax = c.U16Le(), ymax = c.U16Le();
  h.xdpi = c.U16Le();
  h.ydpi = c.U16Le();
  c.Seek(kReservedAt);
  const uint8_t reserved = c.U8();
  h.planes = c.U8();
  h.line_bytes = c.U16Le();
  c.Seek(kHeaderSize);
  if (!c.ok() || !manufacturer || reserved != 0 || h.encoding > 1 || xmax < xmin || ymax < ymin) {
    return false;
  }
  const bool known_version = h.version == 0 || (h.version >= 2 && h.version <= 5);
  h.width = uint32_t{xmax} - xmin + 1;
  h.height = uint32_t{ymax} - ymin + 1;
  const uint32_t needed = (h.width * h.bits + 7) / 8;
  return known_version && SupportedLayout(h) && h.line_bytes >= needed &&
         h.line_bytes <= needed + kLargestLinePadding;
}

// Decodes the next encoded line (all planes), carrying an unfinished run.
class LineDecoder {
 public:
  LineDecoder(ByteCursor& c, bool encoded) : c_(c), encoded_(encoded) {}
  bool Next(std::vector<uint8_t>& line) {
    size_t i = 0;
    while (i < line.size() && c_.ok()) {
      if (!encoded_) {
        line[i++] = c_.U8();
      } else if (left_ == 0) {
        const uint8_t code = c_.U8();
        const bool run = (code & kRunMarker) == kRunMarker;
        left_ = run ? code & 0x3Fu : 1;
        value_ = run ? c_.U8() : code;
      } else {
        line[i++] = value_;
        --left_;
      }
    }
    return c_.ok();
  }

 private:
  ByteCursor& c_;
  bool encoded_;
  uint32_t left_ = 0;
  uint8_t value_ = 0;
};

void StoreLine(const PcxHeader& h, const std::vector<uint8_t>& line, uint8_t* out) {
  if (h.bits == 1 && h.planes == 1) {
    std::copy_n(line.begin(), (h.width + 7) / 8, out);
    return;
  }
  for (uint32_t x = 0; x < h.width; ++x) {
    if (h.bits == 8) {
      for (uint32_t p = 0; p < h.planes; ++p) out[x * h.planes + (h.planes - 1 - p)] = line[p * h.line_bytes + x];
      continue;
    }
    uint32_t index = 0;
    for (uint32_t p = 0; p < h.planes; ++p) {
      const uint32_t bit_at = x * h.bits;
      const uint8_t byte = line[p * h.line_bytes + bit_at / 8];
      const uint32_t value = (byte >> (8 - h.bits - bit_at % 8)) & ((1u << h.bits) - 1);
      index |= value << (p * h.bits);
    }
    out[x] = static_cast<uint8_t>(index);
  }
}

void SetPalette(Bytes bytes, const PcxHeader& h, PixelImage& image) {
  if (image.bpp == 24) return;
  image.palette.assign(image.bpp == 1 ? 2 : 256, ImageColour{0, 0, 0, 255});
  const bool trailing = h.PixelBits() == 8 && bytes.size() >= kHeaderSize + kTrailingPaletteSize &&
                        bytes[bytes.size() - kTrailingPaletteSize] == kPaletteMarker;
  ByteCursor c(bytes);
  c.Seek(trailing ? bytes.size() - kTrailingPaletteSize + 1 : kHeaderPaletteAt);
  const size_t entries = trailing ? 256 : std::min<size_t>(16, image.palette.size());
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t red = c.U8(), green = c.U8(), blue = c.U8();
    image.palette[i] = ImageColour{blue, green, red, 255};
  }
  // Old writers leave the header palette empty for 1-bit images: black on white.
  const bool no_bilevel_palette = image.bpp == 1 && image.palette[0] == image.palette[1];
  if (no_bilevel_palette || (h.PixelBits() == 8 && !trailing)) {
    image.palette = GreyPalette(image.bpp == 1 ? 2 : 256);
  }
}

}  // namespace

bool LooksLikePcx(Bytes bytes) {
  ByteCursor c(bytes);
  PcxHeader h;
  return ReadHeader(c, h) && bytes.size() > kHeaderSize;
}

bool DecodePcx(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  PcxHeader h;
  if (!ReadHeader(c, h)) {
    error = "PCX: bad or unsupported header";
    return false;
  }
  const uint32_t depth = h.PixelBits() == 1 ? 1 : h.PixelBits() == 24 ? 24 : 8;
  if (!AllocatePixels(image, h.width, h.height, depth, error)) return false;
  std::vector<uint8_t> line(size_t{h.line_bytes} * h.planes);
  LineDecoder decoder(c, h.encoding == 1);
  for (uint32_t y = 0; y < h.height; ++y) {
    if (!decoder.Next(line)) {
      error = "PCX: file truncated at row " + std::to_string(y);
      return false;
    }
    StoreLine(h, line, image.Row(y));
  }
  // From version 5 on, 256-colour images keep their palette after the rows;
  // older ones have none and hold greys.
  if (h.PixelBits() == 8 && h.version >= kVersionWithPalette &&
      (c.remaining() < kTrailingPaletteSize || bytes[bytes.size() - kTrailingPaletteSize] != kPaletteMarker)) {
    error = "PCX: file truncated in the palette";
    return false;
  }
  SetPalette(bytes, h, image);
  image.xdpi = h.xdpi;
  image.ydpi = h.ydpi;
  return true;
}

}  // namespace orvalo::imaging
