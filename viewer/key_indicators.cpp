// Lock-key panes. The panes are read again
// when a lock key goes up or down in the viewer and when the viewer becomes
// active, which covers a lock toggled in another program.
#include "key_indicators.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "resources/resource.h"
#include "resources/strings.h"


namespace orvalo::viewer {
namespace {

struct Indicator {
  int id;
  const char* lock;
};

constexpr Indicator kIndicators[3] = {
    {ID_INDICATOR_CAPS, "Caps Lock"},
    {ID_INDICATOR_NUM, "Num Lock"},
    {ID_INDICATOR_SCRL, "Scroll Lock"},
};

}  // namespace

KeyIndicators::KeyIndicators(QStatusBar* statusBar) : QObject(statusBar) {
  for (int i = 0; i < 3; ++i) {
    auto* pane = new QLabel(statusBar);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    const QString text = LoadResString(kIndicators[i].id);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 2 * pane->frameWidth() + 6);
    statusBar->addPermanentWidget(pane);
    m_panes[i] = pane;
  }
  qApp->installEventFilter(this);
  Refresh();
}

void KeyIndicators::Refresh() {
  for (int i = 0; i < 3; ++i) {
    m_panes[i]->setText(IsLockOn(kIndicators[i].lock) ? LoadResString(kIndicators[i].id)
                                                      : QString());
  }
}

bool KeyIndicators::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ApplicationActivate) {
    Refresh();
  } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) {
      Refresh();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace orvalo::viewer
