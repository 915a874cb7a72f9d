// WebP through libwebp's simple decoder. The RIFF header's size is checked
// against the file first, so a cut file is refused before libwebp sees it;
// animations are refused, because a page is one picture. Lossless and lossy
// files both become 24-bit colour, or 32-bit with alpha.
#include <webp/decode.h>

#include <algorithm>

#include "core/byte_cursor.h"
#include "core/limits.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr size_t kRiffHeaderSize = 12;  // "RIFF", size, "WEBP"
constexpr int kLosslessFormat = 2;

bool Fail(const char* text, std::string& error) {
  error = text;
  return false;
}

}  // namespace

bool LooksLikeWebp(Bytes bytes) {
  return bytes.size() >= kRiffHeaderSize && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
         std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP");
}

bool DecodeWebp(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  if (!LooksLikeWebp(bytes)) return Fail("WebP: not a WebP file", error);
  ByteCursor cursor(bytes);
  cursor.Skip(4);
  const uint64_t stated = uint64_t{cursor.U32Le()} + 8;
  if (stated > bytes.size()) {
    error = "WebP: file truncated (" + std::to_string(bytes.size()) + " of " +
            std::to_string(stated) + " bytes)";
    return false;
  }
  const Bytes riff = bytes.first(static_cast<size_t>(stated));
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(riff.data(), riff.size(), &features) != VP8_STATUS_OK) {
    return Fail("WebP: bad or unsupported header", error);
  }
  if (features.has_animation) return Fail("WebP: animations are not supported", error);
  if (!AllocatePixels(image, static_cast<uint32_t>(features.width),
                      static_cast<uint32_t>(features.height), features.has_alpha ? 32 : 24,
                      error)) {
    return false;
  }
  const int stride = static_cast<int>(image.stride);
  const uint8_t* decoded =
      features.has_alpha
          ? WebPDecodeBGRAInto(riff.data(), riff.size(), image.pixels.data(), image.pixels.size(), stride)
          : WebPDecodeBGRInto(riff.data(), riff.size(), image.pixels.data(), image.pixels.size(), stride);
  if (decoded == nullptr) return Fail("WebP: cannot decode the pixels", error);
  image.metadata.lossy = features.format != kLosslessFormat;
  return true;
}

}  // namespace orvalo::imaging
