// What a file says about its pixels beyond the pixels themselves, captured at
// read time so that a page written back (turned or converted) keeps it where
// the target format can carry it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalo::imaging {

struct ImageMetadata {
  std::vector<uint8_t> icc_profile;  // embedded colour profile, bytes as stored
  std::string page_name;             // TIFF PageName
  uint16_t tiff_compression = 0;     // TIFF Compression as read; 0: not from a TIFF
  uint16_t tiff_photometric = 0;     // TIFF PhotometricInterpretation as read
  uint16_t resolution_unit = 0;      // TIFF units: 2 inch, 3 centimetre; 0 none given
  // The file's orientation tag (TIFF Orientation, EXIF orientation), 1 to 8.
  // The reader has already applied it: the pixels are the page as displayed.
  uint16_t orientation = 1;
  bool lossy = false;                // the pixels came out of a lossy encoding
};

}  // namespace orvalo::imaging
