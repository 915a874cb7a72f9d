// A TIFF file kept open between pages, so that reading every page of a long
// file costs time in proportion to its pages: each directory's offset is kept
// once the chain has been walked to it, and a page is found from the nearest
// directory already known instead of from the first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_image.h"
#include "formats/tiff_stream.h"

namespace orvalo::imaging {

class TiffPageReader {
 public:
  TiffPageReader() = default;
  ~TiffPageReader();
  TiffPageReader(const TiffPageReader&) = delete;
  TiffPageReader& operator=(const TiffPageReader&) = delete;

  // The bytes must outlive the reader. False with a text for a file libtiff
  // cannot open.
  bool Open(std::span<const uint8_t> bytes, std::string& error);
  // Page `page` (0 first), as DecodeTiff reads it.
  bool Read(uint32_t page, PixelImage& image, std::string& error);

 private:
  TiffStream file_;
  TIFF* tiff_ = nullptr;
  uint32_t pages_ = 0;
  uint32_t current_ = 0;           // the page libtiff has current
  std::vector<uint64_t> offsets_;  // of pages 0 .. offsets_.size() - 1
};

}  // namespace orvalo::imaging
