// Portable anymaps, P1 to P6: a text header of whitespace-separated numbers
// (with # comments), then samples as text (P1 to P3) or as bytes (P4 to P6).
// Bitmaps keep their bits with a white-black palette (a set bit is black);
// grey maps become 8-bit greys and pixmaps 24-bit colour, samples scaled
// from the file's maximum value to 255. Arbitrary maps (P7) name their
// fields (WIDTH 13 ... ENDHDR) and hold 1 to 4 byte samples a pixel: grey,
// grey and alpha, colour, colour and alpha (a black-and-white map is grey
// with 1 for white); those with alpha become 32-bit.
#include <algorithm>

#include "core/byte_cursor.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kLargestMaxValue = 65535;
constexpr uint32_t kLargestHeaderNumber = 0x7FFFFFFF;
constexpr int kArbitraryMap = 7;
constexpr uint32_t kLargestPamDepth = 4;
constexpr size_t kLongestPamField = 16;

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void SkipSpaceAndComments(ByteCursor& c) {
  for (;;) {
    const int next = c.Peek();
    if (IsSpace(next)) {
      c.U8();
    } else if (next == '#') {
      while (c.Peek() != -1 && c.Peek() != '\n' && c.Peek() != '\r') c.U8();
    } else {
      return;
    }
  }
}

// The next decimal number; fails the cursor when there is none or it is
// larger than `largest`.
uint32_t ReadNumber(ByteCursor& c, uint32_t largest) {
  SkipSpaceAndComments(c);
  return c.Decimal(largest);
}

struct PnmHeader {
  int kind = 0;  // the digit after P
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t max_value = 1;
  uint32_t depth = 1;  // samples a pixel
};

// The next field name of an arbitrary map's header (capitals and '_').
std::string ReadFieldName(ByteCursor& c) {
  SkipSpaceAndComments(c);
  std::string name;
  while ((c.Peek() >= 'A' && c.Peek() <= 'Z') || c.Peek() == '_') {
    name += static_cast<char>(c.U8());
    if (name.size() > kLongestPamField) c.Fail();
    if (!c.ok()) break;
  }
  return name;
}

// WIDTH, HEIGHT, DEPTH and MAXVAL are required; the tuple type only names
// what the depth already says.
bool ReadPamFields(ByteCursor& c, PnmHeader& h) {
  h.max_value = 0;
  h.depth = 0;
  for (std::string name = ReadFieldName(c); c.ok() && name != "ENDHDR"; name = ReadFieldName(c)) {
    if (name == "WIDTH") {
      h.width = ReadNumber(c, kLargestHeaderNumber);
    } else if (name == "HEIGHT") {
      h.height = ReadNumber(c, kLargestHeaderNumber);
    } else if (name == "DEPTH") {
      h.depth = ReadNumber(c, kLargestPamDepth);
    } else if (name == "MAXVAL") {
      h.max_value = ReadNumber(c, kLargestMaxValue);
    } else if (name == "TUPLTYPE") {
      while (c.Peek() != -1 && c.Peek() != '\n') c.U8();
    } else {
      c.Fail();
    }
  }
  return c.ok() && h.width != 0 && h.height != 0 && h.depth != 0;
}

bool ReadHeader(ByteCursor& c, PnmHeader& h, std::string& error) {
  if (c.U8() != 'P') c.Fail();
  h.kind = c.U8() - '0';
  if (!c.ok() || h.kind < 1 || h.kind > kArbitraryMap || !IsSpace(c.Peek())) {
    error = "Portable anymap: not a P1 to P7 file";
    return false;
  }
  if (h.kind == kArbitraryMap) {
    if (!ReadPamFields(c, h) || !IsSpace(c.U8()) || h.max_value == 0) {
      error = "Portable anymap: bad P7 header";
      return false;
    }
    return true;
  }
  h.width = ReadNumber(c, kLargestHeaderNumber);
  h.height = ReadNumber(c, kLargestHeaderNumber);
  if (h.kind != 1 && h.kind != 4) h.max_value = ReadNumber(c, kLargestMaxValue);
  // One whitespace byte separates the header from binary samples.
  if (!c.ok() || !IsSpace(c.U8()) || h.max_value == 0) {
    error = "Portable anymap: bad header";
    return false;
  }
  return true;
}

uint8_t Scale(uint32_t sample, uint32_t max_value) {
  return static_cast<uint8_t>(std::min(sample, max_value) * 255 / max_value);
}

uint32_t ReadSample(ByteCursor& c, const PnmHeader& h) {
  if (h.kind <= 3) return ReadNumber(c, kLargestMaxValue);
  return h.max_value > 255 ? c.U16Be() : c.U8();
}

bool ReadBitmap(ByteCursor& c, const PnmHeader& h, PixelImage& image) {
  const size_t row_bytes = (size_t{h.width} + 7) / 8;
  for (uint32_t y = 0; y < h.height && c.ok(); ++y) {
    uint8_t* row = image.Row(y);
    if (h.kind == 4) {
      c.Read(std::span<uint8_t>(row, row_bytes));
      continue;
    }
    for (uint32_t x = 0; x < h.width && c.ok(); ++x) {
      SkipSpaceAndComments(c);
      const uint8_t digit = c.U8();
      if (digit != '0' && digit != '1') c.Fail();
      if (digit == '1') row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return c.ok();
}

// An arbitrary map's pixel: its samples in file order, as blue, green,
// red(, alpha) in the image's layout.
void ReadPamPixel(ByteCursor& c, const PnmHeader& h, uint8_t* pixel) {
  uint8_t samples[kLargestPamDepth] = {};
  for (uint32_t i = 0; i < h.depth; ++i) samples[i] = Scale(ReadSample(c, h), h.max_value);
  const bool colour = h.depth >= 3;
  const bool alpha = h.depth % 2 == 0;
  if (!colour && !alpha) {
    pixel[0] = samples[0];
    return;
  }
  pixel[0] = samples[colour ? 2 : 0];
  pixel[1] = samples[colour ? 1 : 0];
  pixel[2] = samples[0];
  if (alpha) pixel[3] = samples[h.depth - 1];
}

bool ReadSamples(ByteCursor& c, const PnmHeader& h, PixelImage& image) {
  if (h.kind == kArbitraryMap) {
    const size_t pixel_bytes = image.bpp / 8;
    for (uint32_t y = 0; y < h.height && c.ok(); ++y) {
      for (uint32_t x = 0; x < h.width && c.ok(); ++x) ReadPamPixel(c, h, image.Row(y) + x * pixel_bytes);
    }
    return c.ok();
  }
  const bool colour = h.kind == 3 || h.kind == 6;
  for (uint32_t y = 0; y < h.height && c.ok(); ++y) {
    uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < h.width && c.ok(); ++x) {
      if (!colour) {
        row[x] = Scale(ReadSample(c, h), h.max_value);
        continue;
      }
      uint8_t* pixel = row + size_t{x} * 3;
      pixel[2] = Scale(ReadSample(c, h), h.max_value);
      pixel[1] = Scale(ReadSample(c, h), h.max_value);
      pixel[0] = Scale(ReadSample(c, h), h.max_value);
    }
  }
  return c.ok();
}

}  // namespace

bool LooksLikePnm(Bytes bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7' &&
         IsSpace(bytes[2]);
}

bool DecodePnm(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  PnmHeader h;
  if (!ReadHeader(c, h, error)) return false;
  const bool bitmap = h.kind == 1 || h.kind == 4;
  const uint32_t depth = bitmap                         ? 1
                         : h.kind == kArbitraryMap      ? (h.depth % 2 == 0 ? 32 : h.depth == 3 ? 24 : 8)
                         : (h.kind == 3 || h.kind == 6) ? 24
                                                        : 8;
  if (!AllocatePixels(image, h.width, h.height, depth, error)) return false;
  if (bitmap) {
    image.palette = {ImageColour{255, 255, 255, 255}, ImageColour{0, 0, 0, 255}};
  } else if (depth == 8) {
    image.palette = GreyPalette(256);
  }
  if (!(bitmap ? ReadBitmap(c, h, image) : ReadSamples(c, h, image))) {
    error = "Portable anymap: file truncated or bad sample";
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
