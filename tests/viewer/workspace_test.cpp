// The workspace as a user arranges it: where new windows go and how large
// they are, Cascade, Tile, icons along the bottom, the narrowest window,
// the keys that cycle windows, the active window after a failed open, and
// the status bar's prompts for disabled items.
#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

#include "child_frame.h"
#include "main_frame.h"
#include "message_box.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "tavik_view.h"
#include "viewer_fixture.h"
#include "window_arrangement.h"

namespace orvalo::viewer::testing {
namespace {

TEST(WindowArrangementTest, PlacesFollowTheRules) {
  const QRect area(0, 0, 900, 600);
  // Cascade: each place one step further in, reaching the far corner; after
  // a third of the height the places start again.
  const struct {
    int index;
    QRect place;
  } cascade[] = {
      {0, QRect(0, 0, 900, 600)},   {1, QRect(25, 25, 875, 575)},
      {8, QRect(200, 200, 700, 400)}, {9, QRect(0, 0, 900, 600)},
      {10, QRect(25, 25, 875, 575)},
  };
  for (const auto& c : cascade) {
    EXPECT_EQ(CascadePlace(area, c.index, 25), c.place) << c.index;
  }
  // Tile: one above the other, then columns; the area covered exactly.
  const struct {
    int count;
    QList<QRect> places;
  } tiles[] = {
      {1, {QRect(0, 0, 900, 600)}},
      {2, {QRect(0, 0, 900, 300), QRect(0, 300, 900, 300)}},
      {3, {QRect(0, 0, 900, 200), QRect(0, 200, 900, 200), QRect(0, 400, 900, 200)}},
      {5, {QRect(0, 0, 450, 300), QRect(0, 300, 450, 300), QRect(450, 0, 450, 200),
           QRect(450, 200, 450, 200), QRect(450, 400, 450, 200)}},
  };
  for (const auto& t : tiles) {
    EXPECT_EQ(TileHorizontally(area, t.count), t.places) << t.count;
  }
  // Icons: along the bottom, a new row above when one is full.
  const QList<QSize> icons(4, QSize(300, 30));
  EXPECT_EQ(IconPlaces(QSize(900, 600), icons),
            QList<QPoint>({{0, 570}, {300, 570}, {600, 570}, {0, 540}}));
  EXPECT_EQ(AreaAboveIcons(QSize(900, 600), icons), QRect(0, 0, 900, 540));
  EXPECT_EQ(AreaAboveIcons(QSize(900, 600), {}), area);
}

class WorkspaceTest : public ViewerTest {
 protected:
  QMdiArea* Workspace() const { return MainFrame()->GetMDIClient(); }
  QRect WholeArea() const { return QRect(QPoint(0, 0), Workspace()->contentsRect().size()); }
  int Step() const {
    const QStyle* style = Workspace()->style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight) +
           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  }
  QRect ActiveGeometry() const { return MainFrame()->MDIGetActive()->geometry(); }
  QString OpenImage(const QString& name, int width, int height, int bpp = 24, int xdpi = 96,
                    int ydpi = 96) {
    CxImage image = MakeImage(width, height, bpp, [](int x, int y) { return (x ^ y) % 5 == 0; });
    image.SetXDPI(xdpi);
    image.SetYDPI(ydpi);
    const QString path = WriteImage(name, image);
    EXPECT_NE(App()->OpenDocumentFile(path), nullptr) << m_messages.join(' ').toStdString();
    Pump();
    return path;
  }
};

// A fitted window keeps its place of the cascade; its size is the image's
// plus the frame and the margin of 4.
QSize FittedFrameSize(const CTavikView* view, QSize image) {
  const CChildFrame* frame = view->GetParentFrame();
  return image + QSize(4, 4) + frame->size() - view->viewport()->size();
}

TEST_F(WorkspaceTest, NewWindowsTakeTheNextCascadePlace) {
  OpenImage("first.bmp", 300, 200);
  EXPECT_EQ(ActiveGeometry(), QRect(QPoint(0, 0), FittedFrameSize(ActiveView(), {300, 200})));
  Trigger(ID_COLOR_DECREASE_DEPTH);
  ASSERT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("Mono Image"));
  EXPECT_EQ(ActiveGeometry(),
            QRect(QPoint(Step(), Step()), FittedFrameSize(ActiveView(), {300, 200})));
  EXPECT_EQ(ActiveView()->viewport()->size(), QSize(304, 204));
  Trigger(ID_LANDSCAPE_CORRECTION);
  ASSERT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("Portret Image"));
  EXPECT_EQ(ActiveGeometry().topLeft(), QPoint(2 * Step(), 2 * Step()));
  // New Window: the next place at the cascade's size, not fitted.
  Trigger(ID_WINDOW_NEW);
  EXPECT_EQ(ActiveGeometry(), CascadePlace(WholeArea(), 3, Step()));
  EXPECT_GT(ActiveGeometry().width(), WholeArea().width() * 2 / 3);
  // Once the workspace is empty, the cascade starts again at the corner.
  Workspace()->closeAllSubWindows();
  Pump();
  Trigger(ID_FILE_NEW);
  EXPECT_EQ(ActiveGeometry(), WholeArea());
}

TEST_F(WorkspaceTest, CascadeKeepsWindowsLargeAndTileStacksThem) {
  OpenImage("a.bmp", 120, 80);
  OpenImage("b.bmp", 150, 90);
  OpenImage("c.bmp", 130, 70);
  QMdiSubWindow* front = MainFrame()->MDIGetActive();
  Trigger(ID_WINDOW_CASCADE);
  const QList<QMdiSubWindow*> stack = Workspace()->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stack.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stack[i]->geometry(), CascadePlace(WholeArea(), i, Step())) << i;
  }
  EXPECT_EQ(stack.back(), front);
  EXPECT_EQ(MainFrame()->MDIGetActive(), front);

  // Two windows tile one above the other, the active one on top, full width.
  front->close();
  Pump();
  Trigger(ID_WINDOW_TILE_HORZ);
  QMdiSubWindow* active = MainFrame()->MDIGetActive();
  const QRect whole = WholeArea();
  EXPECT_EQ(active->geometry(), QRect(0, 0, whole.width(), whole.height() / 2));
  for (QMdiSubWindow* window : Workspace()->subWindowList()) {
    EXPECT_EQ(window->width(), whole.width());
    if (window != active) {
      EXPECT_EQ(window->geometry().top(), whole.height() / 2);
      EXPECT_EQ(window->geometry().bottom(), whole.bottom());
    }
  }
}

TEST_F(WorkspaceTest, MinimisedWindowsLineUpAlongTheBottom) {
  for (int i = 0; i < 3; ++i) {
    Trigger(ID_FILE_NEW);
  }
  const QList<QMdiSubWindow*> windows = Workspace()->subWindowList();
  for (QMdiSubWindow* window : windows) {
    window->showMinimized();
    Pump();
  }
  const int bottom = Workspace()->viewport()->height();
  int x = 0;
  for (QMdiSubWindow* window : windows) {
    EXPECT_EQ(window->geometry().bottomLeft(), QPoint(x, bottom - 1));
    x += window->width();
  }
  // A normal window over the icons does not hide them once they are arranged.
  windows[1]->showNormal();
  Pump();
  windows[1]->setGeometry(WholeArea());
  Workspace()->setActiveSubWindow(windows[1]);
  Pump();
  Trigger(ID_WINDOW_ARRANGE);
  const QList<QMdiSubWindow*> stack = Workspace()->subWindowList(QMdiArea::StackingOrder);
  EXPECT_LT(stack.indexOf(windows[1]), stack.indexOf(windows[0]));
  EXPECT_LT(stack.indexOf(windows[1]), stack.indexOf(windows[2]));
}

// The 60 x 40 page: the window is as wide as its caption needs, the caption
// shows the title's start, and the client area around the image shows the
// hatch.
TEST_F(WorkspaceTest, SmallImageWindowKeepsItsCaptionReadable) {
  OpenImage("tiny.bmp", 60, 40);
  CChildFrame* frame = MainFrame()->MDIGetActive();
  CTavikView* view = ActiveView();
  EXPECT_EQ(frame->width(), frame->minimumWidth());
  EXPECT_GT(view->viewport()->width(), 64);
  EXPECT_EQ(view->viewport()->height(), 44);
  frame->resize(10, frame->height());
  EXPECT_EQ(frame->width(), frame->minimumWidth());

  // The caption shows the title's start: another title drawn in its place
  // differs (were only an ellipsis shown, both would look the same).
  const int captionHeight = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const QImage titled = frame->grab(QRect(0, 0, frame->width(), captionHeight)).toImage();
  frame->setWindowTitle(QStringLiteral("WWWWWWWW"));
  const QImage other = frame->grab(QRect(0, 0, frame->width(), captionHeight)).toImage();
  int titlePixels = 0;
  for (int y = 0; y < titled.height(); ++y) {
    for (int x = 0; x < titled.width(); ++x) {
      titlePixels += titled.pixel(x, y) != other.pixel(x, y);
    }
  }
  EXPECT_GT(titlePixels, 20);
  if (const QByteArray where = qgetenv("ORVALO_VIEWER_SCREENSHOT"); !where.isEmpty()) {
    titled.save(QString::fromLocal8Bit(where) + QStringLiteral(".caption.png"));
  }
  const QImage client = view->viewport()->grab().toImage();
  int hatch = 0;
  for (int x = 64; x < client.width(); ++x) {
    hatch += client.pixel(x, 10) == qRgb(191, 191, 191);
  }
  EXPECT_GT(hatch, 0);  // right of the image and its margin
}

// With a real message box, which takes the focus from the workspace and
// gives it back; the box is wide enough for its caption in a bold font with
// room for the caption's buttons.
TEST_F(WorkspaceTest, FailedOpenLeavesTheActiveWindow) {
  OpenImage("one.bmp", 50, 50);
  OpenImage("two.bmp", 70, 50);
  Workspace()->setActiveSubWindow(Workspace()->subWindowList().front());
  Pump();
  CTavikDoc* active = ActiveDocument();
  ASSERT_EQ(active->GetTitle(), QStringLiteral("one.bmp"));
  const QString corrupt = WriteBytes("corrupt.png", QByteArray(64, 'x'));
  SetMessageBoxHook({});
  for (int attempt = 0; attempt < 2; ++attempt) {
    QString caption;
    int width = 0;
    int needed = 0;
    AnswerNextDialog([&](QDialog* box) {
      caption = box->windowTitle();
      width = box->width();
      QFont bold = box->font();
      bold.setBold(true);
      const QFontMetrics metrics(bold);
      needed = metrics.horizontalAdvance(caption) + 4 * metrics.height();
      box->accept();
    });
    EXPECT_EQ(App()->OpenDocumentFile(corrupt), nullptr);
    Pump();
    EXPECT_EQ(caption, QStringLiteral("Marnet DEMO"));
    EXPECT_GE(width, needed);
    EXPECT_EQ(ActiveDocument(), active) << attempt;
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - one.bmp"));
  }
  EXPECT_EQ(Workspace()->subWindowList().size(), 2);
}

TEST_F(WorkspaceTest, CtrlF6CyclesDocumentWindows) {
  for (int i = 0; i < 3; ++i) {
    Trigger(ID_FILE_NEW);
  }
  MainFrame()->activateWindow();
  const auto title = [this] { return ActiveDocument()->GetTitle(); };
  ASSERT_EQ(title(), QStringLiteral("OrvaloDEMO3"));
  const struct {
    Qt::KeyboardModifiers modifiers;
    const char* next;
  } presses[] = {
      {Qt::ControlModifier, "OrvaloDEMO1"},
      {Qt::ControlModifier, "OrvaloDEMO2"},
      {Qt::ControlModifier | Qt::ShiftModifier, "OrvaloDEMO1"},
      {Qt::ControlModifier | Qt::ShiftModifier, "OrvaloDEMO3"},
  };
  for (const auto& press : presses) {
    QTest::keyClick(ActiveView(), Qt::Key_F6, press.modifiers);
    Pump();
    EXPECT_EQ(title(), QString::fromLatin1(press.next));
  }
}

TEST_F(WorkspaceTest, DisabledItemsShowTheirPromptWhereReadyStands) {
  Trigger(ID_FILE_NEW);  // no image: Decrease Color Depth and Copy are disabled
  QStatusBar* bar = MainFrame()->statusBar();
  const auto leftmostInk = [bar] {
    const QImage shot = bar->grab().toImage();
    for (int x = 0; x < shot.width() / 2; ++x) {
      for (int y = 0; y < shot.height(); ++y) {
        if (qGray(shot.pixel(x, y)) < 96) {
          return x;
        }
      }
    }
    return -1;
  };
  const int ready = leftmostInk();
  ASSERT_GE(ready, 0);
  QStatusTipEvent prompt(QStringLiteral("Ready"));
  QCoreApplication::sendEvent(MainFrame(), &prompt);
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Ready"));
  EXPECT_EQ(leftmostInk(), ready);  // a prompt starts where "Ready" stands

  const struct {
    const char* menu;
    int command;
    const char* prompt;
  } items[] = {
      {"&Edit", ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
      {"Color", ID_COLOR_DECREASE_DEPTH, "Decrease Color Depth"},
      {"&File", ID_FILE_OPEN, "Open an existing document"},
  };
  for (const auto& item : items) {
    QMenu* menu = nullptr;
    for (QAction* action : MainFrame()->menuBar()->actions()) {
      if (action->text() == QLatin1String(item.menu)) {
        menu = action->menu();
      }
    }
    ASSERT_NE(menu, nullptr) << item.menu;
    MainFrame()->UpdateCommandUI();
    bar->clearMessage();
    menu->popup(MainFrame()->mapToGlobal(QPoint(10, 10)));
    Pump();
    QAction* target = MainFrame()->GetCommandAction(item.command);
    const QPoint point = menu->actionGeometry(target).center();
    for (const QPoint& at : {point + QPoint(0, 40), point + QPoint(3, 0), point}) {
      QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &move);
    }
    EXPECT_EQ(bar->currentMessage(), QString::fromLatin1(item.prompt)) << item.menu;
    menu->hide();
    Pump();
  }
}

}  // namespace
}  // namespace orvalo::viewer::testing
