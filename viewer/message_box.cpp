// Message boxes: the caption is the application title, the icon the warning
// sign, the only button OK.
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

#include "resources/resource.h"
#include "resources/strings.h"

namespace orvalo::viewer {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

void AfxMessageBox(const QString& text) {
  const QString caption = LoadResString(IDS_APP_TITLE);
  if (Hook()) {
    Hook()(caption, text);
    return;
  }
  QMessageBox::warning(QApplication::activeWindow(), caption, text, QMessageBox::Ok);
}

void SetMessageBoxHook(MessageBoxHook hook) {
  Hook() = std::move(hook);
}

}  // namespace orvalo::viewer
