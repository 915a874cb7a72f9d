// The bridge from the imaging kit's pixels to Qt's drawing: an image the
// painter draws without converting it again on every paint.
#pragma once

#include <QImage>

#include "cx_image.h"

namespace orvalo::viewer {

// A 1-bit image stays 1 bit (QImage::Format_Mono with the image's two
// colours); any other becomes 32-bit RGB, premultiplied ARGB when it has
// transparency. A null image for an empty one. The result owns its pixels.
QImage ToDisplayImage(const CxImage& image);

}  // namespace orvalo::viewer
