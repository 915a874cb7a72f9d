// Windows metafiles rendered by libwmf's gd device into a PNG, which the
// kit's PNG reader then decodes. libwmf's headers define many Win32 names as
// macros, so they are included here and nowhere else. The PNG goes to a
// memory stream rather than libwmf's own in-memory image, which leaks on
// every render. The header has been checked before libwmf sees the file.
#include <cstdio>
#include <cstdlib>

#include "core/limits.h"
#include "formats/format_codecs.h"
#include "formats/metafile/metafile_headers.h"

// Last: these headers define U8, U16 and other short names as macros.
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace orvalo::imaging {

namespace {

constexpr double kRenderDpi = 96;

struct WmfSession {
  wmfAPI* api = nullptr;
  ~WmfSession() {
    if (api != nullptr) wmf_api_destroy(api);
  }
};

struct MemoryStream {
  char* data = nullptr;
  size_t size = 0;
  FILE* file = nullptr;
  ~MemoryStream() {
    if (file != nullptr) std::fclose(file);
    std::free(data);
  }
};

bool Render(wmfAPI* api, const WmfFrame& frame, MemoryStream& png, std::string& error) {
  wmfD_Rect box{};
  unsigned int width = 0;
  unsigned int height = 0;
  const bool scanned = wmf_scan(api, 0, &box) == wmf_E_None;
  // The scan gives the box of what is drawn; a placeable file states the
  // picture's own frame, which keeps margins and positions as drawn.
  if (frame.placeable) {
    box.TL.x = frame.left;
    box.TL.y = frame.top;
    box.BR.x = frame.right;
    box.BR.y = frame.bottom;
  }
  double dpi = kRenderDpi;
  if (!scanned || wmf_display_size(api, &width, &height, dpi, dpi) != wmf_E_None) {
    error = "Metafile: libwmf cannot read the WMF records";
    return false;
  }
  if (!CheckImageSize(width, height, error)) return false;
  const double scale = RenderScale(width, height);
  if (scale < 1.0) {
    dpi *= scale;
    wmf_display_size(api, &width, &height, dpi, dpi);
  }
  if (!CheckImageSize(width, height, error)) return false;
  wmf_gd_t* device = WMF_GD_GetData(api);
  device->type = wmf_gd_png;
  device->flags |= WMF_GD_OUTPUT_FILE;
  device->file = png.file;
  device->width = width;
  device->height = height;
  device->bbox = box;
  if (wmf_play(api, 0, &box) != wmf_E_None) {
    error = "Metafile: libwmf cannot draw the WMF";
    return false;
  }
  return true;
}

}  // namespace

bool RenderWmf(std::span<const uint8_t> bytes, PixelImage& image, std::string& error) {
  WmfSession session;
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                              WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&session.api, flags, &options) != wmf_E_None) {
    error = "Metafile: libwmf cannot start (are its fonts installed?)";
    return false;
  }
  // libwmf only reads the buffer, but its interface is not const.
  auto* data = const_cast<unsigned char*>(bytes.data());
  if (wmf_mem_open(session.api, data, static_cast<long>(bytes.size())) != wmf_E_None) {
    error = "Metafile: libwmf cannot open the WMF";
    return false;
  }
  MemoryStream png;
  png.file = open_memstream(&png.data, &png.size);
  if (png.file == nullptr || !Render(session.api, ReadWmfFrame(bytes), png, error)) {
    if (error.empty()) error = "Metafile: out of memory";
    return false;
  }
  std::fclose(png.file);
  png.file = nullptr;
  const std::span<const uint8_t> encoded(reinterpret_cast<const uint8_t*>(png.data), png.size);
  if (!DecodePng(encoded, 0, image, error)) return false;
  image.xdpi = 0;
  image.ydpi = 0;
  return true;
}

}  // namespace orvalo::imaging
