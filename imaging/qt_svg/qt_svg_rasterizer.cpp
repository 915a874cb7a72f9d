// Draws SVG text with QtSvg into a white QImage and copies it into the kit's
// 24-bit layout. Text needs fonts, and Qt has fonts only under a
// QGuiApplication, so without one the renderer refuses instead of aborting.
#include "qt_svg/qt_svg_rasterizer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "formats/metafile/svg_rasterizer.h"

namespace orvalo::imaging {

namespace {

bool RasterizeWithQt(std::string_view svg, uint32_t width, uint32_t height, PixelImage& image,
                     std::string& error) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    error = "Metafile: drawing an enhanced metafile needs a running Qt application";
    return false;
  }
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) {
    error = "Metafile: the converted EMF is not valid SVG";
    return false;
  }
  if (!AllocatePixels(image, width, height, 24, error)) return false;
  QImage canvas(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
  if (canvas.isNull()) {
    error = "Metafile: out of memory";
    return false;
  }
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  renderer.render(&painter, QRectF(0, 0, width, height));
  painter.end();
  for (uint32_t y = 0; y < height; ++y) {
    const uchar* in = canvas.constScanLine(static_cast<int>(y));
    uint8_t* out = image.Row(y);
    for (uint32_t x = 0; x < width; ++x) {
      out[x * 3] = in[x * 3 + 2];
      out[x * 3 + 1] = in[x * 3 + 1];
      out[x * 3 + 2] = in[x * 3];
    }
  }
  return true;
}

}  // namespace

void InstallQtSvgRasterizer() { SetSvgRasterizer(RasterizeWithQt); }

}  // namespace orvalo::imaging
