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

bool LooksLikeWmf(std::span<const uint8_t> bytes);
bool LooksLikeEmf(std::span<const uint8_t> bytes);

// Checks the header fields; false with a text when one lies.
bool CheckWmfHeader(std::span<const uint8_t> bytes, std::string& error);
// Checks the header and gives the picture's size from its inclusive bounds.
bool ReadEmfHeader(std::span<const uint8_t> bytes, MetafileSize& size, std::string& error);

// Renders a checked WMF into a 24-bit image (wmf_renderer.cpp, which alone
// sees libwmf's headers).
bool RenderWmf(std::span<const uint8_t> bytes, PixelImage& image, std::string& error);

}  // namespace orvalo::imaging
