// Pages handed over from Python: a view of the caller's pixels, read in place,
// and their reduction to the kit's 1-bit form, the form in which the tool hands
// a page to the engine and to the orientation decision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::python {

// How the caller's bytes hold a pixel.
enum class PixelKind {
  kInkMask,  // one byte per pixel, nonzero is ink
  kGrey,     // one byte per pixel, a grey level
  kRgb,      // red, green, blue bytes
  kRgba,     // red, green, blue, alpha bytes; alpha is ignored, as the tool ignores it
};

// Rows top to bottom, each `row_bytes` apart.
struct PixelView {
  const uint8_t* data = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t row_bytes = 0;
  PixelKind kind = PixelKind::kInkMask;
};

// Bytes one pixel takes in a view of that kind.
uint32_t BytesPerPixel(PixelKind kind);

// The page at 1 bit per pixel, palette black then white (bit 0 is ink): grey
// and colour pixels take the nearer of black and white, as the kit reduces
// them. False, with the kit's text, when the page is empty or too large.
bool PackPage(const PixelView& view, imaging::PixelImage& mono, std::string& error);

}  // namespace orvalo::python
