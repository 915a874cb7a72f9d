// A document window. Its caption is the document's title, followed by ":n"
// when the document has several windows; its system menu's items explain
// themselves in the status bar like every other command.
#include "child_frame.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "resources/icons.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "tavik_doc.h"
#include "tavik_view.h"

namespace orvalo::viewer {
namespace {

// The narrowest window shows this many characters of its title, then an ellipsis.
constexpr int kMinimumTitleCharacters = 3;
// What styles keep clear between an elided title and its label's edge.
constexpr int kElisionMarginCharacters = 2;
// A caption wide enough to measure its buttons against.
constexpr int kMeasuringWidth = 1000;

}  // namespace

CChildFrame::CChildFrame(CTavikView* view) : m_pView(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() | Qt::WindowTitleHint);
  setWindowIcon(LoadIcon(IDR_TAVIKTYPE));
  setWidget(view);
  SetSystemMenuPrompts();
}

// A window that received its image while hidden is fitted once it shows,
// within the width its caption needs.
void CChildFrame::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  SetMinimumTrackWidth();
  m_pView->OnFrameShown();
}

// The caption's buttons and icon are what a wide caption holds besides its
// title; the title gets room for its first few characters.
void CChildFrame::SetMinimumTrackWidth() {
  QStyleOptionTitleBar option;
  option.initFrom(this);
  option.rect = QRect(0, 0, kMeasuringWidth, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  option.titleBarFlags = windowFlags();
  option.titleBarState = windowState();
  option.subControls = QStyle::SC_All;
  const QRect label =
      style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, this);
  // Styles draw the title in bold and elide it short of the label's edge
  // (Fusion by 14 pixels), so the room is measured in bold with a margin.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics title(font);
  const int room = title.averageCharWidth() * (kMinimumTitleCharacters + kElisionMarginCharacters) +
                   title.horizontalAdvance(QChar(0x2026));
  setMinimumWidth(kMeasuringWidth - label.width() + room);
}

void CChildFrame::SetWindowNumber(int number) {
  m_nWindow = number;
  OnUpdateFrameTitle();
}

void CChildFrame::OnUpdateFrameTitle() {
  QString title = m_pView->GetDocument()->GetTitle();
  if (m_nWindow > 0) {
    title += QStringLiteral(":%1").arg(m_nWindow);
  }
  setWindowTitle(title);
}

void CChildFrame::SetSystemMenuPrompts() {
  struct SystemItem {
    const char* text;  // as Qt labels the item
    int prompt;
  };
  static constexpr SystemItem kItems[] = {
      {"&Restore", AFX_IDS_SCRESTORE},   {"&Move", AFX_IDS_SCMOVE},
      {"&Size", AFX_IDS_SCSIZE},         {"Mi&nimize", AFX_IDS_SCMINIMIZE},
      {"Ma&ximize", AFX_IDS_SCMAXIMIZE}, {"&Close", AFX_IDS_SCCLOSE},
  };
  QMenu* menu = systemMenu();
  if (!menu) {
    return;
  }
  for (QAction* action : menu->actions()) {
    for (const SystemItem& item : kItems) {
      if (action->text() == QLatin1String(item.text)) {
        action->setStatusTip(LoadResString(item.prompt));
      }
    }
  }
}

}  // namespace orvalo::viewer
