// Message boxes: the caption is the application title; a message has the
// warning sign and OK, a question the question mark, Yes and No (No the
// default, since a question asks before something is lost). A box sizes
// itself to its text alone, so a short text would cut the caption: the box
// is widened to the caption's width in a caption font (bold, as window
// managers draw titles) plus room for the caption's icon and buttons.
#include "message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <utility>

#include "resources/resource.h"
#include "resources/strings.h"

namespace orvalo::viewer {
namespace {

// A caption's icon, buttons, margins and a window manager's larger font
// take about this many text heights besides the caption's text.
constexpr int kCaptionControls = 8;

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

int CaptionWidth(const QWidget& box, const QString& caption) {
  QFont font = box.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(caption) + kCaptionControls * metrics.height();
}

}  // namespace

int AfxMessageBox(const QString& text, unsigned type) {
  const QString caption = LoadResString(IDS_APP_TITLE);
  if (Hook()) {
    return Hook()(caption, text, type);
  }
  const bool question = type == MB_YESNO;
  QMessageBox box(question ? QMessageBox::Question : QMessageBox::Warning, caption, text,
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  QApplication::activeWindow());
  if (question) {
    box.setDefaultButton(QMessageBox::No);
  }
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(CaptionWidth(box, caption), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  const int answer = box.exec();
  if (!question) {
    return IDOK;
  }
  return answer == QMessageBox::Yes ? IDYES : IDNO;
}

void SetMessageBoxHook(MessageBoxHook hook) {
  Hook() = std::move(hook);
}

}  // namespace orvalo::viewer
