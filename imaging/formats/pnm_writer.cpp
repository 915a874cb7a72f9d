// Binary portable anymaps: P4 for 1-bit images (a set bit is black, so the
// bits are inverted when palette entry 0 is the darker one), P5 with the
// luminance of each pixel, P6 with its colour. Alpha is not written.
#include <algorithm>
#include <cstdio>

#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

uint8_t Luminance(const ImageColour& c) {
  return static_cast<uint8_t>((c.red * 30u + c.green * 59u + c.blue * 11u + 50) / 100);
}

void AppendBitmapRows(const PixelImage& image, std::vector<uint8_t>& out) {
  const bool invert = Luminance(image.palette[0]) < Luminance(image.palette[1]);
  const size_t row_bytes = (size_t{image.width} + 7) / 8;
  const uint32_t tail_bits = image.width % 8;
  const auto tail_mask = static_cast<uint8_t>(tail_bits == 0 ? 0xFF : 0xFF << (8 - tail_bits));
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Row(y);
    for (size_t i = 0; i < row_bytes; ++i) {
      uint8_t byte = invert ? static_cast<uint8_t>(~row[i]) : row[i];
      if (i + 1 == row_bytes) byte &= tail_mask;
      out.push_back(byte);
    }
  }
}

void AppendSampleRows(const PixelImage& image, bool colour, std::vector<uint8_t>& out) {
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const ImageColour c = PixelColour(image, x, y);
      if (colour) {
        out.insert(out.end(), {c.red, c.green, c.blue});
      } else {
        out.push_back(Luminance(c));
      }
    }
  }
}

}  // namespace

bool EncodePnm(const PixelImage& image, int kind, std::vector<uint8_t>& out, std::string& error) {
  if (kind == 0) kind = image.bpp == 1 ? 4 : HasGreyPalette(image) ? 5 : 6;
  if (kind == 4 && image.bpp != 1) {
    error = "PBM: only 1-bit images can be saved as a bitmap";
    return false;
  }
  char header[48];
  const int size = std::snprintf(header, sizeof header, "P%d\n%u %u\n%s", kind, image.width,
                                 image.height, kind == 4 ? "" : "255\n");
  out.assign(header, header + size);
  if (kind == 4) {
    AppendBitmapRows(image, out);
  } else {
    AppendSampleRows(image, kind == 6, out);
  }
  return true;
}

}  // namespace orvalo::imaging
