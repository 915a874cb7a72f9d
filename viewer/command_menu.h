// CCommandMenu: a drop-down menu of commands whose disabled items explain
// themselves in the status bar too, as enabled ones do: a user pointing at
// a grayed item learns what it would do.
#pragma once

#include <QMenu>

namespace orvalo::viewer {

class CCommandMenu : public QMenu {
  Q_OBJECT

 public:
  // The frame's status bar shows the prompts.
  CCommandMenu(const QString& title, QWidget* frame);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace orvalo::viewer
