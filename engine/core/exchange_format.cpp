// Conversion between the packed exchange format and MonoBitmap. The block's
// header is outside input: every size it claims is checked against 32-bit
// arithmetic and against the block's real size before a byte is copied.
#include "exchange_format.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/allocation.h"

namespace orvalo {

namespace {

// Byte offsets from the start of the block, as in BITMAPINFOHEADER; the palette follows the
// 40-byte header.
constexpr int32_t kWidthOffset = 4;
constexpr int32_t kHeightOffset = 8;
constexpr int32_t kPlanesOffset = 12;
constexpr int32_t kBitCountOffset = 14;
constexpr int32_t kSizeImageOffset = 20;
constexpr int32_t kColoursUsedOffset = 32;
constexpr int32_t kColoursImportantOffset = 36;
constexpr int32_t kPaletteOffset = 40;

int32_t ReadInt32(const uint8_t* bytes) {
  // Each byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24 would
  // overflow a signed int. Bytes 9C FF FF FF give 0xFFFFFF9C, which is -100.
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 |
                         static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

uint16_t ReadUint16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void WriteInt32(uint8_t* bytes, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WriteUint16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

// Unlocks the block when the conversion leaves, whichever way.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL block)
      : block_(block), bytes_(static_cast<uint8_t*>(GlobalLock(block))) {}
  ~BlockLock() {
    if (bytes_ != nullptr) GlobalUnlock(block_);
  }
  // A copy would unlock the block a second time.
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  uint8_t* bytes() const { return bytes_; }

 private:
  HGLOBAL block_;
  uint8_t* bytes_;
};

// |value| when it fits a 32-bit signed integer.
bool AbsoluteValue(int32_t value, int32_t* result) {
  // The lowest value, -2^31, has no positive counterpart in 32 bits, so negating it would
  // overflow.
  if (value == std::numeric_limits<int32_t>::min()) return false;
  *result = value < 0 ? -value : value;
  return true;
}

}  // namespace

MonoBitmap* DibToMonoBitmap(HGLOBAL block) {
  // Held until the function returns, so `bytes` stays valid through the final copy and the early
  // returns unlock as well.
  const BlockLock lock(block);
  const uint8_t* bytes = lock.bytes();
  if (bytes == nullptr) return nullptr;
  const uint64_t block_size = GlobalSize(block);
  // Comes before the first header read, and keeps the unsigned subtraction in the size check below
  // from wrapping round.
  if (block_size < static_cast<uint64_t>(DIB_PIXELS_OFFSET)) return nullptr;
  if (ReadUint16(bytes + kBitCountOffset) != 1) return nullptr;

  int32_t width = 0;
  int32_t height = 0;
  if (!AbsoluteValue(ReadInt32(bytes + kWidthOffset), &width) ||
      !AbsoluteValue(ReadInt32(bytes + kHeightOffset), &height)) {
    return nullptr;
  }
  const int64_t stride = WordAlignedStride(width);
  // The product is taken in 64 bits, so an oversized claim is caught below instead of wrapping to
  // a small number that passes.
  const int64_t pixel_bytes = stride * height;
  if (stride > std::numeric_limits<int32_t>::max() ||
      pixel_bytes > std::numeric_limits<int32_t>::max() ||
      block_size - DIB_PIXELS_OFFSET < static_cast<uint64_t>(pixel_bytes)) {
    return nullptr;
  }

  MonoBitmap* record = AllocateArray<MonoBitmap>(1);
  if (record == nullptr) return nullptr;
  const uint8_t* palette = bytes + kPaletteOffset;
  // Only a first entry of three zero bytes counts as black, the fourth byte being ignored; 0 bits
  // are then ink and the polarity is 1. An entry of 01 01 01 already gives 0.
  const int32_t polarity = (palette[0] == 0 && palette[1] == 0 && palette[2] == 0) ? 1 : 0;
  if (CreateMonoBitmap(height, width, static_cast<int32_t>(stride), polarity, record) != 0) {
    ReleaseMemory(record);
    return nullptr;
  }
  if (pixel_bytes > 0) {
    std::memcpy(record->row0, bytes + DIB_PIXELS_OFFSET, static_cast<size_t>(pixel_bytes));
  }
  return record;
}

HGLOBAL MonoBitmapToDib(const MonoBitmap* bitmap) {
  const int64_t n = static_cast<int64_t>(bitmap->height) * bitmap->stride;
  // A negative stride makes n negative and is refused; with n at 0 the block still gets its header
  // and palette.
  if (n < 0) return nullptr;
  HGLOBAL block = GlobalAlloc(DIB_BLOCK_FLAGS, static_cast<SIZE_T>(DIB_PIXELS_OFFSET + n));
  if (block == nullptr) return nullptr;
  uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  // Header fields not written below stay 0, among them the compression, where 0 means uncompressed
  // (BI_RGB).
  std::memset(bytes, 0, DIB_PIXELS_OFFSET);
  WriteInt32(bytes, DIB_HEADER_SIZE);
  WriteInt32(bytes + kWidthOffset, bitmap->width);
  WriteInt32(bytes + kHeightOffset, bitmap->height);
  WriteUint16(bytes + kPlanesOffset, 1);
  WriteUint16(bytes + kBitCountOffset, 1);
  WriteInt32(bytes + kSizeImageOffset, static_cast<int32_t>(n));
  WriteInt32(bytes + kColoursUsedOffset, 2);
  WriteInt32(bytes + kColoursImportantOffset, 2);
  // Polarity 1: entry 0 black, entry 1 white; polarity 0 the other way round.
  const uint8_t entry0 = bitmap->polarity == 1 ? 0x00 : 0xFF;
  std::memset(bytes + kPaletteOffset, entry0, 3);
  // A palette entry takes four bytes, the last left 0. Polarity 1 gives 00 00 00 00 FF FF FF 00,
  // which DibToMonoBitmap reads back as polarity 1.
  std::memset(bytes + kPaletteOffset + 4, 0xFF - entry0, 3);
  if (n > 0) std::memcpy(bytes + DIB_PIXELS_OFFSET, bitmap->row0, static_cast<size_t>(n));
  GlobalUnlock(block);
  return block;
}

}  // namespace orvalo
