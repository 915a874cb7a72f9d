// The main window. Its actions come from the resource tables (one action per
// command number); the menu bar switches between menu 128 and menu 129 as
// document windows come and go; a command goes to the active document or view
// when one is open and handles it, else to the main window or the
// application. An action no one handles stays disabled.
#include "main_frame.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "child_frame.h"
#include "doc_template.h"
#include "key_indicators.h"
#include "open_dialog.h"
#include "resources/icons.h"
#include "resources/menus.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "tavik_view.h"

namespace orvalo::viewer {
namespace {

// Commands that no part of the viewer handles: always disabled.
constexpr int kUnhandledCommands[] = {ID_EDIT_UNDO, ID_EDIT_CUT,  ID_EDIT_COPY,
                                      ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE};
// Commands that need an active document window.
constexpr int kDocumentCommands[] = {ID_FILE_CLOSE,     ID_FILE_PRINT,       ID_WINDOW_NEW,
                                     ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE};
// A new main window takes this many quarters of the screen.
constexpr int kDefaultScreenShare = 3;
// The Window menu lists at most this many document windows.
constexpr int kWindowListSize = 9;

}  // namespace

CMainFrame::CMainFrame() : m_pMdiArea(new QMdiArea(this)), m_recentFiles(kRecentFileCount) {
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_pMdiArea);
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
  setWindowIcon(LoadIcon(IDR_MAINFRAME));

  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  readSettings();
  if (const QScreen* screen = this->screen()) {
    resize(screen->availableSize() * kDefaultScreenShare / 4);
  }
  ShowMenu(IDR_MAINFRAME);
  UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

CChildFrame* CMainFrame::MDIGetActive() const {
  return qobject_cast<CChildFrame*>(m_pMdiArea->currentSubWindow());
}

CTavikView* CMainFrame::GetActiveView() const {
  CChildFrame* frame = MDIGetActive();
  return frame ? frame->GetActiveView() : nullptr;
}

CTavikDoc* CMainFrame::GetActiveDocument() const {
  CTavikView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CMainFrame::AddChildFrame(CChildFrame* frame) {
  m_pMdiArea->addSubWindow(frame);
  connect(frame, &QObject::destroyed, this, &CMainFrame::UpdateCommandUI, Qt::QueuedConnection);
  // After the workspace has put its own words into the title.
  connect(frame, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::OnUpdateFrameTitle,
          Qt::QueuedConnection);
}

QAction* CMainFrame::MakeAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setStatusTip(CommandPrompt(id));
  if (const QString tip = CommandToolTip(id); !tip.isEmpty()) {
    action->setToolTip(tip);
  }
  m_actions.insert(id, action);
  return action;
}

void CMainFrame::createActions() {
  for (const MenuResource& menu : LoadMenu(IDR_TAVIKTYPE)) {
    for (int id : menu.items) {
      if (id != ID_SEPARATOR && id != ID_FILE_MRU_FILE1 && !m_actions.contains(id)) {
        MakeAction(id, CommandMenuText(id));
      }
    }
  }
  for (int id : {ID_FILE_NEW, ID_FILE_PRINT, ID_EDIT_UNDO, ID_EDIT_CUT, ID_NEXT_PANE,
                 ID_PREV_PANE}) {
    MakeAction(id, CommandMenuText(id));
  }
  for (const AcceleratorResource& accelerator : LoadAccelerators()) {
    QAction* action = m_actions.value(accelerator.id);
    QList<QKeySequence> keys = action->shortcuts();
    keys.append(QKeySequence(accelerator.keys));
    action->setShortcuts(keys);
    addAction(action);  // keys work whichever menu is shown
  }
  m_pRecentPlaceholder = new QAction(CommandMenuText(ID_FILE_MRU_FILE1), this);
  m_pRecentPlaceholder->setEnabled(false);
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = MakeAction(ID_FILE_MRU_FILE1 + i, QString());
    connect(action, &QAction::triggered, this,
            [i] { CTavikApp::Get()->OnOpenRecentFile(i); });
    m_recentActions.append(action);
  }
  for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
    m_actions.value(id)->setCheckable(true);
  }
  ConnectCommands();
}

void CMainFrame::ConnectDocumentCommand(int id, void (CTavikDoc::*handler)()) {
  connect(m_actions.value(id), &QAction::triggered, this, [this, handler] {
    if (CTavikDoc* document = GetActiveDocument()) {
      (document->*handler)();
    }
  });
}

void CMainFrame::ConnectCommands() {
  CTavikApp* app = CTavikApp::Get();
  connect(m_actions.value(ID_FILE_NEW), &QAction::triggered, app, &CTavikApp::OnFileNew);
  connect(m_actions.value(ID_FILE_OPEN), &QAction::triggered, this, &CMainFrame::OnFileOpen);
  ConnectDocumentCommand(ID_FILE_CLOSE, &CTavikDoc::OnFileClose);
  ConnectDocumentCommand(ID_FILE_SAVE, &CTavikDoc::OnFileSave);
  ConnectDocumentCommand(ID_FILE_SAVE_AS, &CTavikDoc::OnFileSaveAs);
  ConnectDocumentCommand(ID_COLOR_DECREASE_DEPTH, &CTavikDoc::OnDecreaseColorDepth);
  ConnectDocumentCommand(ID_LANDSCAPE_CORRECTION, &CTavikDoc::OnLandscapeCorrection);
  connect(m_actions.value(ID_FILE_PRINT), &QAction::triggered, this, &CMainFrame::OnFilePrint);
  connect(m_actions.value(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
  connect(m_actions.value(ID_APP_ABOUT), &QAction::triggered, app, &CTavikApp::OnAppAbout);
  connect(m_actions.value(ID_WINDOW_NEW), &QAction::triggered, this, &CMainFrame::OnWindowNew);
  connect(m_actions.value(ID_WINDOW_CASCADE), &QAction::triggered, m_pMdiArea,
          &QMdiArea::cascadeSubWindows);
  connect(m_actions.value(ID_WINDOW_TILE_HORZ), &QAction::triggered, m_pMdiArea,
          &QMdiArea::tileSubWindows);
  connect(m_actions.value(ID_WINDOW_ARRANGE), &QAction::triggered, this,
          &CMainFrame::OnWindowArrange);
  connect(m_actions.value(ID_VIEW_TOOLBAR), &QAction::toggled, this,
          [this](bool on) { m_pToolBar->setVisible(on); });
  connect(m_actions.value(ID_VIEW_STATUS_BAR), &QAction::toggled, this,
          [this](bool on) { statusBar()->setVisible(on); });
  for (QAction* action : std::as_const(m_actions)) {
    connect(action, &QAction::triggered, this, &CMainFrame::UpdateCommandUI,
            Qt::QueuedConnection);
  }
}

QMenu* CMainFrame::MakeMenu(const QString& title, const QList<int>& items) {
  auto* menu = new QMenu(title, this);
  for (int id : items) {
    if (id == ID_SEPARATOR) {
      menu->addSeparator();
    } else if (id == ID_FILE_MRU_FILE1) {
      menu->addAction(m_pRecentPlaceholder);
      menu->addActions(m_recentActions);
    } else {
      menu->addAction(m_actions.value(id));
    }
  }
  return menu;
}

void CMainFrame::createMenus() {
  for (const MenuResource& resource : LoadMenu(IDR_MAINFRAME)) {
    m_menus128.append(MakeMenu(QString::fromUtf8(resource.title),
                               QList<int>(resource.items.begin(), resource.items.end())));
  }
  for (const MenuResource& resource : LoadMenu(IDR_TAVIKTYPE)) {
    QMenu* menu = MakeMenu(QString::fromUtf8(resource.title),
                           QList<int>(resource.items.begin(), resource.items.end()));
    if (resource.items.front() == ID_WINDOW_NEW) {
      m_pWindowMenu = menu;
      m_nWindowMenuItems = static_cast<int>(resource.items.size());
      connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowMenu);
    }
    m_menus129.append(menu);
  }
}

void CMainFrame::createToolBar() {
  m_pToolBar = new QToolBar(this);
  m_pToolBar->setObjectName(QStringLiteral("toolbar"));
  m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
  m_pToolBar->setIconSize(QSize(kToolBarImageSize, kToolBarImageSize));
  const QPixmap images = LoadToolBarBitmap();
  int image = 0;
  for (int id : LoadToolBarButtons()) {
    if (id == ID_SEPARATOR) {
      m_pToolBar->addSeparator();
      continue;
    }
    QAction* action = m_actions.value(id);
    action->setIcon(QIcon(images.copy(image * kToolBarImageSize, 0, kToolBarImageSize,
                                      kToolBarImageSize)));
    m_pToolBar->addAction(action);
    ++image;
  }
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  connect(m_pToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::createStatusBar() {
  m_pIdleMessage = new QLabel(LoadResString(AFX_IDS_IDLEMESSAGE));
  statusBar()->addWidget(m_pIdleMessage, 1);
  new KeyIndicators(statusBar());  // owned by the status bar
}

void CMainFrame::readSettings() {
  m_recentFiles.ReadList();
  UpdateRecentFileMenu();
}

void CMainFrame::AddToRecentFileList(const QString& path) {
  m_recentFiles.Add(path);
  UpdateRecentFileMenu();
}

void CMainFrame::RemoveFromRecentFileList(int index) {
  m_recentFiles.Remove(index);
  UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu() {
  const QStringList& paths = m_recentFiles.Paths();
  m_pRecentPlaceholder->setVisible(paths.isEmpty());
  for (int i = 0; i < m_recentActions.size(); ++i) {
    QAction* action = m_recentActions[i];
    action->setVisible(i < paths.size());
    if (i < paths.size()) {
      QString shown = paths[i];
      shown.replace(QLatin1Char('&'), QLatin1String("&&"));
      action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    }
  }
}

void CMainFrame::UpdateWindowMenu() {
  const QList<QAction*> actions = m_pWindowMenu->actions();
  for (qsizetype i = m_nWindowMenuItems; i < actions.size(); ++i) {
    m_pWindowMenu->removeAction(actions[i]);
    delete actions[i];
  }
  const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
  if (!windows.isEmpty()) {
    m_pWindowMenu->addSeparator();
  }
  for (int i = 0; i < windows.size() && i < kWindowListSize; ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* action = m_pWindowMenu->addAction(
        QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
    action->setCheckable(true);
    action->setChecked(window == m_pMdiArea->currentSubWindow());
    action->setStatusTip(LoadResString(AFX_IDS_MDICHILD));
    connect(action, &QAction::triggered, m_pMdiArea,
            [this, window] { m_pMdiArea->setActiveSubWindow(window); });
  }
}

void CMainFrame::ShowMenu(int menuId) {
  if (menuId == m_nMenuId) {
    return;
  }
  m_nMenuId = menuId;
  menuBar()->clear();
  for (QMenu* menu : menuId == IDR_MAINFRAME ? m_menus128 : m_menus129) {
    menuBar()->addMenu(menu);
  }
}

void CMainFrame::UpdateDocumentActions(CTavikDoc* document) {
  QAction* decrease = m_actions.value(ID_COLOR_DECREASE_DEPTH);
  QAction* landscape = m_actions.value(ID_LANDSCAPE_CORRECTION);
  QAction* save = m_actions.value(ID_FILE_SAVE);
  QAction* saveAs = m_actions.value(ID_FILE_SAVE_AS);
  if (!document) {
    for (QAction* action : {decrease, landscape, save, saveAs}) {
      action->setEnabled(false);
    }
    return;
  }
  document->OnUpdateDecreaseColorDepth(decrease);
  document->OnUpdateLandscapeCorrection(landscape);
  document->OnUpdateFileSave(save);
  document->OnUpdateFileSave(saveAs);
}

void CMainFrame::UpdateCommandUI() {
  ShowMenu(MDIGetActive() ? IDR_TAVIKTYPE : IDR_MAINFRAME);
  for (int id : kUnhandledCommands) {
    m_actions.value(id)->setEnabled(false);
  }
  const bool hasWindow = MDIGetActive() != nullptr;
  for (int id : kDocumentCommands) {
    m_actions.value(id)->setEnabled(hasWindow);
  }
  UpdateDocumentActions(GetActiveDocument());
  m_actions.value(ID_VIEW_TOOLBAR)->setChecked(!m_pToolBar->isHidden());
  m_actions.value(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
  OnUpdateFrameTitle();
}

// A maximised document window adds " - [its caption]" to the title itself,
// as maximised document windows do; otherwise the active document's title
// follows the program's name.
void CMainFrame::OnUpdateFrameTitle() {
  QString title = LoadResString(IDR_MAINFRAME);
  CChildFrame* active = MDIGetActive();
  if (active && active->isMaximized()) {
    title += QStringLiteral(" - [%1]").arg(active->windowTitle());
  } else if (CTavikDoc* document = GetActiveDocument()) {
    title += QStringLiteral(" - ") + document->GetTitle();
  }
  setWindowTitle(title);
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* /*window*/) {
  UpdateCommandUI();
}

void CMainFrame::OnFileOpen() {
  if (CTavikDoc* document = GetActiveDocument()) {
    document->OnFileOpenImage();
  } else {
    OnFileOpenImage();
  }
}

void CMainFrame::OnFileOpenImage() {
  const QString path = PromptForImageFile();
  if (!path.isEmpty()) {
    CTavikApp::Get()->OpenDocumentFile(path);
  }
}

void CMainFrame::OnFilePrint() {
  if (CTavikView* view = GetActiveView()) {
    view->OnFilePrint();
  }
}

void CMainFrame::OnWindowNew() {
  CTavikDoc* document = GetActiveDocument();
  if (!document) {
    return;
  }
  CMultiDocTemplate* docTemplate = CTavikApp::Get()->m_pImageTemplate;
  docTemplate->InitialUpdateFrame(docTemplate->CreateNewFrame(document));
}

// Lines the minimised windows up along the bottom of the workspace, left to
// right, starting a new row above when a row is full.
void CMainFrame::OnWindowArrange() {
  const QSize room = m_pMdiArea->viewport()->size();
  int x = 0;
  int rowBottom = room.height();
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    if (!window->isMinimized()) {
      continue;
    }
    const QSize size = window->size();
    if (x > 0 && x + size.width() > room.width()) {
      x = 0;
      rowBottom -= size.height();
    }
    window->move(x, rowBottom - size.height());
    x += size.width();
  }
}

}  // namespace orvalo::viewer
