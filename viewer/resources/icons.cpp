// Icons are PNG files drawn by make_images.py; each comes in two sizes.
#include "resources/icons.h"

#include "resources/resource.h"

namespace orvalo::viewer {

QIcon LoadIcon(int id) {
  const QString name = id == IDR_MAINFRAME ? QStringLiteral("mainframe") : QStringLiteral("document");
  QIcon icon;
  for (int size : {16, 32}) {
    icon.addFile(QStringLiteral(":/icons/%1_%2.png").arg(name).arg(size), QSize(size, size));
  }
  return icon;
}

QPixmap LoadToolBarBitmap() {
  return QPixmap(QStringLiteral(":/icons/toolbar.png"));
}

}  // namespace orvalo::viewer
