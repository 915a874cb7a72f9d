// librsvg draws the converted EMF onto a white cairo surface, whose pixels
// (one native 32-bit word each: unused, red, green, blue from the top byte
// down) are copied into the kit's 24-bit rows. The SVG comes from
// libemf2svg and names no outside file, so no base location is given and
// librsvg loads nothing beyond the text.
#include "formats/metafile/svg_rasterizer.h"

#include <librsvg/rsvg.h>

#include <cstring>
#include <memory>

namespace orvalo::imaging {

namespace {

struct HandleRelease {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

std::string TakeMessage(GError* failure, const char* fallback) {
  std::string text = failure != nullptr ? failure->message : fallback;
  if (failure != nullptr) g_error_free(failure);
  return text;
}

void CopyRows(cairo_surface_t* surface, uint32_t width, uint32_t height, PixelImage& image) {
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = data + static_cast<size_t>(y) * stride;
    uint8_t* out = image.Row(y);
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, in + 4 * x, sizeof pixel);
      out[x * 3] = static_cast<uint8_t>(pixel);
      out[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
      out[x * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
    }
  }
}

}  // namespace

bool RasterizeSvg(std::string_view svg, uint32_t width, uint32_t height, PixelImage& image,
                  std::string& error) {
  GError* failure = nullptr;
  const std::unique_ptr<RsvgHandle, HandleRelease> handle(rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure));
  if (!handle) {
    error = "Metafile: the converted EMF is not valid SVG (" + TakeMessage(failure, "no reason") + ")";
    return false;
  }
  if (!AllocatePixels(image, width, height, 24, error)) return false;
  const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)));
  const std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    error = "Metafile: out of memory";
    return false;
  }
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  cairo_paint(context.get());
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &failure)) {
    error = "Metafile: cannot draw the converted EMF (" + TakeMessage(failure, "no reason") + ")";
    return false;
  }
  CopyRows(surface.get(), width, height, image);
  return true;
}

}  // namespace orvalo::imaging
