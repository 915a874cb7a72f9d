// The packed 1-bit device-independent bitmap that carries pages in and out of
// the engine (the layout is documented in Orvalo.h).
#pragma once

#include <cstdint>

#include "base/mono_bitmap.h"
#include "win32_api.h"

namespace orvalo {

constexpr int32_t DIB_HEADER_SIZE = 40;
constexpr int32_t DIB_PIXELS_OFFSET = 48;  // header and two palette entries
constexpr UINT DIB_BLOCK_FLAGS = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new record (owned by the caller: ReleaseMonoBitmap, then ReleaseMemory)
// holding the page in the block, or null when the block is not a usable 1-bit
// packed bitmap: it cannot be locked, its bit count is not 1, a dimension or
// the pixel byte count does not fit 32 bits, it is shorter than its header and
// rows, or memory is short.
MonoBitmap* DibToMonoBitmap(HGLOBAL block);

// A new movable block holding the bitmap (positive stride), or null.
HGLOBAL MonoBitmapToDib(const MonoBitmap* bitmap);

}  // namespace orvalo
