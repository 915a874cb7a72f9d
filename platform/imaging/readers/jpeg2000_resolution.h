// The resolution boxes of a JP2 file, which OpenJPEG does not report.
#pragma once

#include <cstdint>
#include <span>

namespace orvalo::imaging {

// Sets the dots per inch from the capture resolution box (or, without one,
// the display box) inside the header box; leaves them as they are when the
// file has neither.
void ReadJp2Resolution(std::span<const uint8_t> bytes, int32_t& xdpi, int32_t& ydpi);

}  // namespace orvalo::imaging
