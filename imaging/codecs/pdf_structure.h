// A PDF's structure through qpdf, read strictly: no repair of a damaged
// cross-reference table, no encrypted files. The page reader uses it for each
// page's size and its scanned image's size; the /Rotate writer uses the same
// strict opening, so a file either reader would refuse is never rewritten.
#pragma once

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::imaging {

struct PdfPageFacts {
  double width_points = 0;   // the media box
  double height_points = 0;
  // The page's largest image, in its own pixels; 0 when it shows none.
  uint32_t image_width = 0;
  uint32_t image_height = 0;
};

// Opens `pdf` into `document`; false with a text for an encrypted, damaged or
// unreadable file. `document` must outlive nothing but the bytes.
bool OpenPdfStrictly(std::span<const uint8_t> pdf, QPDF& document, std::string& error);

// Every page's facts, in order; false with a text when the file is refused or
// a page has no usable media box.
bool ReadPdfPages(std::span<const uint8_t> pdf, std::vector<PdfPageFacts>& pages,
                  std::string& error);

// Dots per inch at which the page's image shows its own pixels; `fallback`
// when the page has no image.
double ScanResolution(const PdfPageFacts& page, double fallback);

}  // namespace orvalo::imaging
