// Packed 1-bit pages written byte by byte, as any caller of the engine makes
// them: only the engine's header and the Win32 calls, so that the same code
// serves the Windows tests.
#pragma once

#include <cstdint>
#include <cstring>

#include "Orvalo.h"

namespace orvalo::interface_testing {

// 4 * ((width + 31) / 32): whole 32-bit words per row.
inline int64_t PackedStride(int32_t width) { return ((static_cast<int64_t>(width) + 31) / 32) * 4; }

// A new zero-filled block of the header, the palette (entry 0 of the given
// grey, entry 1 its opposite) and `pixel_bytes` bytes of rows, locked; the
// caller fills the rows and unlocks it.
inline uint8_t* NewPackedPage(int32_t width, int32_t height, uint8_t entry0, int64_t pixel_bytes,
                              HGLOBAL* block) {
  *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(48 + pixel_bytes));
  auto* bytes = static_cast<uint8_t*>(GlobalLock(*block));
  const int32_t header = 40;
  std::memcpy(bytes, &header, 4);
  std::memcpy(bytes + 4, &width, 4);
  std::memcpy(bytes + 8, &height, 4);
  bytes[12] = 1;  // planes
  bytes[14] = 1;  // bits per pixel
  std::memset(bytes + 40, entry0, 3);
  std::memset(bytes + 44, 0xFF - entry0, 3);
  return bytes;
}

}  // namespace orvalo::interface_testing
