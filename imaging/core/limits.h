// The one size limit every reader and writer obeys, so that no file, however
// it lies, can make the kit allocate without bound. The pixel limit caps
// width x height; the byte limit caps any single buffer and the size of a
// file read into memory, and is four bytes per allowed pixel (the widest
// layout). Both are checked before anything is allocated.
#pragma once

#include <cstdint>
#include <string>

namespace orvalo::imaging {

inline constexpr uint64_t kDefaultMaxPixels = uint64_t{1} << 28;

uint64_t MaxImagePixels();
uint64_t MaxAllocationBytes();
// Sets the pixel limit for the whole process (fuzzers lower it); 0 restores
// the default.
void SetMaxImagePixels(uint64_t pixels);

// False, with a text naming the values, when the size is zero or over the
// pixel limit.
bool CheckImageSize(uint64_t width, uint64_t height, std::string& error);
// False, with a text naming the value, when `bytes` is over the byte limit.
bool CheckAllocation(uint64_t bytes, std::string& error);

}  // namespace orvalo::imaging
