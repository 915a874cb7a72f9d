// Enhanced metafiles are turned into SVG and the SVG into pixels. The kit has
// no SVG renderer of its own and no user-interface toolkit, so a program that
// wants EMF files installs one here (the viewer installs the Qt one from
// qt_svg/); without one, reading an EMF gives a clear error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/pixel_image.h"

namespace orvalo::imaging {

// Draws the SVG document scaled to width x height pixels over white into a
// 24-bit image. False with a text on failure.
using SvgRasterizer = bool (*)(std::string_view svg, uint32_t width, uint32_t height,
                               PixelImage& image, std::string& error);

// Sets the renderer for the whole process; null removes it.
void SetSvgRasterizer(SvgRasterizer rasterizer);
SvgRasterizer GetSvgRasterizer();

}  // namespace orvalo::imaging
