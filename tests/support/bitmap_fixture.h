// Small bitmaps drawn as text ('#' ink, anything else background), owned for
// the length of a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/mono_bitmap.h"

namespace orvalo::testing {

class OwnedBitmap {
 public:
  OwnedBitmap() = default;
  explicit OwnedBitmap(const MonoBitmap& bitmap) : bitmap_(bitmap) {}
  ~OwnedBitmap() { ReleaseMonoBitmap(&bitmap_); }
  OwnedBitmap(OwnedBitmap&& other) noexcept : bitmap_(other.bitmap_) { other.bitmap_ = {}; }
  OwnedBitmap& operator=(OwnedBitmap&& other) noexcept;
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;

  MonoBitmap* get() { return &bitmap_; }
  const MonoBitmap* get() const { return &bitmap_; }
  MonoBitmap* operator->() { return &bitmap_; }
  const MonoBitmap* operator->() const { return &bitmap_; }

 private:
  MonoBitmap bitmap_{};
};

// Row 0 is the first string. The stride is whole 32-bit words; padding bits
// are background.
OwnedBitmap DrawBitmap(const std::vector<std::string>& rows, int32_t polarity = 0);
// A background bitmap of the given size.
OwnedBitmap BlankBitmap(int32_t width, int32_t height, int32_t polarity = 0);

bool IsInk(const MonoBitmap& bitmap, int32_t x, int32_t y);
void SetInk(MonoBitmap* bitmap, int32_t x, int32_t y);
// The bitmap as text, one string per row, for readable failure messages.
std::vector<std::string> BitmapRows(const MonoBitmap& bitmap);

}  // namespace orvalo::testing
