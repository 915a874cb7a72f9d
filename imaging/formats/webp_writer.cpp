// WebP encoding, lossless and exact (colours under transparent pixels kept
// too), so a page written as WebP loses nothing it had when read; or lossy at
// a given quality, for a page that came from a lossy WebP.
// libwebp holds colour pictures only: palettes and greys are written as the
// colours they stand for.
#include <webp/encode.h>

#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

struct PictureGuard {
  WebPPicture& picture;
  WebPMemoryWriter& writer;
  ~PictureGuard() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
  }
};

int32_t PaletteIndex(const PixelImage& image, uint32_t x, uint32_t y) {
  const uint8_t* row = image.Row(y);
  return image.bpp == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
}

// Blue, green, red (and alpha) rows of any depth, packed without padding.
std::vector<uint8_t> ColourRows(const PixelImage& image, uint32_t channels) {
  std::vector<uint8_t> rows(size_t{image.width} * image.height * channels);
  uint8_t* out = rows.data();
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x, out += channels) {
      ImageColour c = PixelColour(image, x, y);
      if (image.bpp <= 8 && PaletteIndex(image, x, y) == image.trans_index) c.alpha = 0;
      out[0] = c.blue, out[1] = c.green, out[2] = c.red;
      if (channels == 4) out[3] = c.alpha;
    }
  }
  return rows;
}

// quality < 0: lossless.
bool Encode(const PixelImage& image, float quality, std::vector<uint8_t>& out, std::string& error) {
  if (image.width > WEBP_MAX_DIMENSION || image.height > WEBP_MAX_DIMENSION) {
    error = "WebP: " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels, over the format's " + std::to_string(WEBP_MAX_DIMENSION) + " a side";
    return false;
  }
  WebPConfig config;
  WebPPicture picture;
  WebPMemoryWriter writer;
  if (WebPConfigInit(&config) == 0 || WebPPictureInit(&picture) == 0) {
    error = "WebP: library version mismatch";
    return false;
  }
  WebPMemoryWriterInit(&writer);
  PictureGuard guard{picture, writer};
  config.lossless = quality < 0 ? 1 : 0;
  config.exact = 1;
  if (quality >= 0) config.quality = quality;
  picture.use_argb = 1;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool alpha = image.bpp == 32 || (image.bpp <= 8 && image.trans_index >= 0);
  const uint32_t channels = alpha ? 4 : 3;
  const std::vector<uint8_t> rows = ColourRows(image, channels);
  const int stride = static_cast<int>(image.width * channels);
  const int imported = alpha ? WebPPictureImportBGRA(&picture, rows.data(), stride)
                             : WebPPictureImportBGR(&picture, rows.data(), stride);
  if (imported == 0 || WebPEncode(&config, &picture) == 0) {
    error = "WebP: cannot encode (libwebp error " + std::to_string(picture.error_code) + ")";
    return false;
  }
  out.assign(writer.mem, writer.mem + writer.size);
  return true;
}

}  // namespace

bool EncodeWebp(const PixelImage& image, std::vector<uint8_t>& out, std::string& error) {
  return Encode(image, -1, out, error);
}

bool EncodeWebpLossy(const PixelImage& image, float quality, std::vector<uint8_t>& out,
                     std::string& error) {
  return Encode(image, quality, out, error);
}

}  // namespace orvalo::imaging
