// The main window. Its actions come from the resource tables (one action per
// command number); the menu bar switches between menu 128 and menu 129 as
// document windows come and go; a command goes to the active document or view
// when one is open and handles it, else to the main window or the
// application. An action no one handles stays disabled.
#include "main_frame.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "child_frame.h"
#include "command_menu.h"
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
#include "window_arrangement.h"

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
// Where the status bar draws a prompt, from its left edge (QStatusBar's own
// placement); the idle text stands there too.
constexpr int kPromptLeft = 6;

// How far each cascaded window sits right of and below the one behind it:
// a caption and a frame, so every caption stays in sight.
int CascadeStep(const QWidget* frame) {
  const QStyle* style = frame->style();
  return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) +
         style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
}

}  // namespace

CMainFrame::CMainFrame() : m_pMdiArea(new QMdiArea(this)), m_recentFileList(kRecentFileCount) {
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_pMdiArea);
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
  setWindowIcon(LoadIcon(IDR_MAINFRAME));

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  ReadSettings();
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

// A new window takes the next place of the cascade, at the cascade's size;
// a window that shows an image is then fitted around it.
void CMainFrame::AddChildFrame(CChildFrame* frame) {
  m_pMdiArea->addSubWindow(frame);
  frame->setGeometry(CascadePlace(GetArrangeArea(), m_nNextCascadePlace++, CascadeStep(frame)));
  connect(frame, &QObject::destroyed, this, &CMainFrame::OnChildFrameDestroyed,
          Qt::QueuedConnection);
  // After the workspace has put its own words into the title, and its own
  // idea of where icons go into their places.
  connect(frame, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::OnUpdateFrameTitle,
          Qt::QueuedConnection);
  connect(frame, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before ^ now) & Qt::WindowMinimized) {
              QMetaObject::invokeMethod(this, &CMainFrame::OnWindowArrange, Qt::QueuedConnection);
            }
          });
}

// Once the workspace is empty, the next window starts the cascade again.
void CMainFrame::OnChildFrameDestroyed() {
  if (m_pMdiArea->subWindowList().isEmpty()) {
    m_nNextCascadePlace = 0;
  }
  UpdateCommandUI();
}

QAction* CMainFrame::MakeAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setStatusTip(CommandPrompt(id));
  if (const QString tip = CommandToolTip(id); !tip.isEmpty()) {
    action->setToolTip(tip);
  }
  m_mapCommandActions.insert(id, action);
  return action;
}

void CMainFrame::CreateActions() {
  for (const MenuResource& menu : LoadMenu(IDR_TAVIKTYPE)) {
    for (int id : menu.items) {
      if (id != ID_SEPARATOR && id != ID_FILE_MRU_FILE1 && !m_mapCommandActions.contains(id)) {
        MakeAction(id, CommandMenuText(id));
      }
    }
  }
  for (int id : {ID_FILE_NEW, ID_FILE_PRINT, ID_EDIT_UNDO, ID_EDIT_CUT, ID_NEXT_PANE,
                 ID_PREV_PANE}) {
    MakeAction(id, CommandMenuText(id));
  }
  for (const AcceleratorResource& accelerator : LoadAccelerators()) {
    QAction* action = m_mapCommandActions.value(accelerator.id);
    QList<QKeySequence> keys = action->shortcuts();
    keys.append(QKeySequence(accelerator.keys));
    action->setShortcuts(keys);
    addAction(action);  // keys work whichever menu is shown
  }
  // The workspace's own keys for the next and the previous document window.
  const std::pair<QKeySequence, void (QMdiArea::*)()> windowKeys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_F6), &QMdiArea::activateNextSubWindow},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), &QMdiArea::activatePreviousSubWindow},
  };
  for (const auto& [key, activate] : windowKeys) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, m_pMdiArea, activate);
    addAction(action);
  }
  m_pRecentPlaceholder = new QAction(CommandMenuText(ID_FILE_MRU_FILE1), this);
  m_pRecentPlaceholder->setEnabled(false);
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = MakeAction(ID_FILE_MRU_FILE1 + i, QString());
    connect(action, &QAction::triggered, this,
            [i] { CTavikApp::Get()->OnOpenRecentFile(i); });
    m_listRecentActions.append(action);
  }
  for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
    m_mapCommandActions.value(id)->setCheckable(true);
  }
  ConnectCommands();
}

void CMainFrame::ConnectDocumentCommand(int id, void (CTavikDoc::*handler)()) {
  connect(m_mapCommandActions.value(id), &QAction::triggered, this, [this, handler] {
    if (CTavikDoc* document = GetActiveDocument()) {
      (document->*handler)();
    }
  });
}

void CMainFrame::ConnectCommands() {
  CTavikApp* app = CTavikApp::Get();
  connect(m_mapCommandActions.value(ID_FILE_NEW), &QAction::triggered, app, &CTavikApp::OnFileNew);
  connect(m_mapCommandActions.value(ID_FILE_OPEN), &QAction::triggered, this, &CMainFrame::OnFileOpen);
  ConnectDocumentCommand(ID_FILE_CLOSE, &CTavikDoc::OnFileClose);
  ConnectDocumentCommand(ID_FILE_SAVE, &CTavikDoc::OnFileSave);
  ConnectDocumentCommand(ID_FILE_SAVE_AS, &CTavikDoc::OnFileSaveAs);
  ConnectDocumentCommand(ID_COLOR_DECREASE_DEPTH, &CTavikDoc::OnDecreaseColorDepth);
  ConnectDocumentCommand(ID_LANDSCAPE_CORRECTION, &CTavikDoc::OnLandscapeCorrection);
  connect(m_mapCommandActions.value(ID_FILE_PRINT), &QAction::triggered, this, &CMainFrame::OnFilePrint);
  connect(m_mapCommandActions.value(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
  connect(m_mapCommandActions.value(ID_APP_ABOUT), &QAction::triggered, app, &CTavikApp::OnAppAbout);
  connect(m_mapCommandActions.value(ID_WINDOW_NEW), &QAction::triggered, this, &CMainFrame::OnWindowNew);
  connect(m_mapCommandActions.value(ID_WINDOW_CASCADE), &QAction::triggered, this,
          &CMainFrame::OnWindowCascade);
  connect(m_mapCommandActions.value(ID_WINDOW_TILE_HORZ), &QAction::triggered, this,
          &CMainFrame::OnWindowTileHorz);
  connect(m_mapCommandActions.value(ID_WINDOW_ARRANGE), &QAction::triggered, this,
          &CMainFrame::OnWindowArrange);
  connect(m_mapCommandActions.value(ID_VIEW_TOOLBAR), &QAction::toggled, this,
          [this](bool on) { m_pToolBar->setVisible(on); });
  connect(m_mapCommandActions.value(ID_VIEW_STATUS_BAR), &QAction::toggled, this,
          [this](bool on) { statusBar()->setVisible(on); });
  for (QAction* action : std::as_const(m_mapCommandActions)) {
    connect(action, &QAction::triggered, this, &CMainFrame::UpdateCommandUI,
            Qt::QueuedConnection);
  }
}

QMenu* CMainFrame::MakeMenu(const QString& title, const QList<int>& items) {
  auto* menu = new CCommandMenu(title, this);
  for (int id : items) {
    if (id == ID_SEPARATOR) {
      menu->addSeparator();
    } else if (id == ID_FILE_MRU_FILE1) {
      menu->addAction(m_pRecentPlaceholder);
      menu->addActions(m_listRecentActions);
    } else {
      menu->addAction(m_mapCommandActions.value(id));
    }
  }
  return menu;
}

void CMainFrame::CreateMenus() {
  for (const MenuResource& resource : LoadMenu(IDR_MAINFRAME)) {
    m_listMainMenus.append(MakeMenu(QString::fromUtf8(resource.title),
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
    m_listDocumentMenus.append(menu);
  }
}

void CMainFrame::CreateToolBar() {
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
    QAction* action = m_mapCommandActions.value(id);
    action->setIcon(QIcon(images.copy(image * kToolBarImageSize, 0, kToolBarImageSize,
                                      kToolBarImageSize)));
    m_pToolBar->addAction(action);
    ++image;
  }
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  connect(m_pToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::CreateStatusBar() {
  m_pMessagePane = new QLabel(LoadResString(AFX_IDS_IDLEMESSAGE));
  statusBar()->addWidget(m_pMessagePane, 1);
  new KeyIndicators(statusBar());  // owned by the status bar
}

void CMainFrame::ReadSettings() {
  m_recentFileList.ReadList();
  UpdateRecentFileMenu();
}

void CMainFrame::AddToRecentFileList(const QString& path) {
  m_recentFileList.Add(path);
  UpdateRecentFileMenu();
}

void CMainFrame::RemoveFromRecentFileList(int index) {
  m_recentFileList.Remove(index);
  UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu() {
  const QStringList& paths = m_recentFileList.Paths();
  m_pRecentPlaceholder->setVisible(paths.isEmpty());
  for (int i = 0; i < m_listRecentActions.size(); ++i) {
    QAction* action = m_listRecentActions[i];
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
  for (QMenu* menu : menuId == IDR_MAINFRAME ? m_listMainMenus : m_listDocumentMenus) {
    menuBar()->addMenu(menu);
  }
}

void CMainFrame::UpdateDocumentActions(CTavikDoc* document) {
  QAction* decrease = m_mapCommandActions.value(ID_COLOR_DECREASE_DEPTH);
  QAction* landscape = m_mapCommandActions.value(ID_LANDSCAPE_CORRECTION);
  QAction* save = m_mapCommandActions.value(ID_FILE_SAVE);
  QAction* saveAs = m_mapCommandActions.value(ID_FILE_SAVE_AS);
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
    m_mapCommandActions.value(id)->setEnabled(false);
  }
  const bool hasWindow = MDIGetActive() != nullptr;
  for (int id : kDocumentCommands) {
    m_mapCommandActions.value(id)->setEnabled(hasWindow);
  }
  UpdateDocumentActions(GetActiveDocument());
  m_mapCommandActions.value(ID_VIEW_TOOLBAR)->setChecked(!m_pToolBar->isHidden());
  m_mapCommandActions.value(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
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

// The idle text stands where the prompts are drawn, so the message pane's
// text does not jump when a prompt replaces it.
void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  m_pMessagePane->setIndent(std::max(0, kPromptLeft - m_pMessagePane->x()));
}

QList<QMdiSubWindow*> CMainFrame::GetNormalWindows() const {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::StackingOrder)) {
    if (!window->isMinimized() && !window->isHidden()) {
      windows.append(window);
    }
  }
  return windows;
}

QRect CMainFrame::GetArrangeArea() const {
  QList<QSize> icons;
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    if (window->isMinimized()) {
      icons.append(window->size());
    }
  }
  return AreaAboveIcons(m_pMdiArea->contentsRect().size(), icons);
}

// Every window that is not an icon goes to its place of the cascade, the one
// in front last, so every caption shows; a new window follows the last.
void CMainFrame::OnWindowCascade() {
  const QList<QMdiSubWindow*> windows = GetNormalWindows();
  for (QMdiSubWindow* window : windows) {
    window->showNormal();
  }
  const QRect area = GetArrangeArea();
  int place = 0;
  for (QMdiSubWindow* window : windows) {
    window->setGeometry(CascadePlace(area, place++, CascadeStep(window)));
  }
  m_nNextCascadePlace = place;
}

// The window in front takes the top of the first column.
void CMainFrame::OnWindowTileHorz() {
  QList<QMdiSubWindow*> windows = GetNormalWindows();
  std::reverse(windows.begin(), windows.end());
  for (QMdiSubWindow* window : windows) {
    window->showNormal();
  }
  const QList<QRect> places = TileHorizontally(GetArrangeArea(), static_cast<int>(windows.size()));
  for (qsizetype i = 0; i < windows.size(); ++i) {
    windows[i]->setGeometry(places[i]);
  }
}

// Lines the icons up along the bottom of the workspace in the order their
// windows were made, and brings them in front of the normal windows.
void CMainFrame::OnWindowArrange() {
  QList<QMdiSubWindow*> icons;
  QList<QSize> sizes;
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    if (window->isMinimized()) {
      icons.append(window);
      sizes.append(window->size());
    }
  }
  const QList<QPoint> places = IconPlaces(m_pMdiArea->viewport()->size(), sizes);
  for (qsizetype i = 0; i < icons.size(); ++i) {
    icons[i]->move(places[i]);
    icons[i]->raise();
  }
}

}  // namespace orvalo::viewer
