// The pixel operations behind CxImage that are not reading or writing a file:
// reduction to 1 bit, packed-bitmap exchange, and flattening transparency.
#pragma once

#include <cstdint>
#include <string>

#include "core/pixel_image.h"
#include "global_memory.h"

namespace orvalo::imaging {

// Whether a colour reduces to black (ink) rather than white: the rule of
// ReduceToMono, for callers that reduce pixels they hold themselves.
inline bool NearerBlack(uint32_t red, uint32_t green, uint32_t blue) {
  constexpr uint32_t kBlackSumLimit = 382;  // the largest r + g + b still as near black as white
  return red + green + blue <= kBlackSumLimit;
}

// A 1-bit copy of `source`, palette entry 0 black and entry 1 white; each
// pixel takes the nearer entry by squared RGB distance, black on a tie.
bool ReduceToMono(const PixelImage& source, PixelImage& mono, std::string& error);
// Rows 0 to rows - 1 of `band` (8, 24 or 32 bits) reduced by the same rule
// into rows first_row on of `mono`, a 1-bit image of the band's width.
void ReduceBandToMono(const PixelImage& band, uint32_t rows, PixelImage& mono,
                      uint32_t first_row);

// A new global memory block with the image as a packed bitmap; null when the
// image is empty or memory is short.
HGLOBAL PixelsToDibBlock(const PixelImage& image);
// The image held by a packed bitmap in a block; false for a null, empty or
// unusable block.
bool DibBlockToPixels(HGLOBAL block, PixelImage& image, std::string& error);

// Blends every pixel's alpha over `background`, paints the transparent palette
// entry in it, and drops the transparency: 32-bit images become 24-bit.
void FlattenTransparency(PixelImage& image, ImageColour background);

}  // namespace orvalo::imaging
