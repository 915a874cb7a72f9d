// Reading an image by format code: the given format first, then every format
// whose signature the contents carry. The first failure's text is the one
// kept, because it is the one about the format the caller asked for.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::imaging {

inline constexpr const char* kUnknownFormatText = "Decode: Unknown or wrong format";

bool DecodeImage(std::span<const uint8_t> bytes, uint32_t format, uint32_t page,
                 PixelImage& image, std::string& error);

}  // namespace orvalo::imaging
