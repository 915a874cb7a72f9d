// Formats whose readers are still being written: recognised, not yet decoded.
#include "readers/format_codecs.h"

namespace orvalo::imaging {

namespace {

bool NotYet(std::string& error) {
  error = "Decode: format not supported yet";
  return false;
}

}  // namespace

bool LooksLikeMetafile(Bytes) { return false; }
bool DecodeMetafile(Bytes, uint32_t, PixelImage&, std::string& error) { return NotYet(error); }

}  // namespace orvalo::imaging
