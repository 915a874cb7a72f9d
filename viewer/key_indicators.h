// The status bar's lock-key panes "CAP", "NUM" and "SCRL": each shows its text
// while its lock is on and stays blank, at the same width, while it is off.
#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace orvalo::viewer {

class KeyIndicators : public QObject {
  Q_OBJECT

 public:
  // Adds the three panes to the right end of the status bar.
  explicit KeyIndicators(QStatusBar* statusBar);

  // Reads the lock keys again.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* m_panes[3];
};

// Whether the lock with that name ("Caps Lock", "Num Lock", "Scroll Lock") is
// on; false where the windowing system cannot say.
bool IsLockOn(const char* name);

}  // namespace orvalo::viewer
