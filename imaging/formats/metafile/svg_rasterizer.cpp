// The process-wide SVG renderer hook.
#include "formats/metafile/svg_rasterizer.h"

#include <atomic>

namespace orvalo::imaging {

namespace {

std::atomic<SvgRasterizer> g_rasterizer{nullptr};

}  // namespace

void SetSvgRasterizer(SvgRasterizer rasterizer) { g_rasterizer.store(rasterizer); }

SvgRasterizer GetSvgRasterizer() { return g_rasterizer.load(); }

}  // namespace orvalo::imaging
