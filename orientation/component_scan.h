// 8-connected ink components: bounding box and pixel count, in the order of
// each component's first pixel in a raster scan.
#pragma once

#include <cstdint>
#include <vector>

#include "page_reduction.h"

namespace orvalo::orientation {

struct Component {
  int32_t left, top, right, bottom;  // inclusive box
  int32_t pixels;
  int32_t width() const { return right - left + 1; }
  int32_t height() const { return bottom - top + 1; }
};

// Throws std::bad_alloc when memory runs short.
std::vector<Component> scan_components(const InkImage& image);

}  // namespace orvalo::orientation
