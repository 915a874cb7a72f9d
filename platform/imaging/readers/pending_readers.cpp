// Formats whose readers are still being written: recognised, not yet decoded.
#include "readers/format_codecs.h"
#include "writers/image_writers.h"

namespace orvalo::imaging {

namespace {

bool NotYet(std::string& error) {
  error = "Decode: format not supported yet";
  return false;
}

}  // namespace

#define ORVALO_PENDING(Name)                                                        \
  bool LooksLike##Name(Bytes) { return false; }                                     \
  bool Decode##Name(Bytes, uint32_t, PixelImage&, std::string& error) { return NotYet(error); }

ORVALO_PENDING(Pnm)
ORVALO_PENDING(Png)
ORVALO_PENDING(Jpeg)
ORVALO_PENDING(Tiff)
ORVALO_PENDING(Gif)
ORVALO_PENDING(Icon)
ORVALO_PENDING(Tga)
ORVALO_PENDING(Pcx)
ORVALO_PENDING(Wbmp)
ORVALO_PENDING(Metafile)
ORVALO_PENDING(Pgx)
ORVALO_PENDING(SunRaster)
bool LooksLikeJp2(Bytes) { return false; }
bool LooksLikeJpc(Bytes) { return false; }
bool DecodeJpeg2000(Bytes, uint32_t, PixelImage&, std::string& error) { return NotYet(error); }

bool EncodeForPath(const PixelImage&, const std::string&, std::vector<uint8_t>&, std::string& error) {
  return NotYet(error);
}
bool EncodeTiffPages(std::span<const PixelImage* const>, std::vector<uint8_t>&, std::string& error) {
  return NotYet(error);
}

}  // namespace orvalo::imaging
