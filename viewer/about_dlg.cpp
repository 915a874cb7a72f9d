// The About box: icon, product line, rights notice and the default OK
// button. Dialog units are a quarter of the font's average character width
// across and an eighth of its height down, which is how the positions below
// were drawn.
#include "about_dlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "resources/icons.h"
#include "resources/resource.h"

namespace orvalo::viewer {
namespace {

constexpr int kDialogWidth = 243;  // dialog units
constexpr int kDialogHeight = 62;
constexpr int kIconPixels = 32;

class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& metrics)
      : m_baseX((metrics.horizontalAdvance(QStringLiteral(
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2),
        m_baseY(metrics.height()) {}

  QRect Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(width), Y(height)};
  }
  int X(int units) const { return units * m_baseX / 4; }
  int Y(int units) const { return units * m_baseY / 8; }

 private:
  int m_baseX;
  int m_baseY;
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About "));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  const DialogUnits units(fontMetrics());
  setFixedSize(units.X(kDialogWidth), units.Y(kDialogHeight));

  auto* icon = new QLabel(this);
  icon->setPixmap(LoadIcon(IDR_MAINFRAME).pixmap(kIconPixels, kIconPixels));
  icon->setGeometry(units.Rect(11, 17, 20, 20));

  auto* product = new QLabel(QStringLiteral("Orvalo Demo Version 1.0"), this);
  product->setGeometry(units.Rect(40, 10, 119, 8));

  auto* rights = new QLabel(QStringLiteral("Copyright (C) 2003-2004 Marnet"), this);
  rights->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  rights->setWordWrap(true);
  rights->setGeometry(units.Rect(40, 26, 146, 29));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  ok->setGeometry(units.Rect(186, 7, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvalo::viewer
