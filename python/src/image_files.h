// Files through the imaging kit, in the array forms the package trades: a
// page read from any format the kit reads, and pages written by its writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_packing.h"

namespace orvalo::python {

// A page as arrays hold it: rows top to bottom without gaps.
struct ArrayPage {
  uint32_t width = 0;
  uint32_t height = 0;
  PixelKind kind = PixelKind::kInkMask;
  std::vector<uint8_t> bytes;  // height * width * BytesPerPixel(kind)
  int32_t xdpi = 0;            // 0: the file gave none
  int32_t ydpi = 0;
};

// Page `page` (0 first) of the file, its format named by the extension or
// recognised from the contents. A 1-bit page becomes an ink mask (ink as the
// engine reads the palette), a grey page grey levels, any other palette page
// and 24-bit pages RGB, 32-bit pages RGBA. `page_count` is the file's.
bool ReadPage(const std::string& path, uint32_t page, ArrayPage& image, uint32_t& page_count,
              std::string& error);

// Writes the pages under `path`, its format chosen by the extension: one page
// by the kit's Save, several as one TIFF file. An ink mask is written as a
// 1-bit page. The file is replaced only when complete.
bool WritePages(const std::string& path, const std::vector<PixelView>& pages, int32_t xdpi,
                int32_t ydpi, std::string& error);

}  // namespace orvalo::python
