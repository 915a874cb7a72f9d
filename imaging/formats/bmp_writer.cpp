// Windows bitmap files: the 14-byte file header in front of the packed bitmap.
#include "formats/dib_writer.h"
#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

// Builds a bitmap file in memory: the sizes are checked, the file header is filled in, and the
// packed bitmap is written behind it.
constexpr size_t kFileHeaderSize = 14;

// Lowest byte first: 0x0436 is stored as 36 04 00 00.
void PutU32(std::vector<uint8_t>& out, size_t at, uint64_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool EncodeBmp(const PixelImage& image, std::vector<uint8_t>& out, std::string& error) {
  size_t dib_size = 0;
  // Subtracting the header here keeps the total within the 32-bit size field.
  if (!PackedDibSize(image, dib_size) || dib_size > UINT32_MAX - kFileHeaderSize) {
    error = "Bitmap: image too large for a bitmap file";
    return false;
  }
  out.assign(kFileHeaderSize + dib_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, out.size());
  // Four bytes per entry; deeper images add nothing to the row offset.
  const size_t palette_bytes = image.bpp <= 8 ? image.palette.size() * 4 : 0;
  PutU32(out, 10, kFileHeaderSize + kDibInfoHeaderSize + palette_bytes);
  WritePackedDib(image, std::span<uint8_t>(out).subspan(kFileHeaderSize));
  return true;
}

}  // namespace orvalo::imaging
