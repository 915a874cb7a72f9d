// Reduction to 1 bit per pixel by nearest colour, black (entry 0) or white
// (entry 1), without dithering. With squared RGB distances, black is nearer
// or tied exactly when r^2+g^2+b^2 <= (255-r)^2+(255-g)^2+(255-b)^2, which
// simplifies to 510 * (r + g + b) <= 3 * 255^2, that is r + g + b <= 382:
// one sum per pixel instead of two distances.
#include "operations/operations.h"

#include <array>

namespace orvalo::imaging {

namespace {

// Sets bit x of a row to 1 (white); rows start zeroed, that is black.
void SetWhite(uint8_t* row, uint32_t x) { row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }

void ReduceIndexed(const PixelImage& source, PixelImage& mono) {
  std::array<bool, 256> white{};
  for (size_t i = 0; i < source.palette.size() && i < white.size(); ++i) {
    const ImageColour& c = source.palette[i];
    white[i] = !NearerBlack(c.red, c.green, c.blue);
  }
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* in = source.Row(y);
    uint8_t* out = mono.Row(y);
    for (uint32_t x = 0; x < source.width; ++x) {
      if (white[in[x]]) SetWhite(out, x);
    }
  }
}

void ReduceDirect(const PixelImage& source, PixelImage& mono) {
  const uint32_t step = source.bpp / 8;
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* in = source.Row(y);
    uint8_t* out = mono.Row(y);
    for (uint32_t x = 0; x < source.width; ++x) {
      const uint8_t* p = in + size_t{x} * step;
      if (!NearerBlack(p[2], p[1], p[0])) SetWhite(out, x);
    }
  }
}

}  // namespace

bool ReduceToMono(const PixelImage& source, PixelImage& mono, std::string& error) {
  if (source.bpp != 8 && source.bpp != 24 && source.bpp != 32) {
    error = "DecreaseBpp: unsupported source depth";
    return false;
  }
  if (!AllocatePixels(mono, source.width, source.height, 1, error)) return false;
  mono.palette = {ImageColour{0, 0, 0, 255}, ImageColour{255, 255, 255, 255}};
  mono.xdpi = source.xdpi;
  mono.ydpi = source.ydpi;
  mono.page_count = source.page_count;
  mono.format = source.format;
  if (source.bpp == 8) {
    ReduceIndexed(source, mono);
  } else {
    ReduceDirect(source, mono);
  }
  return true;
}

}  // namespace orvalo::imaging
