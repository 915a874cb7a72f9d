// Allocation and pixel lookup for PixelImage. Allocation is the single place
// where the size limit meets a buffer: every reader sizes its image here and
// then drives its decode loop from the image's own width, height and stride.
#include "core/pixel_image.h"

#include "core/limits.h"

namespace orvalo::imaging {

// Sizes pixel buffers and reads colours from them at 1, 8, 24 or 32 bits per pixel. Rows are
// padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, so 8 words or a stride of 32
// bytes. AllocatePixels takes its stride from here, and the lookups rely on the depth and stride
// it stored.
bool StrideFor(uint32_t width, uint32_t bpp, size_t& stride) {
  const uint64_t bits = uint64_t{width} * bpp;
  const uint64_t words = (bits + 31) / 32;
  if (words > SIZE_MAX / 4) return false;
  stride = static_cast<size_t>(words * 4);
  return true;
}

// The image is changed only after every check has passed; palette and resolution are left as they
// were.
bool AllocatePixels(PixelImage& image, uint32_t width, uint32_t height, uint32_t bpp,
                    std::string& error) {
  if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) {
    error = "Unsupported depth: " + std::to_string(bpp) + " bits per pixel";
    return false;
  }
  size_t stride = 0;
  if (!CheckImageSize(width, height, error)) return false;
  // Multiplied in 64 bits, so a 32-bit size_t cannot wrap before the limit is checked.
  if (!StrideFor(width, bpp, stride) || !CheckAllocation(uint64_t{stride} * height, error)) {
    if (error.empty()) error = "Image row too large";
    return false;
  }
  image.pixels.assign(stride * height, 0);
  image.width = width;
  image.height = height;
  image.bpp = bpp;
  image.stride = stride;
  return true;
}

// Expects 32-bit pixels and does not check for them. On failure the image is unchanged.
bool DropAlphaChannel(PixelImage& image, std::string& error) {
  PixelImage narrow;
  if (!AllocatePixels(narrow, image.width, image.height, 24, error)) return false;
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.Row(y);
    uint8_t* out = narrow.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      out[x * 3] = in[x * 4];
      out[x * 3 + 1] = in[x * 4 + 1];
      out[x * 3 + 2] = in[x * 4 + 2];
    }
  }
  image.pixels = std::move(narrow.pixels);
  image.stride = narrow.stride;
  image.bpp = 24;
  return true;
}

// Spreads the levels evenly: 4 entries give 0, 85, 170, 255. A single entry is black, which avoids
// dividing by zero.
std::vector<ImageColour> GreyPalette(uint32_t count) {
  std::vector<ImageColour> palette(count);
  for (uint32_t i = 0; i < count; ++i) {
    const auto level = static_cast<uint8_t>(count > 1 ? i * 255 / (count - 1) : 0);
    palette[i] = ImageColour{level, level, level, 255};
  }
  return palette;
}

ImageColour PixelColour(const PixelImage& image, uint32_t x, uint32_t y) {
  if (x >= image.width || y >= image.height || image.pixels.empty()) return ImageColour{};
  const uint8_t* row = image.Row(y);
  switch (image.bpp) {
    case 1:
    case 8: {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      const uint32_t index = image.bpp == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
      return index < image.palette.size() ? image.palette[index] : ImageColour{};
    }
    case 24:
      return ImageColour{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255};
    case 32:
      return ImageColour{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    default:
      return ImageColour{};
  }
}

// An empty palette counts as grey, and the order of the levels is not checked.
bool HasGreyPalette(const PixelImage& image) {
  if (image.bpp != 8 && image.bpp != 1) return false;
  for (const ImageColour& c : image.palette) {
    if (c.red != c.green || c.green != c.blue) return false;
  }
  return true;
}

}  // namespace orvalo::imaging
