// The hourglass while the viewer works synchronously: shown for the lifetime
// of the object, restored on every way out of the scope.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace orvalo::viewer {

class CWaitCursor {
 public:
  CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace orvalo::viewer
