// Input: width and height (16 bits each, little-endian), a flags byte (bit 0:
// ink bit; bits 1-3: padding bytes after each row), then the rows. The height
// is cut to the rows the input holds, so the library is never told of bytes
// that are not there; the fuzzer's address checks catch any read past them.
#include <cstddef>
#include <cstdint>

#include "orvalo_orientation.h"

namespace {
constexpr size_t kHeaderBytes = 5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  const int32_t width = data[0] | data[1] << 8;
  int32_t height = data[2] | data[3] << 8;
  const int32_t ink_bit = data[4] & 1;
  const int32_t stride = (width + 7) / 8 + ((data[4] >> 1) & 7);
  const size_t available = size - kHeaderBytes;
  if (stride > 0 && static_cast<size_t>(height) * stride > available)
    height = static_cast<int32_t>(available / stride);
  OrvaloOrientationResult result;
  const int32_t status = orvalo_orientation_detect(data + kHeaderBytes, width, height, stride, ink_bit, -1.0, &result);
  if (status != ORVALO_ORIENTATION_OK) __builtin_trap();
  if (result.turn_shown % 90 != 0 || result.turn_shown < 0 || result.turn_shown > 270) __builtin_trap();
  return 0;
}
