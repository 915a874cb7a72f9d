// Reduction to 1 bit per pixel by nearest colour, black (entry 0) or white
// (entry 1), without dithering. With squared RGB distances, black is nearer
// or tied exactly when r^2+g^2+b^2 <= (255-r)^2+(255-g)^2+(255-b)^2, which
// simplifies to 510 * (r + g + b) <= 3 * 255^2, that is r + g + b <= 382:
// one sum per pixel instead of two distances.
#include "operations/operations.h"

#include <algorithm>
#include <array>

namespace orvalo::imaging {

namespace {

// Each output byte is made whole from eight pixels, white (1) where the
// pixel is not nearer black; the bits past the row's end stay 0.
template <typename IsWhite>
void ReduceRows(const PixelImage& source, uint32_t rows, PixelImage& mono, uint32_t first_row,
                IsWhite is_white) {
  for (uint32_t y = 0; y < rows; ++y) {
    const uint8_t* in = source.Row(y);
    uint8_t* out = mono.Row(first_row + y);
    for (uint32_t x0 = 0; x0 < source.width; x0 += 8) {
      const uint32_t count = std::min(8U, source.width - x0);
      uint32_t byte = 0;
      for (uint32_t k = 0; k < count; ++k) byte |= (is_white(in, x0 + k) ? 0x80U : 0U) >> k;
      out[x0 / 8] = static_cast<uint8_t>(byte);
    }
  }
}

void ReduceIndexed(const PixelImage& source, uint32_t rows, PixelImage& mono, uint32_t first_row) {
  std::array<bool, 256> white{};
  for (size_t i = 0; i < source.palette.size() && i < white.size(); ++i) {
    const ImageColour& c = source.palette[i];
    white[i] = !NearerBlack(c.red, c.green, c.blue);
  }
  ReduceRows(source, rows, mono, first_row,
             [&white](const uint8_t* row, uint32_t x) { return white[row[x]]; });
}

template <size_t Step>
void ReduceDirect(const PixelImage& source, uint32_t rows, PixelImage& mono, uint32_t first_row) {
  ReduceRows(source, rows, mono, first_row, [](const uint8_t* row, uint32_t x) {
    const uint8_t* p = row + size_t{x} * Step;
    return !NearerBlack(p[2], p[1], p[0]);
  });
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
  ReduceBandToMono(source, source.height, mono, 0);
  return true;
}

void ReduceBandToMono(const PixelImage& band, uint32_t rows, PixelImage& mono,
                      uint32_t first_row) {
  if (band.bpp == 8) {
    ReduceIndexed(band, rows, mono, first_row);
  } else if (band.bpp == 24) {
    ReduceDirect<3>(band, rows, mono, first_row);
  } else {
    ReduceDirect<4>(band, rows, mono, first_row);
  }
}

}  // namespace orvalo::imaging
