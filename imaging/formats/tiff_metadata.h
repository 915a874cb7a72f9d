// The TIFF fields a page keeps when it is written back: compression (where it
// is a lossless one libtiff can write at the page's depth), resolution unit,
// page name and colour profile. Orientation is read here too; writers never
// write it, because a written page is always upright.
#pragma once

#include <tiffio.h>

#include "core/pixel_image.h"

namespace orvalo::imaging {

void ReadTiffMetadata(TIFF* tiff, ImageMetadata& metadata);
uint16_t ReadTiffOrientation(TIFF* tiff);

// The compression to write the page with: the one it was read with when that
// is lossless and fits its depth, else `fallback`.
uint16_t CompressionToWrite(const PixelImage& image, uint16_t fallback);
// Resolution (in the unit read), page name and colour profile.
void WriteTiffMetadata(TIFF* tiff, const PixelImage& image);

}  // namespace orvalo::imaging
