// A packed device-independent bitmap: 40-byte info header, palette, rows
// bottom-up padded to 32 bits. At 1 bit per pixel this is exactly the
// engine's exchange format (two palette entries, both counts 2).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_image.h"

namespace orvalo::imaging {

inline constexpr size_t kDibInfoHeaderSize = 40;

// The packed bitmap's size in bytes; false when it does not fit in 32 bits.
bool PackedDibSize(const PixelImage& image, size_t& size);
// Writes the packed bitmap into `out`, which holds PackedDibSize bytes.
void WritePackedDib(const PixelImage& image, std::span<uint8_t> out);

}  // namespace orvalo::imaging
