// Pages read straight to 1 bit, as ReduceToMono would make them from the
// page read whole, for callers that want nothing but the 1-bit page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::imaging {

// A JPEG decoded a band at a time and reduced as it comes, so that the page
// is never held at full depth: the same pixels, resolution, format and
// orientation as DecodeJpeg then ReduceToMono give. `source_bpp` is the depth
// DecodeJpeg would have given. False with the reason as DecodeJpeg gives it.
bool DecodeJpegMono(std::span<const uint8_t> bytes, PixelImage& mono, uint32_t& source_bpp,
                    std::string& error);

}  // namespace orvalo::imaging
