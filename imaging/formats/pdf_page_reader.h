// A PDF opened once for all its pages: the page facts are read and the
// document parsed once, so that reading every page of a long file costs time
// in proportion to its pages, not to their square.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_image.h"
#include "formats/pdf_structure.h"

namespace poppler {
class document;
}

namespace orvalo::imaging {

class PdfPageReader {
 public:
  PdfPageReader();
  ~PdfPageReader();
  PdfPageReader(const PdfPageReader&) = delete;
  PdfPageReader& operator=(const PdfPageReader&) = delete;

  // The bytes must outlive the reader. False with a text for a file that is
  // not a readable, unencrypted PDF.
  bool Open(std::span<const uint8_t> bytes, std::string& error);
  // Page `page` (0 first), as DecodePdf renders it.
  bool Read(uint32_t page, PixelImage& image, std::string& error) const;

 private:
  std::vector<PdfPageFacts> pages_;
  std::unique_ptr<poppler::document> document_;
};

}  // namespace orvalo::imaging
