// The main window as a user first meets it: menus 128 and 129 with every
// item, the keys, the toolbar, the status bar, the title, the About box and
// the Open dialog.
#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include "child_frame.h"
#include "key_indicators.h"
#include "main_frame.h"
#include "open_dialog.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "tavik_view.h"
#include "viewer_fixture.h"

namespace orvalo::viewer::testing {
namespace {

// A menu as its items read: texts, "-" for a separator; hidden items left out.
QStringList MenuItems(const QMenu* menu) {
  QStringList items;
  for (const QAction* action : menu->actions()) {
    // Separators are tested before visibility, so a hidden separator would still be listed as "-".
    if (action->isSeparator()) {
      items.append(QStringLiteral("-"));
    } else if (action->isVisible()) {
      items.append(action->text());
    }
  }
  return items;
}

// Unlike MenuItems, this also lists hidden entries.
QStringList MenuTitles(const QMenuBar* bar) {
  QStringList titles;
  for (const QAction* action : bar->actions()) {
    titles.append(action->text());
  }
  return titles;
}

// The title has to match exactly, ampersand included; nullptr when none does.
const QMenu* MenuNamed(const QMenuBar* bar, const QString& title) {
  for (const QAction* action : bar->actions()) {
    if (action->text() == title) {
      return action->menu();
    }
  }
  return nullptr;
}

using FramesTest = ViewerTest;

TEST_F(FramesTest, StartsWithMenu128AndNoDocument) {
  EXPECT_EQ(MainFrame()->GetMenuId(), IDR_MAINFRAME);
  EXPECT_TRUE(MainFrame()->GetMDIClient()->subWindowList().isEmpty());
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO"));
  const QMenuBar* bar = MainFrame()->menuBar();
  EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&View", "&Help"}));
  // The key text is part of the item text, after a tab, so changing a shortcut's label changes
  // this list too.
  EXPECT_EQ(MenuItems(MenuNamed(bar, "&File")),
            QStringList({"&Open...\tCtrl+O", "-", "Recent File", "-", "E&xit"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "&View")), QStringList({"&Toolbar", "&Status Bar"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "&Help")), QStringList({"&About Orvalo..."}));
  // The index counts raw actions, separators included: 0 is Open, 1 the separator and 2 this item.
  // Inserting an action before it shifts the index.
  EXPECT_FALSE(MenuNamed(bar, "&File")->actions()[2]->isEnabled());  // "Recent File" is grayed
  EXPECT_TRUE(IsEnabled(ID_FILE_OPEN));
  EXPECT_FALSE(IsEnabled(ID_FILE_SAVE));
}

TEST_F(FramesTest, NewDocumentShowsMenu129AndNumberedTitles) {
  Trigger(ID_FILE_NEW);
  ASSERT_NE(ActiveDocument(), nullptr);
  EXPECT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("OrvaloDEMO1"));
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - OrvaloDEMO1"));
  EXPECT_EQ(MainFrame()->GetMenuId(), IDR_TAVIKTYPE);
  const QMenuBar* bar = MainFrame()->menuBar();
  EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&Edit", "&View", "Color", "Landscape",
                                          "&Window", "&Help"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "&File")),
            QStringList({"&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "Save &As...", "-",
                         "Recent File", "-", "E&xit"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "&Edit")), QStringList({"&Copy\tCtrl+C", "&Paste\tCtrl+V"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "Color")), QStringList({"Decrease Color Depth"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "Landscape")), QStringList({"Landscape correction"}));
  EXPECT_EQ(MenuItems(MenuNamed(bar, "&Window")),
            QStringList({"&New Window", "&Cascade", "&Tile", "&Arrange Icons"}));
  // Cut and Undo are checked although the Edit menu lists only Copy and Paste: they exist as
  // commands and have accelerators, so they need a state as well.
  for (int id : {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_UNDO}) {
    EXPECT_FALSE(IsEnabled(id)) << id;
  }

  Trigger(ID_FILE_NEW);
  EXPECT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("OrvaloDEMO2"));
  // Closes both documents; the menu and the plain title return only once none is left.
  Trigger(ID_FILE_CLOSE);
  Trigger(ID_FILE_CLOSE);
  EXPECT_EQ(MainFrame()->GetMenuId(), IDR_MAINFRAME);
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO"));
}

TEST_F(FramesTest, DocumentWindowsHaveCaptionAndSunkenEdge) {
  Trigger(ID_FILE_NEW);
  // Opens a second window on the same document, not a second document, so the captions share one
  // title and differ in the number after the colon.
  Trigger(ID_WINDOW_NEW);
  const QList<QMdiSubWindow*> windows = MainFrame()->GetMDIClient()->subWindowList();
  ASSERT_EQ(windows.size(), 2);
  QStringList captions;
  for (QMdiSubWindow* window : windows) {
    EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    const auto* view = qobject_cast<CChildFrame*>(window)->GetActiveView();
    EXPECT_EQ(view->frameShadow(), QFrame::Sunken);
    // A sunken shadow with a frame width of 0 would draw no edge, so both are checked.
    EXPECT_GT(view->frameWidth(), 0);
    captions.append(window->windowTitle());
  }
  EXPECT_EQ(captions, QStringList({"OrvaloDEMO1:1", "OrvaloDEMO1:2"}));
  // Qt deletes a window with WA_DeleteOnClose later, from the event loop, so the remaining caption
  // is read after Pump. With one window left, the ":1" suffix has to disappear.
  windows.back()->close();
  Pump();
  EXPECT_EQ(MainFrame()->GetMDIClient()->subWindowList().front()->windowTitle(),
            QStringLiteral("OrvaloDEMO1"));
}

TEST_F(FramesTest, WindowMenuListsWindowsAndArrangesIcons) {
  Trigger(ID_FILE_NEW);
  Trigger(ID_FILE_NEW);
  // MenuNamed returns a const menu, but emitting its signal needs a mutable one.
  QMenu* window = const_cast<QMenu*>(MenuNamed(MainFrame()->menuBar(), "&Window"));
  ASSERT_NE(window, nullptr);
  // Emitting the signal by hand runs the code that fills the window list without opening a popup.
  emit window->aboutToShow();
  emit window->aboutToShow();  // the list is made afresh, not added twice
  EXPECT_EQ(MenuItems(window), QStringList({"&New Window", "&Cascade", "&Tile", "&Arrange Icons",
                                            "-", "&1 OrvaloDEMO1", "&2 OrvaloDEMO2"}));
  // The document created last is the active one, so its entry carries the check mark.
  EXPECT_TRUE(window->actions().last()->isChecked());

  QMdiArea* workspace = MainFrame()->GetMDIClient();
  for (QMdiSubWindow* frame : workspace->subWindowList()) {
    // Moves every window away from its expected place first, so the command has to do the
    // positioning itself.
    frame->move(200, 100);
    frame->showMinimized();
  }
  Trigger(ID_WINDOW_ARRANGE);
  const QList<QMdiSubWindow*> frames = workspace->subWindowList();
  const int bottom = workspace->viewport()->height();
  // QRect's bottom is top + height - 1, hence the -1: in a viewport 400 pixels high the lowest row
  // is 399. The first icon touches the left edge and the second starts where the first one's width
  // ends.
  EXPECT_EQ(frames[0]->geometry().bottomLeft(), QPoint(0, bottom - 1));
  EXPECT_EQ(frames[1]->geometry().bottomLeft(), QPoint(frames[0]->width(), bottom - 1));
}

TEST_F(FramesTest, AcceleratorsFollowTheTable) {
  const std::pair<int, QList<QKeySequence>> table[] = {
      {ID_FILE_NEW, {QKeySequence("Ctrl+N")}},
      {ID_FILE_OPEN, {QKeySequence("Ctrl+O")}},
      {ID_FILE_SAVE, {QKeySequence("Ctrl+S")}},
      {ID_FILE_PRINT, {QKeySequence("Ctrl+P")}},
      {ID_EDIT_UNDO, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
      {ID_EDIT_CUT, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
      {ID_EDIT_COPY, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
      {ID_EDIT_PASTE, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
      {ID_NEXT_PANE, {QKeySequence("F6")}},
      {ID_PREV_PANE, {QKeySequence("Shift+F6")}},
  };
  for (const auto& [id, keys] : table) {
    QAction* action = MainFrame()->GetCommandAction(id);
    // The lists are compared in order, and Qt treats the first sequence as the primary shortcut.
    EXPECT_EQ(action->shortcuts(), keys) << id;
    // The action has to belong to the window itself. No document is open here, and the menu shown
    // then has no Save, Print or Edit items to carry their keys.
    EXPECT_TRUE(MainFrame()->actions().contains(action)) << id;
  }
}

TEST_F(FramesTest, ToolbarButtonsInOrderWithTooltips) {
  QToolBar* toolbar = MainFrame()->GetToolBar();
  QStringList buttons;
  for (const QAction* action : toolbar->actions()) {
    buttons.append(action->isSeparator() ? QStringLiteral("-") : action->toolTip());
    if (!action->isSeparator()) {
      // Checked inside the loop so that a failure names the button by its tooltip.
      EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
    }
  }
  EXPECT_EQ(buttons, QStringList({"Open", "Save", "-", "Cut", "Copy", "Paste", "-", "Print", "-",
                                  "About"}));
  // Together with isMovable this lets the user dock the toolbar at any of the four sides.
  EXPECT_EQ(toolbar->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_TRUE(toolbar->isMovable());
  Trigger(ID_FILE_NEW);
  for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
    EXPECT_FALSE(IsEnabled(id)) << id;
  }
  EXPECT_TRUE(IsEnabled(ID_FILE_PRINT));

  Trigger(ID_VIEW_TOOLBAR);
  // isHidden reports the explicit hidden state, whereas isVisible would also depend on whether the
  // main window is shown. The second trigger below proves that the command toggles.
  EXPECT_TRUE(toolbar->isHidden());
  EXPECT_FALSE(MainFrame()->GetCommandAction(ID_VIEW_TOOLBAR)->isChecked());
  Trigger(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(toolbar->isHidden());
}

TEST_F(FramesTest, StatusBarShowsReadyPromptsAndIndicators) {
  QStatusBar* bar = MainFrame()->statusBar();
  // Only direct children are taken, so labels nested inside other widgets do not upset the count
  // of 4: the prompt and three lock panes.
  const QList<QLabel*> labels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(labels.size(), 4);
  EXPECT_EQ(labels[0]->text(), QStringLiteral("Ready"));
  // "Ready" sits in a label of its own and is not a temporary message, so clearing a prompt cannot
  // lose it.
  EXPECT_TRUE(bar->currentMessage().isEmpty());

  // Sends the status tip that hovering over the menu item would, so no mouse movement is needed.
  MainFrame()->GetCommandAction(ID_FILE_OPEN)->showStatusText(MainFrame());
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Open an existing document"));
  MainFrame()->GetCommandAction(ID_LANDSCAPE_CORRECTION)->showStatusText(MainFrame());
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Landscape"));
  // The status text and the tooltip of this command differ, so each is checked separately.
  EXPECT_EQ(MainFrame()->GetCommandAction(ID_LANDSCAPE_CORRECTION)->toolTip(),
            QStringLiteral("Landscape correction"));
  EXPECT_EQ(MainFrame()->GetCommandAction(ID_COLOR_DECREASE_DEPTH)->toolTip(),
            QStringLiteral("Decrease Color Depth"));

  // The lock panes, in order, each wide enough for its text.
  const char* texts[] = {"CAP", "NUM", "SCRL"};
  // Pane i is label i + 1 because label 0 holds the prompt. The width is checked instead of the
  // text, so the result does not depend on which lock keys are on.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(labels[i + 1]->minimumWidth(), labels[i + 1]->fontMetrics().horizontalAdvance(texts[i]));
  }
}

TEST_F(FramesTest, AboutBoxHasItsCaptionAndOkButton) {
  QString caption;
  QString button;
  // Registered before the command that opens the dialog. The values are copied into locals for
  // checking afterwards; if no dialog or button turns up they stay empty and the checks below
  // fail.
  AnswerNextDialog([&](QDialog* dialog) {
    caption = dialog->windowTitle();
    if (auto* ok = dialog->findChild<QPushButton*>()) {
      button = ok->text();
      EXPECT_TRUE(ok->isDefault());
    }
    dialog->accept();
  });
  Trigger(ID_APP_ABOUT);
  // The trailing space is part of the expected caption.
  EXPECT_EQ(caption, QStringLiteral("About "));
  EXPECT_EQ(button, QStringLiteral("OK"));
}

TEST_F(FramesTest, OpenDialogWithoutDocumentOffersTheFileTypesInOrder) {
  QString title;
  QStringList filters;
  AnswerNextDialog([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    title = files->windowTitle();
    filters = files->nameFilters();
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
    // Choosing the TIFF entry lists both of its extensions.
    auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    // setCurrentIndex does not emit the activated signals, which Qt reserves for a user's choice,
    // so both are emitted by hand to make the dialog apply the filter.
    types->setCurrentIndex(3);
    emit types->activated(3);
    emit types->textActivated(types->itemText(3));
    auto* model = files->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Index 3 is the entry "(*.tif;*.tiff)" checked below; the model has to receive it as two
    // separate patterns.
    EXPECT_EQ(model->nameFilters(), QStringList({"*.tif", "*.tiff"}));
    // Cancels the dialog, so no file is opened and the window list checked at the end must be
    // empty.
    files->reject();
  });
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(title, QStringLiteral("Open image file"));
  EXPECT_EQ(filters, ImageFileFilters());
  // Matching ImageFileFilters only shows that the dialog uses that list; these lines pin its first
  // entry, its TIFF entry and its length.
  EXPECT_EQ(filters.front(), QStringLiteral("All Files (*.*)"));
  EXPECT_EQ(filters[3], QStringLiteral("Tagged Image Format TIFF (*.tif;*.tiff)"));
  EXPECT_EQ(filters.size(), 11);
  EXPECT_TRUE(MainFrame()->GetMDIClient()->subWindowList().isEmpty());
}

}  // namespace
}  // namespace orvalo::viewer::testing
