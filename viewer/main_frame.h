// CMainFrame: the main window. It holds the workspace of document windows,
// the menus (menu 128 while no document window is open, menu 129 while one is
// active), the accelerators, the toolbar and the status bar. Its actions are
// made once; commands go to the active document or view when one handles
// them, else to the main window or the application, and every action's
// enabled state follows the active document. It places document windows as
// the classic workspace does: each new one at the next place of the cascade,
// minimised ones along the bottom edge.
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>

#include "recent_file_list.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace orvalo::viewer {

class CChildFrame;
class CTavikDoc;
class CTavikView;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame();
  ~CMainFrame() override;

  QMdiArea* GetMDIClient() const { return m_pMdiArea; }
  CChildFrame* MDIGetActive() const;
  CTavikView* GetActiveView() const;
  CTavikDoc* GetActiveDocument() const;
  void AddChildFrame(CChildFrame* frame);

  // The action of a command number, or null.
  QAction* GetCommandAction(int id) const { return m_mapCommandActions.value(id); }
  // The menu the menu bar shows: 128 (no document window) or 129.
  int GetMenuId() const { return m_nMenuId; }
  QToolBar* GetToolBar() const { return m_pToolBar; }

  void AddToRecentFileList(const QString& path);
  void RemoveFromRecentFileList(int index);
  CRecentFileList& GetRecentFileList() { return m_recentFileList; }

  // Brings the menu, the title and the enabled state of every action up to
  // date with the active document.
  void UpdateCommandUI();
  void OnUpdateFrameTitle();

  void OnFileOpenImage();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void ReadSettings();

  QAction* MakeAction(int id, const QString& text);
  void ConnectCommands();
  void ConnectDocumentCommand(int id, void (CTavikDoc::*handler)());
  QMenu* MakeMenu(const QString& title, const QList<int>& items);
  void ShowMenu(int menuId);
  void UpdateRecentFileMenu();
  void UpdateWindowMenu();
  void UpdateDocumentActions(CTavikDoc* document);
  void OnSubWindowActivated(QMdiSubWindow* window);
  void OnChildFrameDestroyed();

  // The part of the workspace that normal windows share (all of it above
  // the icons), and the windows that are neither minimised nor hidden, the
  // window in front last.
  QRect GetArrangeArea() const;
  QList<QMdiSubWindow*> GetNormalWindows() const;

  void OnFileOpen();
  void OnFilePrint();
  void OnWindowNew();
  void OnWindowCascade();
  void OnWindowTileHorz();
  void OnWindowArrange();

  QMdiArea* m_pMdiArea;
  QToolBar* m_pToolBar = nullptr;
  QLabel* m_pMessagePane = nullptr;
  QHash<int, QAction*> m_mapCommandActions;
  QList<QAction*> m_listRecentActions;
  QAction* m_pRecentPlaceholder = nullptr;
  QList<QMenu*> m_listMainMenus;      // while no document window is open
  QList<QMenu*> m_listDocumentMenus;  // while one is active
  QMenu* m_pWindowMenu = nullptr;
  int m_nWindowMenuItems = 0;  // the Window menu's own items, before the window list
  int m_nMenuId = 0;
  int m_nNextCascadePlace = 0;  // where the next new window goes
  CRecentFileList m_recentFileList;
};

}  // namespace orvalo::viewer
