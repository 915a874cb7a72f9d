// Packed bitmaps in global memory blocks, the form in which pages cross to
// the engine and back. The block is read through its reported size only, so
// a block whose header claims more rows than it holds is refused, not overrun.
#include <span>

#include "formats/dib_reader.h"
#include "formats/dib_writer.h"
#include "operations/operations.h"

namespace orvalo::imaging {

HGLOBAL PixelsToDibBlock(const PixelImage& image) {
  size_t size = 0;
  if (image.Empty() || !PackedDibSize(image, size)) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) return nullptr;
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  WritePackedDib(image, std::span<uint8_t>(bytes, size));
  GlobalUnlock(block);
  return block;
}

bool DibBlockToPixels(HGLOBAL block, PixelImage& image, std::string& error) {
  const size_t size = GlobalSize(block);
  const auto* bytes = size == 0 ? nullptr : static_cast<const uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) {
    error = "CreateFromHANDLE: no bitmap in the block";
    return false;
  }
  DibSource source;
  source.bytes = std::span<const uint8_t>(bytes, size);
  const bool ok = DecodeDib(source, image, error);
  GlobalUnlock(block);
  if (!ok) error = "CreateFromHANDLE: " + error;
  return ok;
}

}  // namespace orvalo::imaging
