// Windows bitmap files: a 14-byte file header ("BM", sizes, the offset of the
// rows) in front of a device-independent bitmap.
#include "core/byte_cursor.h"
#include "formats/dib_reader.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kSmallestInfoHeader = 12;
constexpr uint32_t kLargestInfoHeader = 124;

}  // namespace

bool LooksLikeBmp(Bytes bytes) {
  ByteCursor c(bytes);
  if (c.U8() != 'B' || c.U8() != 'M') return false;
  c.Seek(kFileHeaderSize);
  const uint32_t info_size = c.U32Le();
  return c.ok() && info_size >= kSmallestInfoHeader && info_size <= kLargestInfoHeader;
}

bool DecodeBmp(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor c(bytes);
  if (c.U8() != 'B' || c.U8() != 'M') {
    error = "Bitmap: not a Windows bitmap file";
    return false;
  }
  c.Skip(8);  // file size and reserved words: often wrong, never needed
  const uint32_t rows_at = c.U32Le();
  if (!c.ok() || rows_at < kFileHeaderSize) {
    error = "Bitmap: file truncated in the file header";
    return false;
  }
  DibSource source;
  source.bytes = bytes.subspan(kFileHeaderSize);
  source.pixel_offset = rows_at - kFileHeaderSize;
  return DecodeDib(source, image, error);
}

}  // namespace orvalo::imaging
