// Qt's menus neither highlight a disabled item nor show its prompt, and clear
// the prompt of the item left behind; the disabled item's prompt is therefore
// put up after the menu has done its own work for the move.
#include "command_menu.h"

#include <QAction>
#include <QMouseEvent>

namespace orvalo::viewer {

CCommandMenu::CCommandMenu(const QString& title, QWidget* frame) : QMenu(title, frame) {}

void CCommandMenu::mouseMoveEvent(QMouseEvent* event) {
  QMenu::mouseMoveEvent(event);
  QAction* action = actionAt(event->position().toPoint());
  if (action && !action->isEnabled() && !action->isSeparator() && action->menu() == nullptr) {
    action->showStatusText(parentWidget());
  }
}

}  // namespace orvalo::viewer
