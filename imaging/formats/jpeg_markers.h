// Reading and mending the segments in front of a JPEG's image data without
// decoding it: the EXIF orientation, the estimated quality of its
// quantisation, and the application segments a re-encoded file must keep.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvalo::imaging {

// The EXIF orientation (1 to 8) of a JPEG file; 1 when it has none or it is
// unreadable.
uint16_t JpegExifOrientation(std::span<const uint8_t> jpeg);
// Sets the EXIF orientation in the file's bytes to 1 where it has one.
void ResetJpegExifOrientation(std::span<uint8_t> jpeg);

// The quality (1 to 100) whose standard luminance table is nearest the
// file's first quantisation table; 0 when the file has none.
int EstimateJpegQuality(std::span<const uint8_t> jpeg);

// `encoded` (a fresh file) with its header segments replaced by those of
// `original`: JFIF (densities swapped when `transposed`), EXIF, ICC profile,
// comments. Empty when either file's header is unreadable.
std::vector<uint8_t> CarryJpegHeader(std::span<const uint8_t> original,
                                     std::span<const uint8_t> encoded, bool transposed);

}  // namespace orvalo::imaging
