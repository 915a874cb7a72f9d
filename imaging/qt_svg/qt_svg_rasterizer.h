// The Qt SVG renderer for the kit's enhanced-metafile reader. A program with
// a QGuiApplication (the viewer) calls InstallQtSvgRasterizer once at start.
#pragma once

namespace orvalo::imaging {

void InstallQtSvgRasterizer();

}  // namespace orvalo::imaging
