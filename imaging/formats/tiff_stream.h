// libtiff over bytes in memory or an open file descriptor instead of a named
// file, with its messages caught per handle: the first error is kept for the
// user, warnings are dropped, and no single allocation inside libtiff may pass
// the kit's size limit.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::imaging {

struct TiffStream {
  std::span<const uint8_t> input;    // when reading
  std::vector<uint8_t>* output = nullptr;  // when writing to memory
  int descriptor = -1;  // when writing to a file open for reading and writing
  uint64_t position = 0;
  char first_error[256] = {};
};

// Opens for reading ("r") over file.input or for writing ("w") into
// file.output or file.descriptor (which stays the caller's); null on failure,
// with the reason in file.first_error.
TIFF* OpenTiffStream(TiffStream& file, const char* mode);

}  // namespace orvalo::imaging
