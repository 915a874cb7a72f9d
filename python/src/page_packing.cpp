// The reduction reads the caller's rows once and writes whole bytes of eight
// pixels; paper is a set bit, so bytes past the width stay 0 as in the kit's
// own 1-bit pages, and the engine sees the padding the tool's pages carry.
#include "page_packing.h"

#include "operations/operations.h"

namespace orvalo::python {
namespace {

bool IsInk(const uint8_t* pixel, PixelKind kind) {
  switch (kind) {
    case PixelKind::kInkMask:
      return pixel[0] != 0;
    case PixelKind::kGrey:
      return imaging::NearerBlack(pixel[0], pixel[0], pixel[0]);
    case PixelKind::kRgb:
    case PixelKind::kRgba:
      return imaging::NearerBlack(pixel[0], pixel[1], pixel[2]);
  }
  return false;
}

void PackRow(const uint8_t* in, uint32_t width, PixelKind kind, uint8_t* out) {
  const uint32_t step = BytesPerPixel(kind);
  for (uint32_t x0 = 0; x0 < width; x0 += 8) {
    const uint32_t end = width - x0 < 8 ? width - x0 : 8;
    uint8_t paper = 0;
    for (uint32_t k = 0; k < end; ++k) {
      if (!IsInk(in + size_t{x0 + k} * step, kind)) paper |= static_cast<uint8_t>(0x80 >> k);
    }
    out[x0 / 8] = paper;
  }
}

}  // namespace

uint32_t BytesPerPixel(PixelKind kind) {
  switch (kind) {
    case PixelKind::kInkMask:
    case PixelKind::kGrey:
      return 1;
    case PixelKind::kRgb:
      return 3;
    case PixelKind::kRgba:
      return 4;
  }
  return 1;
}

bool PackPage(const PixelView& view, imaging::PixelImage& mono, std::string& error) {
  if (view.width == 0 || view.height == 0) {
    error = "the page is empty (" + std::to_string(view.width) + " x " +
            std::to_string(view.height) + " pixels)";
    return false;
  }
  if (!imaging::AllocatePixels(mono, view.width, view.height, 1, error)) return false;
  mono.palette = imaging::GreyPalette(2);
  for (uint32_t y = 0; y < view.height; ++y) {
    PackRow(view.data + y * view.row_bytes, view.width, view.kind, mono.Row(y));
  }
  return true;
}

}  // namespace orvalo::python
