// What the kit reads from JPEG 2000 structures itself: the size fields that
// OpenJPEG allocates by, checked before OpenJPEG sees them, and the
// resolution boxes of a JP2 file, which OpenJPEG does not report.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvalo::imaging {

// Sets the dots per inch from the capture resolution box (or, without one,
// the display box) inside the header box; leaves them as they are when the
// file has neither.
void ReadJp2Resolution(std::span<const uint8_t> bytes, int32_t& xdpi, int32_t& ydpi);

// Checks the code stream's size segment (inside the contiguous code stream
// box of a JP2 file): picture within the size limit, 1 to 4 components, a
// sane number of tiles. False with a text otherwise.
bool CheckJpeg2000Size(std::span<const uint8_t> bytes, bool jp2, std::string& error);

}  // namespace orvalo::imaging
