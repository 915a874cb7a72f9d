// libtiff over bytes in memory instead of a file, with its messages caught
// per handle: the first error is kept for the user, warnings are dropped, and
// no single allocation inside libtiff may pass the kit's size limit.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::imaging {

struct TiffMemoryFile {
  std::span<const uint8_t> input;    // when reading
  std::vector<uint8_t>* output = nullptr;  // when writing
  uint64_t position = 0;
  char first_error[256] = {};
};

// Opens for reading ("r") over file.input or for writing ("w") into
// file.output; null on failure, with the reason in file.first_error.
TIFF* OpenTiffInMemory(TiffMemoryFile& file, const char* mode);

}  // namespace orvalo::imaging
