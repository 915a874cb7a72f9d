// Flattening transparency before printing: alpha is blended over the
// background colour, and the transparent palette entry takes that colour, so
// what was see-through prints as background instead of as its stored colour.
#include <cstring>

#include "operations/operations.h"

namespace orvalo::imaging {

namespace {

uint8_t Blend(uint32_t value, uint32_t background, uint32_t alpha) {
  return static_cast<uint8_t>((value * alpha + background * (255 - alpha) + 127) / 255);
}

ImageColour BlendColour(ImageColour c, ImageColour background) {
  return ImageColour{Blend(c.blue, background.blue, c.alpha),
                     Blend(c.green, background.green, c.alpha),
                     Blend(c.red, background.red, c.alpha), 255};
}

void FlattenDirect(PixelImage& image, ImageColour background) {
  PixelImage flat;
  std::string error;
  // A 24-bit image never needs more than the 32-bit one it replaces.
  if (!AllocatePixels(flat, image.width, image.height, 24, error)) return;
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = image.Row(y);
    uint8_t* out = flat.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      const ImageColour c{in[x * 4], in[x * 4 + 1], in[x * 4 + 2], in[x * 4 + 3]};
      const ImageColour b = BlendColour(c, background);
      out[x * 3] = b.blue;
      out[x * 3 + 1] = b.green;
      out[x * 3 + 2] = b.red;
    }
  }
  image.pixels = std::move(flat.pixels);
  image.stride = flat.stride;
  image.bpp = 24;
}

}  // namespace

void FlattenTransparency(PixelImage& image, ImageColour background) {
  background.alpha = 255;
  for (ImageColour& entry : image.palette) entry = BlendColour(entry, background);
  if (image.trans_index >= 0 && static_cast<size_t>(image.trans_index) < image.palette.size()) {
    image.palette[image.trans_index] = background;
  }
  image.trans_index = -1;
  if (image.bpp == 32) FlattenDirect(image, background);
}

}  // namespace orvalo::imaging
