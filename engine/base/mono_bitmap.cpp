// The monochrome bitmap record and its five operations. Pixel x of a row is
// bit 7 - (x mod 8) of byte x / 8; rows start at row0 + y * stride whatever the
// sign of the stride, so a bottom-up bitmap is read with the same code.
#include "mono_bitmap.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "allocation.h"
#include "base/status.h"
#include "pixel_words.h"

namespace orvalo {

namespace {

constexpr int32_t kWordBytes = 8;

void ApplyMask(uint8_t* byte, uint8_t mask, int32_t value) {
  if (value != 0) {
    *byte = static_cast<uint8_t>(*byte | mask);
  } else {
    *byte = static_cast<uint8_t>(*byte & ~mask);
  }
}

}  // namespace

int32_t CreateMonoBitmap(int32_t height, int32_t width, int32_t stride, int32_t polarity,
                         MonoBitmap* record) {
  const int64_t row_bytes = std::llabs(static_cast<int64_t>(stride));
  const int64_t byte_size = static_cast<int64_t>(height) * row_bytes;
  uint8_t* buffer = nullptr;
  if (height >= 0 && byte_size <= std::numeric_limits<int32_t>::max()) {
    buffer = AllocateArray<uint8_t>(byte_size);
  }
  if (buffer == nullptr) {
    *record = MonoBitmap{};
    return STATUS_NO_MEMORY;
  }
  record->record_size = static_cast<int32_t>(sizeof(MonoBitmap));
  record->height = height;
  record->width = width;
  record->stride = stride;
  record->polarity = polarity;
  record->byte_size = static_cast<int32_t>(byte_size);
  record->buffer = buffer;
  if (polarity == 1) std::memset(buffer, 0xFF, static_cast<size_t>(byte_size));
  if (stride < 0) {
    record->bottom_up = 1;
    record->row0 = height > 0 ? buffer + row_bytes * (height - 1) : buffer;
  } else {
    record->bottom_up = 0;
    record->row0 = buffer;
  }
  return STATUS_OK;
}

void ReleaseMonoBitmap(MonoBitmap* record) {
  if (record == nullptr) return;
  ReleaseMemory(record->buffer);
  *record = MonoBitmap{};
}

int32_t CopyMonoBitmap(const MonoBitmap* source, MonoBitmap* destination) {
  destination->buffer = nullptr;
  const int32_t status = CreateMonoBitmap(source->height, source->width, source->stride,
                                          source->polarity, destination);
  if (status == STATUS_OK && source->byte_size > 0) {
    std::memcpy(destination->buffer, source->buffer, static_cast<size_t>(source->byte_size));
  }
  return status;
}

void FillRun(uint8_t* row0, int32_t stride, int32_t x_start, int32_t x_end, int32_t y,
             int32_t value) {
  uint8_t* p = row0 + static_cast<int64_t>(y) * stride + x_start / 8;
  const int32_t s = x_start % 8;
  const int32_t e = x_end % 8;
  const uint8_t start_mask = static_cast<uint8_t>(0xFF >> s);
  const uint8_t end_mask = static_cast<uint8_t>(~(0xFF >> e));
  if (x_end - 8 * (x_start / 8) < 8) {
    ApplyMask(p, static_cast<uint8_t>(start_mask & end_mask), value);
    return;
  }
  if (s != 0) {
    ApplyMask(p, start_mask, value);
    ++p;
  }
  // Rounded up without x_start + 7, which overflows on a row of 2^31 - 1.
  const int32_t whole_bytes = x_end / 8 - (x_start / 8 + (s != 0 ? 1 : 0));
  if (whole_bytes > 0) {
    std::memset(p, value != 0 ? 0xFF : 0x00, static_cast<size_t>(whole_bytes));
    p += whole_bytes;
  }
  if (e != 0) ApplyMask(p, end_mask, value);
}

int32_t CopyBitmapRect(const MonoBitmap* source, MonoBitmap* destination, int32_t left, int32_t top,
                       int32_t width, int32_t height) {
  int64_t stride = WordAlignedStride(width);
  if (source->bottom_up == 1) stride = -stride;
  const int32_t status =
      CreateMonoBitmap(height, width, static_cast<int32_t>(stride), source->polarity, destination);
  if (status != STATUS_OK) return status;

  const int32_t n = static_cast<int32_t>((static_cast<int64_t>(width) + 7) / 8);
  const int32_t s = left % 8;
  const int32_t first_byte = left / 8;
  // Bytes of a source row that lie inside the buffer from first_byte on; a
  // byte the shifted copy would need beyond them reads as 0.
  const int64_t row_bytes = std::llabs(static_cast<int64_t>(source->stride));
  const int64_t available = row_bytes - first_byte;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* from = RowAt(*source, top + i) + first_byte;
    uint8_t* to = destination->row0 + static_cast<int64_t>(i) * destination->stride;
    if (s == 0) {
      std::memcpy(to, from, static_cast<size_t>(n));
      continue;
    }
    int32_t k = 0;
    // Eight bytes at a time while the ninth they need lies in the row.
    for (; k + kWordBytes <= n && k + kWordBytes < available; k += kWordBytes) {
      StorePixelWord(to + k, (LoadPixelWord(from + k) << s) | (from[k + kWordBytes] >> (8 - s)));
    }
    for (; k < n; ++k) {
      const unsigned high = from[k];
      const unsigned low = (k + 1 < available) ? from[k + 1] : 0u;
      to[k] = static_cast<uint8_t>((high << s) | (low >> (8 - s)));
    }
  }
  return STATUS_OK;
}

}  // namespace orvalo
