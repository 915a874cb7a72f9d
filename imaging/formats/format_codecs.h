// Every format the kit reads, behind one interface: a signature test that
// looks at the first bytes (and, for weak signatures, at every header field)
// and a decoder that fills a PixelImage or gives an error text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/pixel_image.h"
#include "image_formats.h"

namespace orvalo::imaging {

using Bytes = std::span<const uint8_t>;
using SignatureTest = bool (*)(Bytes bytes);
// Decodes page `page` (0 first). Sets the image's pixels, palette,
// resolution (0 when the file gives none) and page count; on failure the
// image may hold anything and `error` says why.
using DecodeFunction = bool (*)(Bytes bytes, uint32_t page, PixelImage& image,
                                std::string& error);

struct FormatCodec {
  ImageFormat format;
  SignatureTest matches;
  DecodeFunction decode;
  bool multi_page;
};

// The codecs in the order content recognition tries them: strongest
// signature first.
std::span<const FormatCodec> CodecsBySignatureStrength();
// The codec for a format code, or null for 0 and unknown codes.
const FormatCodec* CodecForFormat(uint32_t code);

bool LooksLikeBmp(Bytes bytes);
bool DecodeBmp(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikePnm(Bytes bytes);
bool DecodePnm(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikePng(Bytes bytes);
bool DecodePng(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeJpeg(Bytes bytes);
bool DecodeJpeg(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeTiff(Bytes bytes);
bool DecodeTiff(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeGif(Bytes bytes);
bool DecodeGif(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeIcon(Bytes bytes);
bool DecodeIcon(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeTga(Bytes bytes);
bool DecodeTga(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikePcx(Bytes bytes);
bool DecodePcx(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeWbmp(Bytes bytes);
bool DecodeWbmp(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeMetafile(Bytes bytes);
bool DecodeMetafile(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeJp2(Bytes bytes);
bool LooksLikeJpc(Bytes bytes);
bool DecodeJpeg2000(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikePgx(Bytes bytes);
bool DecodePgx(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeSunRaster(Bytes bytes);
bool DecodeSunRaster(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikeWebp(Bytes bytes);
bool DecodeWebp(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);
bool LooksLikePdf(Bytes bytes);
bool DecodePdf(Bytes bytes, uint32_t page, PixelImage& image, std::string& error);

}  // namespace orvalo::imaging
