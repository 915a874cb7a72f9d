// Format selection for a read. A codec's decoder checks its own header, so
// the given format is decoded without a signature test; the fall-back pass
// uses the signature tests, strongest first, so that a weak format never
// claims a file that a stronger one recognises.
#include "operations/decode.h"

#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

bool TryCodec(const FormatCodec& codec, std::span<const uint8_t> bytes, uint32_t page,
              PixelImage& image, std::string& error) {
  if (page > 0 && !codec.multi_page) {
    error = std::string(FormatName(static_cast<uint32_t>(codec.format))) +
            ": the file has only one page";
    return false;
  }
  PixelImage decoded;
  if (!codec.decode(bytes, page, decoded, error)) return false;
  // A decoder that serves two codes (JPEG 2000) names the one it found.
  if (decoded.format == 0) decoded.format = static_cast<uint32_t>(codec.format);
  image = std::move(decoded);
  return true;
}

}  // namespace

bool DecodeImage(std::span<const uint8_t> bytes, uint32_t format, uint32_t page,
                 PixelImage& image, std::string& error) {
  std::string first_error;
  const FormatCodec* given = CodecForFormat(format);
  if (given != nullptr) {
    if (TryCodec(*given, bytes, page, image, first_error)) return true;
  }
  for (const FormatCodec& codec : CodecsBySignatureStrength()) {
    if (&codec == given || !codec.matches(bytes)) continue;
    std::string codec_error;
    if (TryCodec(codec, bytes, page, image, codec_error)) return true;
    if (first_error.empty()) first_error = codec_error;
  }
  error = first_error.empty() ? kUnknownFormatText : first_error;
  image = PixelImage{};
  return false;
}

}  // namespace orvalo::imaging
