// Printing: the image comes out at the physical size its resolution states,
// 100 printer dots right of and below the printable area's origin, with
// transparency flattened to white. The page is printed to a PDF file and
// rendered back with pdftoppm.
#include <QImage>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <optional>

#include "main_frame.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "tavik_view.h"
#include "viewer_fixture.h"

namespace orvalo::viewer::testing {
namespace {

constexpr int kRenderDpi = 300;
constexpr double kMarginPoints = 36.0;  // half an inch: whole points, as the PDF stores them

class PrintTest : public ViewerTest {
 protected:
  // Prints the document's active view to a PDF file and renders its page.
  QImage PrintAndRender() {
    const QString pdf = PathOf("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
                           QPageLayout::Point);
    m_printerDpi = printer.resolution();
    EXPECT_TRUE(ActiveView()->PrintOn(printer));
    const QString stem = PathOf("render");
    const int status = QProcess::execute(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, stem});
    EXPECT_EQ(status, 0) << "pdftoppm failed";
    return QImage(stem + QStringLiteral(".png"));
  }

  void ShowImage(CxImage image) {
    Trigger(ID_FILE_NEW);
    ActiveDocument()->AttachImage(std::make_unique<CxImage>(std::move(image)));
    ActiveDocument()->UpdateAllViews(nullptr, HINT_NEW_IMAGE);
  }

  double m_printerDpi = 0;
};

// The box holding every pixel darker than mid-grey.
std::optional<QRect> DarkBox(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) < 128) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  if (box.isNull()) {
    return std::nullopt;
  }
  return box;
}

TEST_F(PrintTest, ImagePrintsAtItsPhysicalSize) {
  // 600 x 300 pixels at 300 dots per inch: 2 x 1 inches.
  ShowImage(MakeImage(600, 300, 1, [](int, int) { return true; }, 300));
  const QImage page = PrintAndRender();
  ASSERT_FALSE(page.isNull());
  const std::optional<QRect> box = DarkBox(page);
  ASSERT_TRUE(box.has_value());
  // The printable area starts at the margin; the image 100 printer dots further in.
  const double origin = kMarginPoints / 72.0 * kRenderDpi + 100.0 * kRenderDpi / m_printerDpi;
  EXPECT_NEAR(box->left(), origin, 1.5);
  EXPECT_NEAR(box->top(), origin, 1.5);
  EXPECT_NEAR(box->width(), 2 * kRenderDpi, 2);
  EXPECT_NEAR(box->height(), 1 * kRenderDpi, 2);
}

TEST_F(PrintTest, TransparentEntryPrintsWhite) {
  CxImage image = MakeImage(60, 30, 8, [](int x, int) { return x < 30; }, 96);
  image.SetPaletteColor(255, CxImage::ImageColour{0, 0, 255});  // red
  image.SetTransIndex(255);
  ShowImage(std::move(image));
  const QImage page = PrintAndRender();
  ASSERT_FALSE(page.isNull());
  int red = 0;
  for (int y = 0; y < page.height(); y += 2) {
    for (int x = 0; x < page.width(); x += 2) {
      const QRgb pixel = page.pixel(x, y);
      red += qRed(pixel) > 200 && qGreen(pixel) < 100;
    }
  }
  EXPECT_EQ(red, 0);
  // 60 pixels at 96 dots per inch are 0.625 inches.
  const std::optional<QRect> box = DarkBox(page);
  ASSERT_TRUE(box.has_value());
  EXPECT_NEAR(box->width(), 30 * kRenderDpi / 96.0, 2);
}

TEST_F(PrintTest, PrintCommandAsksWithThePrintDialog) {
  ShowImage(MakeImage(10, 10, 1, [](int, int) { return true; }));
  bool asked = false;
  AnswerNextDialog([&](QDialog* dialog) {
    asked = qobject_cast<QPrintDialog*>(dialog) != nullptr;
    dialog->reject();
  });
  Trigger(ID_FILE_PRINT);
  EXPECT_TRUE(asked);
}

TEST_F(PrintTest, DocumentWithoutImagePrintsNothing) {
  Trigger(ID_FILE_NEW);
  const QImage page = PrintAndRender();
  ASSERT_FALSE(page.isNull());
  EXPECT_FALSE(DarkBox(page).has_value());
}

}  // namespace
}  // namespace orvalo::viewer::testing
