// Truevision TGA: an 18-byte header, an optional identification field and
// colour map, then pixels raw or run-length encoded (packets may run across
// rows). Colour-mapped images become 8-bit indices, greys 8-bit greys, 15/16
// and 24-bit colour 24-bit, 32-bit colour with alpha bits 32-bit. TGA has no
// magic number, so recognition accepts a header only when every field holds a
// value the format allows.
#include "core/byte_cursor.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

// Recognises and decodes TGA images held in memory. Recognition and decoding share one header
// parser, so a header refused by one is refused by the other; recognition also compares the byte
// count with what the header implies. Decoding walks a single cursor through header,
// identification field, colour map and pixels, so each part must be consumed in full before the
// next is read. Pixel values come out of a stream in file order, and the descriptor bits decide
// which row and column each one lands in.
constexpr size_t kHeaderSize = 18;
constexpr uint8_t kRunPacket = 0x80;
constexpr uint8_t kTopToBottom = 0x20;
constexpr uint8_t kRightToLeft = 0x10;

enum TgaType : uint8_t { kMapped = 1, kTrue = 2, kGrey = 3, kRleMapped = 9, kRleTrue = 10, kRleGrey = 11 };

struct TgaHeader {
  uint8_t id_length = 0;
  uint8_t map_type = 0;
  uint8_t type = 0;
  uint16_t map_first = 0;
  uint16_t map_length = 0;
  uint8_t map_entry_bits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 0;
  uint8_t descriptor = 0;

  // The low three bits drop the run-length flag: type 10 gives 2, the same as its raw form.
  uint8_t BaseType() const { return type & 0x07; }
  bool Rle() const { return (type & 0x08) != 0; }
  // Rounds up to whole bytes, so 15-bit pixels take 2.
  uint32_t PixelBytes() const { return (depth + 7u) / 8; }
  uint32_t MapEntryBytes() const { return (map_entry_bits + 7u) / 8; }
};

bool ColourDepth(uint8_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool Plausible(const TgaHeader& h) {
  const bool known_type = h.type == kMapped || h.type == kTrue || h.type == kGrey ||
                          h.type == kRleMapped || h.type == kRleTrue || h.type == kRleGrey;
  if (!known_type || h.map_type > 1 || h.width == 0 || h.height == 0) return false;
  // Refuses the two top descriptor bits and more than 8 alpha bits a pixel.
  if ((h.descriptor & 0xC0) != 0 || (h.descriptor & 0x0F) > 8) return false;
  if (h.map_type == 1 && (!ColourDepth(h.map_entry_bits) || h.map_length == 0)) return false;
  switch (h.BaseType()) {
    case kMapped: return h.map_type == 1 && h.depth == 8;
    case kTrue: return ColourDepth(h.depth);
    // Only the grey types get here, as unknown types were refused above.
    default: return h.depth == 8;
  }
}

bool ReadHeader(ByteCursor& c, TgaHeader& h) {
  h.id_length = c.U8();
  h.map_type = c.U8();
  h.type = c.U8();
  h.map_first = c.U16Le();
  h.map_length = c.U16Le();
  h.map_entry_bits = c.U8();
  c.Skip(4);  // origin on screen
  h.width = c.U16Le();
  h.height = c.U16Le();
  h.depth = c.U8();
  h.descriptor = c.U8();
  return c.ok() && Plausible(h);
}

ImageColour ColourOf(uint32_t value, uint32_t bits, bool alpha) {
  if (bits == 15 || bits == 16) {
    // Stretches 0..31 to 0..255, so 16 becomes 131 and 31 becomes 255. Bit 15 is ignored and the
    // colour stays opaque.
    auto five = [](uint32_t v) { return static_cast<uint8_t>((v & 0x1F) * 255 / 31); };
    return ImageColour{five(value), five(value >> 5), five(value >> 10), 255};
  }
  return ImageColour{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                     static_cast<uint8_t>(value >> 16),
                     alpha ? static_cast<uint8_t>(value >> 24) : uint8_t{255}};
}

// Assembles the bytes lowest first, so 0x34 0x12 gives 0x1234.
uint32_t ReadValue(ByteCursor& c, uint32_t bytes) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i) value |= uint32_t{c.U8()} << (8 * i);
  return value;
}

void ReadColourMap(ByteCursor& c, const TgaHeader& h, PixelImage& image) {
  // A full 256 entries gives every 8-bit index a colour; those the file leaves out stay opaque
  // black.
  image.palette.assign(256, ImageColour{0, 0, 0, 255});
  for (uint32_t i = 0; i < h.map_length; ++i) {
    const ImageColour colour = ColourOf(ReadValue(c, h.MapEntryBytes()), h.map_entry_bits, false);
    const uint32_t index = h.map_first + i;
    // Entries past 255 are still read, to bring the cursor to the pixels, but not kept: with
    // map_first 250 and 10 entries, the last 4 are dropped.
    if (index < image.palette.size()) image.palette[index] = colour;
  }
}

// Hands out pixel values in file order, unpacking run-length packets.
class PixelStream {
 public:
  PixelStream(ByteCursor& c, const TgaHeader& h) : c_(c), bytes_(h.PixelBytes()), rle_(h.Rle()) {}
  uint32_t Next() {
    if (!rle_) return ReadValue(c_, bytes_);
    if (left_ == 0) {
      const uint8_t packet = c_.U8();
      // The count is stored less one: 0x83 repeats one value 4 times, 0x02 precedes 3 literal
      // values.
      left_ = (packet & 0x7Fu) + 1;
      run_ = (packet & kRunPacket) != 0;
      if (run_) value_ = ReadValue(c_, bytes_);
    }
    --left_;
    return run_ ? value_ : ReadValue(c_, bytes_);
  }

 private:
  ByteCursor& c_;
  uint32_t bytes_;
  bool rle_;
  // Kept between calls, so a packet unfinished at the end of a row carries on in the next.
  uint32_t left_ = 0;
  bool run_ = false;
  uint32_t value_ = 0;
};

void StorePixel(const TgaHeader& h, uint32_t value, uint8_t* out, uint32_t x, bool alpha) {
  if (h.BaseType() != kTrue) {
    out[x] = static_cast<uint8_t>(value);
    return;
  }
  const ImageColour c = ColourOf(value, h.depth, alpha);
  // Must agree with the depth DecodeTga allocates: 4 bytes a pixel with alpha, 3 without.
  const uint32_t step = alpha ? 4 : 3;
  out[x * step] = c.blue;
  out[x * step + 1] = c.green;
  out[x * step + 2] = c.red;
  if (alpha) out[x * step + 3] = c.alpha;
}

}  // namespace

bool LooksLikeTga(Bytes bytes) {
  ByteCursor c(bytes);
  TgaHeader h;
  if (!ReadHeader(c, h)) return false;
  const uint64_t before_pixels = kHeaderSize + h.id_length + uint64_t{h.map_length} * h.MapEntryBytes();
  // Computed in 64 bits because the largest 16-bit sides at 4 bytes a pixel overflow 32.
  const uint64_t raw_pixels = uint64_t{h.width} * h.height * h.PixelBytes();
  // A run-length file's packed size can't be told from its header, so one byte past the map is
  // enough. Raw files need all their pixels: 2 by 2 at 24 bits with no identification or map needs
  // 18 + 12 = 30 bytes.
  return bytes.size() > before_pixels && (h.Rle() || bytes.size() >= before_pixels + raw_pixels);
}

bool DecodeTga(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  TgaHeader h;
  if (!ReadHeader(c, h)) {
    error = "TGA: bad or unsupported header";
    return false;
  }
  // With zero alpha bits declared, the fourth byte is dropped and the image becomes 24-bit.
  const bool alpha = h.BaseType() == kTrue && h.depth == 32 && (h.descriptor & 0x0F) != 0;
  const uint32_t out_depth = h.BaseType() != kTrue ? 8 : alpha ? 32 : 24;
  if (!AllocatePixels(image, h.width, h.height, out_depth, error)) return false;
  c.Skip(h.id_length);
  if (h.map_type == 1) ReadColourMap(c, h, image);
  // Comes after the map is read, so the grey ramp replaces any map a grey file carries.
  if (h.BaseType() == kGrey) image.palette = GreyPalette(256);
  PixelStream stream(c, h);
  for (uint32_t y = 0; y < h.height && c.ok(); ++y) {
    // Without the flag the first stored row is the bottom one: at height 100, y 0 goes to row 99.
    const uint32_t row = (h.descriptor & kTopToBottom) != 0 ? y : h.height - 1 - y;
    for (uint32_t x = 0; x < h.width; ++x) {
      const uint32_t column = (h.descriptor & kRightToLeft) != 0 ? h.width - 1 - x : x;
      StorePixel(h, stream.Next(), image.Row(row), column, alpha);
    }
  }
  if (!c.ok()) {
    error = "TGA: file truncated";
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
