// The headers of Windows metafiles (WMF, optionally behind a placeable
// header) and enhanced metafiles (EMF), checked against the file's real size
// before any renderer sees the file: the renderers trust these fields and
// allocate by them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::imaging {

struct MetafileSize {
  uint32_t width = 0;   // pixels to render
  uint32_t height = 0;
};

// Metafiles are drawings: one whose own size is within the kit's limit is
// drawn at that size, or smaller when that would pass this many pixels,
// keeping the aspect.
// About 1450 x 1450: an A4 page at 96 dpi is under 900,000 pixels, and libwmf
// takes seconds for a few million.
inline constexpr uint64_t kLargestRenderPixels = uint64_t{1} << 21;

// The factor (at most 1) that brings width x height within the render limit.
double RenderScale(uint64_t width, uint64_t height);

// The picture frame a placeable WMF states in its own units; `placeable` is
// false for a plain WMF or a frame without area.
struct WmfFrame {
  bool placeable = false;
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

WmfFrame ReadWmfFrame(std::span<const uint8_t> bytes);

bool LooksLikeWmf(std::span<const uint8_t> bytes);
bool LooksLikeEmf(std::span<const uint8_t> bytes);

// Checks the header fields; false with a text when one lies.
bool CheckWmfHeader(std::span<const uint8_t> bytes, std::string& error);
// Checks the header and gives the picture's size from its inclusive bounds.
bool ReadEmfHeader(std::span<const uint8_t> bytes, MetafileSize& size, std::string& error);
// An empty description keeps no offset: libemf2svg reads a description of no
// stated length up to a terminator, which need not be in the file.
void ClearEmptyEmfDescription(std::span<uint8_t> bytes);

// Renders a checked WMF into a 24-bit image (wmf_renderer.cpp, which alone
// sees libwmf's headers).
bool RenderWmf(std::span<const uint8_t> bytes, PixelImage& image, std::string& error);

}  // namespace orvalo::imaging
