// The image view: windows fitted to new images, scroll ranges, the hatch that
// stays with the image while scrolling, and what the screen finally shows.
#include <QImage>
#include <QMdiArea>
#include <QScrollBar>

#include "child_frame.h"
#include "main_frame.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "tavik_view.h"
#include "viewer_fixture.h"

namespace orvalo::viewer::testing {
namespace {

const QRgb kHatch = qRgb(191, 191, 191);

using ViewTest = ViewerTest;

CxImage Stripes(int width, int height) {
  return MakeImage(width, height, 24, [](int x, int y) { return (x / 7 + y / 5) % 2 == 0; });
}

TEST_F(ViewTest, SmallImageFitsItsWindow) {
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("small.bmp", Stripes(200, 50))), nullptr);
  CTavikView* view = ActiveView();
  EXPECT_EQ(view->viewport()->size(), QSize(204, 54));
  EXPECT_EQ(view->contentsRect().size(), QSize(204, 54));
  EXPECT_EQ(view->GetTotalSize(), QSize(200, 50));
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());

  // A second view of the document gets the scroll range but keeps its size.
  Trigger(ID_WINDOW_NEW);
  CTavikView* second = ActiveView();
  ASSERT_NE(second, view);
  EXPECT_EQ(second->GetTotalSize(), QSize(200, 50));
  EXPECT_NE(second->viewport()->size(), QSize(204, 54));
}

TEST_F(ViewTest, LargeImageIsLimitedByTheWorkspace) {
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("large.bmp", Stripes(3000, 2000))), nullptr);
  CTavikView* view = ActiveView();
  CChildFrame* frame = view->GetParentFrame();
  // The window reaches the workspace's far edges and no further.
  const QWidget* workspace = MainFrame()->GetMDIClient()->viewport();
  EXPECT_EQ(frame->geometry().right(), workspace->width() - 1);
  EXPECT_EQ(frame->geometry().bottom(), workspace->height() - 1);
  EXPECT_FALSE(MainFrame()->GetMDIClient()->horizontalScrollBar()->isVisible());
  EXPECT_EQ(view->GetTotalSize(), QSize(3000, 2000));
  EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 3000 - view->viewport()->width());
  // A page click moves by a tenth of the image.
  view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view->GetScrollPosition().x(), 300);
}

TEST_F(ViewTest, MaximisedWindowIsNotResized) {
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("first.bmp", Stripes(100, 50))), nullptr);
  MainFrame()->MDIGetActive()->showMaximized();
  Pump();
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - [first.bmp]"));
  const QSize maximised = MainFrame()->MDIGetActive()->size();
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("second.bmp", Stripes(120, 60))), nullptr);
  Pump();
  EXPECT_TRUE(MainFrame()->MDIGetActive()->isMaximized());
  EXPECT_EQ(MainFrame()->MDIGetActive()->size(), maximised);
  EXPECT_EQ(ActiveView()->GetTotalSize(), QSize(120, 60));
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - [second.bmp]"));
  MainFrame()->MDIGetActive()->showNormal();
  Pump();
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - second.bmp"));
}

TEST_F(ViewTest, EmptyDocumentShowsOnlyTheHatch) {
  Trigger(ID_FILE_NEW);
  CTavikView* view = ActiveView();
  EXPECT_EQ(view->GetTotalSize(), QSize(0, 0));
  const QImage shown = view->viewport()->grab().toImage();
  int grey = 0;
  for (int x = 0; x < 16; ++x) {
    grey += shown.pixel(x, 8) == kHatch;
  }
  EXPECT_GT(grey, 0);
  EXPECT_LT(grey, 16);
}

// The picture scrolled by (dx, dy) is the old picture moved by (-dx, -dy):
// the hatch right of and below the image moves with it.
TEST_F(ViewTest, HatchStaysWithTheImageWhileScrolling) {
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("wide.bmp", Stripes(3000, 40))), nullptr);
  CTavikView* view = ActiveView();
  MainFrame()->MDIGetActive()->resize(400, 300);
  Pump();
  const QImage before = view->viewport()->grab().toImage();
  view->horizontalScrollBar()->setValue(13);
  Pump();
  const QImage after = view->viewport()->grab().toImage();
  ASSERT_GT(before.height(), 60);
  int compared = 0;
  for (int y = 45; y < 60; ++y) {  // below the image: only hatch
    for (int x = 0; x + 13 < before.width(); ++x) {
      ASSERT_EQ(after.pixel(x, y), before.pixel(x + 13, y)) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(before.pixel(2, 50) == kHatch || before.pixel(3, 50) == kHatch ||
                before.pixel(4, 50) == kHatch || before.pixel(5, 50) == kHatch,
            true);
}

TEST_F(ViewTest, ScreenshotWithTwoDocumentsIsNotBlank) {
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("one.bmp", Stripes(160, 120))), nullptr);
  ASSERT_NE(App()->OpenDocumentFile(WriteImage("two.bmp", Stripes(130, 200))), nullptr);
  Pump();
  // The second window was fitted while the first was open, with no scroll
  // bars left over from its first size.
  for (QMdiSubWindow* window : MainFrame()->GetMDIClient()->subWindowList()) {
    const CTavikView* view = qobject_cast<CChildFrame*>(window)->GetActiveView();
    EXPECT_EQ(view->viewport()->size(), view->GetTotalSize() + QSize(4, 4));
  }
  const QImage shot = MainFrame()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  if (const QByteArray where = qgetenv("ORVALO_VIEWER_SCREENSHOT"); !where.isEmpty()) {
    shot.save(QString::fromLocal8Bit(where));
  }
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 3) {
    for (int x = 0; x < shot.width(); x += 3) {
      colours.insert(shot.pixel(x, y));
    }
  }
  EXPECT_GT(colours.size(), 4);
  EXPECT_TRUE(colours.contains(qRgb(0, 0, 0)));
  EXPECT_TRUE(colours.contains(kHatch));
}

}  // namespace
}  // namespace orvalo::viewer::testing
