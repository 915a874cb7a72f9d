// A PDF's structure through qpdf, read strictly: no repair of a damaged
// cross-reference table, no encrypted files. The page reader uses it for each
// page's size and its scanned image's size; the /Rotate writer uses the same
// strict opening, so a file the reader would refuse is never rewritten.
//
// This header and its source stay within C++17 and keep qpdf's headers to
// themselves: clang 14 cannot compile qpdf 11.3's headers as C++20, and the
// fuzz targets are built with clang.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Every page's facts, in order; false with a text when the file is encrypted,
// damaged or unreadable, or a page has no usable media box.
bool ReadPdfPages(const uint8_t* pdf, size_t size, std::vector<PdfPageFacts>& pages,
                  std::string& error);

// Dots per inch at which the page's image shows its own pixels; `fallback`
// when the page has no image.
double ScanResolution(const PdfPageFacts& page, double fallback);

// The file again with each page's /Rotate (inherited or its own) increased by
// 90 degrees per clockwise quarter turn, modulo 360; streams copied as they
// are. False with a text, and `out` empty, when the file is refused or the
// count of turns is not the count of pages.
bool RewritePdfRotations(const uint8_t* pdf, size_t size, const int* turns_clockwise,
                         size_t turn_count, std::vector<uint8_t>& out, std::string& error);

}  // namespace orvalo::imaging
