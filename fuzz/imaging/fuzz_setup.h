// What every imaging fuzz target does once: a size limit small enough that a
// header claiming a huge picture is refused quickly instead of allocating
// gigabytes under the sanitizers, and an SVG renderer stand-in so that an
// enhanced metafile goes all the way through its conversion to SVG.
#pragma once

#include "core/limits.h"
#include "formats/metafile/svg_rasterizer.h"

namespace orvalo::imaging::fuzzing {

inline constexpr uint64_t kFuzzMaxPixels = uint64_t{1} << 20;

inline bool RefuseSvg(std::string_view, uint32_t, uint32_t, PixelImage&, std::string& error) {
  error = "no SVG renderer while fuzzing";
  return false;
}

inline void SetUpOnce() {
  static const bool done = [] {
    SetMaxImagePixels(kFuzzMaxPixels);
    SetSvgRasterizer(RefuseSvg);
    return true;
  }();
  (void)done;
}

}  // namespace orvalo::imaging::fuzzing
