// The engine's one picture type: 1 bit per pixel, signed stride, and a
// polarity that says which bit value is ink.
#pragma once

#include <cstdint>

namespace orvalo {

struct MonoBitmap {
  int32_t record_size;
  int32_t height;
  int32_t width;
  int32_t stride;     // negative: rows stored last to first
  int32_t polarity;   // 1: bit value 0 is ink; 0: bit value 1 is ink
  int32_t bottom_up;  // 1 when stride < 0
  int32_t byte_size;  // height * |stride|
  uint8_t* row0;      // first byte of row 0
  uint8_t* buffer;    // owned
};

// 4 * floor((width + 31) / 32) in 64 bits: whole 32-bit words per row.
inline int64_t WordAlignedStride(int64_t width) { return ((width + 31) / 32) * 4; }

inline const uint8_t* RowAt(const MonoBitmap& bitmap, int32_t y) {
  return bitmap.row0 + static_cast<int64_t>(y) * bitmap.stride;
}

// STATUS_OK, or STATUS_NO_MEMORY when the buffer cannot be had (the record is then all zero).
// Every pixel of the new buffer is background. A size whose byte count does
// not fit 32 bits counts as memory that cannot be had.
int32_t CreateMonoBitmap(int32_t height, int32_t width, int32_t stride, int32_t polarity,
                         MonoBitmap* record);
void ReleaseMonoBitmap(MonoBitmap* record);

// A bitmap record whose buffer is released when the owner leaves scope, for
// the programs that run the engine on rows of their own.
class OwnedMonoBitmap {
 public:
  OwnedMonoBitmap() = default;
  ~OwnedMonoBitmap() { ReleaseMonoBitmap(&bitmap_); }
  OwnedMonoBitmap(const OwnedMonoBitmap&) = delete;
  OwnedMonoBitmap& operator=(const OwnedMonoBitmap&) = delete;
  MonoBitmap* get() { return &bitmap_; }

 private:
  MonoBitmap bitmap_{};
};
int32_t CopyMonoBitmap(const MonoBitmap* source, MonoBitmap* destination);
void FillRun(uint8_t* row0, int32_t stride, int32_t x_start, int32_t x_end, int32_t y,
             int32_t value);
int32_t CopyBitmapRect(const MonoBitmap* source, MonoBitmap* destination, int32_t left,
                       int32_t top, int32_t width, int32_t height);

}  // namespace orvalo
