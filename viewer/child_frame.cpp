// A document window. Its caption is the document's title, followed by ":n"
// when the document has several windows; its system menu's items explain
// themselves in the status bar like every other command.
#include "child_frame.h"

#include <QAction>
#include <QMenu>

#include "resources/icons.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "tavik_doc.h"
#include "tavik_view.h"

namespace orvalo::viewer {

CChildFrame::CChildFrame(CTavikView* view) : m_pView(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() | Qt::WindowTitleHint);
  setWindowIcon(LoadIcon(IDR_TAVIKTYPE));
  setWidget(view);
  SetSystemMenuPrompts();
}

// A window that received its image while hidden is fitted once it shows.
void CChildFrame::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  m_pView->OnFrameShown();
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
