// The table of codecs. The order is the order of content recognition: exact
// multi-byte magic numbers first, then the formats whose recognition rests on
// a plausible header (TGA, PCX, WBMP, icon), which a random file can pass by
// chance and so must come last.
#include "formats/format_codecs.h"

#include <array>

namespace orvalo::imaging {

namespace {

constexpr std::array<FormatCodec, 17> kCodecs{{
    {ImageFormat::kPng, LooksLikePng, DecodePng, false},
    {ImageFormat::kGif, LooksLikeGif, DecodeGif, false},
    {ImageFormat::kJpeg, LooksLikeJpeg, DecodeJpeg, false},
    {ImageFormat::kTiff, LooksLikeTiff, DecodeTiff, true},
    {ImageFormat::kBmp, LooksLikeBmp, DecodeBmp, false},
    {ImageFormat::kWebp, LooksLikeWebp, DecodeWebp, false},
    {ImageFormat::kPdf, LooksLikePdf, DecodePdf, true},
    {ImageFormat::kJp2, LooksLikeJp2, DecodeJpeg2000, false},
    {ImageFormat::kJpc, LooksLikeJpc, DecodeJpeg2000, false},
    {ImageFormat::kSunRaster, LooksLikeSunRaster, DecodeSunRaster, false},
    {ImageFormat::kMetafile, LooksLikeMetafile, DecodeMetafile, false},
    {ImageFormat::kPnm, LooksLikePnm, DecodePnm, false},
    {ImageFormat::kPgx, LooksLikePgx, DecodePgx, false},
    {ImageFormat::kTga, LooksLikeTga, DecodeTga, false},
    {ImageFormat::kPcx, LooksLikePcx, DecodePcx, false},
    {ImageFormat::kWbmp, LooksLikeWbmp, DecodeWbmp, false},
    {ImageFormat::kIcon, LooksLikeIcon, DecodeIcon, false},
}};

}  // namespace

std::span<const FormatCodec> CodecsBySignatureStrength() { return kCodecs; }

uint32_t FormatCodeForContents(std::span<const uint8_t> head) {
  for (const FormatCodec& codec : kCodecs) {
    if (codec.matches(head)) return static_cast<uint32_t>(codec.format);
  }
  return 0;
}

const FormatCodec* CodecForFormat(uint32_t code) {
  for (const FormatCodec& codec : kCodecs) {
    if (static_cast<uint32_t>(codec.format) == code) return &codec;
  }
  return nullptr;
}

}  // namespace orvalo::imaging
