// CChildFrame: a document window inside the main window's workspace, with a
// caption, the document icon and a sunken client edge around its one view.
// It closes (and goes) like any window; its view then leaves the document.
// It never gets narrower than its caption's buttons, icon and the start of
// its title.
#pragma once

#include <QMdiSubWindow>

namespace orvalo::viewer {

class CTavikView;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit CChildFrame(CTavikView* view);

  CTavikView* GetActiveView() const { return m_pView; }
  // The window's number among the windows of its document (0 when alone);
  // the caption shows it after a colon.
  void SetWindowNumber(int number);
  void OnUpdateFrameTitle();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetSystemMenuPrompts();
  void SetMinimumTrackWidth();

  CTavikView* m_pView;
  int m_nWindow = 0;
};

}  // namespace orvalo::viewer
