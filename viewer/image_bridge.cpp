// The kit keeps rows top to bottom, padded to 32 bits, in layouts Qt can wrap
// as they are; the wrapper is converted (or deep-copied) once, so the
// document's picture owns its pixels and painting never converts formats.
#include "image_bridge.h"

#include <QColor>
#include <QList>

namespace orvalo::viewer {
namespace {

QImage::Format WrappingFormat(CxImage::PixelLayout layout) {
  switch (layout) {
    case CxImage::PixelLayout::kMono:
      return QImage::Format_Mono;
    case CxImage::PixelLayout::kIndexed8:
      return QImage::Format_Indexed8;
    case CxImage::PixelLayout::kBgr24:
      return QImage::Format_BGR888;
    case CxImage::PixelLayout::kBgra32:
      return QImage::Format_ARGB32;  // blue, green, red, alpha bytes on a little-endian machine
    case CxImage::PixelLayout::kNone:
      break;
  }
  return QImage::Format_Invalid;
}

QList<QRgb> ColourTable(const CxImage& image) {
  QList<QRgb> table;
  for (const CxImage::ImageColour& colour : image.GetPalette()) {
    table.append(qRgb(colour.red, colour.green, colour.blue));
  }
  const int32_t transparent = image.GetTransIndex();
  if (transparent >= 0 && transparent < table.size()) {
    table[transparent] &= RGB_MASK;  // alpha 0
  }
  return table;
}

}  // namespace

QImage ToDisplayImage(const CxImage& image) {
  const QImage::Format format = WrappingFormat(image.GetPixelLayout());
  if (!image.IsValid() || format == QImage::Format_Invalid) {
    return {};
  }
  QImage wrapped(image.GetPixels(), static_cast<int>(image.GetWidth()),
                 static_cast<int>(image.GetHeight()), static_cast<qsizetype>(image.GetStride()),
                 format);
  if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
    wrapped.setColorTable(ColourTable(image));
  }
  const bool transparent = image.GetTransIndex() >= 0 || image.HasAlpha();
  if (format == QImage::Format_Mono && !transparent) {
    return wrapped.copy();
  }
  return wrapped.convertToFormat(transparent ? QImage::Format_ARGB32_Premultiplied
                                             : QImage::Format_RGB32);
}

}  // namespace orvalo::viewer
