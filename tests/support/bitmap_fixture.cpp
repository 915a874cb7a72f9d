/*
 * Builds owned bitmaps from text drawings and turns them back into text. Drawing starts from a
 * blank background and inks single pixels, and reading back tests each pixel against the polarity.
 */
#include "bitmap_fixture.h"

#include <algorithm>
#include <utility>

namespace orvalo::testing {

OwnedBitmap& OwnedBitmap::operator=(OwnedBitmap&& other) noexcept {
  if (this != &other) {
    ReleaseMonoBitmap(&bitmap_);
    // The source is left empty, so its destructor does not release the bitmap that now belongs
    // here.
    bitmap_ = std::exchange(other.bitmap_, MonoBitmap{});
  }
  return *this;
}

OwnedBitmap BlankBitmap(int32_t width, int32_t height, int32_t polarity) {
  MonoBitmap bitmap{};
  CreateMonoBitmap(height, width, static_cast<int32_t>(WordAlignedStride(width)), polarity,
                   &bitmap);
  return OwnedBitmap(bitmap);
}

OwnedBitmap DrawBitmap(const std::vector<std::string>& rows, int32_t polarity) {
  size_t width = 0;
  // The longest string sets the width; shorter rows keep background on the right.
  for (const std::string& row : rows) width = std::max(width, row.size());
  OwnedBitmap bitmap =
      BlankBitmap(static_cast<int32_t>(width), static_cast<int32_t>(rows.size()), polarity);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '#') SetInk(bitmap.get(), static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
  return bitmap;
}

bool IsInk(const MonoBitmap& bitmap, int32_t x, int32_t y) {
  // The leftmost pixel is the high bit: x = 10 reads byte 1 shifted right by 5.
  const int bit = (RowAt(bitmap, y)[x / 8] >> (7 - x % 8)) & 1;
  return bit == 1 - bitmap.polarity;
}

void SetInk(MonoBitmap* bitmap, int32_t x, int32_t y) {
  FillRun(bitmap->row0, bitmap->stride, x, x + 1, y, 1 - bitmap->polarity);
}

std::vector<std::string> BitmapRows(const MonoBitmap& bitmap) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < bitmap.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < bitmap.width; ++x) row += IsInk(bitmap, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace orvalo::testing
