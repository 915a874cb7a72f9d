// Enhanced metafiles are turned into SVG and the SVG into pixels. The kit
// draws the SVG itself with librsvg, so every program that links the kit
// (the tool, the viewer, the Python package) reads EMF files the same way,
// with no user-interface toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/pixel_image.h"

namespace orvalo::imaging {

// Draws the SVG document scaled to width x height pixels over white into a
// 24-bit image. False with a text on failure.
bool RasterizeSvg(std::string_view svg, uint32_t width, uint32_t height, PixelImage& image,
                  std::string& error);

}  // namespace orvalo::imaging
