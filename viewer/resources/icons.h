// The viewer's icons and toolbar bitmap, compiled in from the resource file.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace orvalo::viewer {

// Icon IDR_MAINFRAME (128, the main window) or IDR_TAVIKTYPE (129, document
// windows), in its 16 and 32 pixel sizes.
QIcon LoadIcon(int id);

// Toolbar bitmap 128: the button images side by side.
QPixmap LoadToolBarBitmap();

}  // namespace orvalo::viewer
