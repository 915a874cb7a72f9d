// Printing a document's image on one page at the physical size its resolution
// states: its width in printer dots is its width in pixels times the
// printer's dots per inch over the image's. The image's top-left corner sits
// 100 printer dots right of and below the origin of the printable area, and
// transparency is flattened to white first, since paper has no alpha.
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdint>

#include "image_bridge.h"
#include "tavik_doc.h"
#include "tavik_view.h"

namespace orvalo::viewer {
namespace {

// Printer dots between the printable area's origin and the image.
constexpr int kPrintOffset = 100;

// Pixels at `imageDpi` as dots at `printerDpi`, the quotient truncated.
int PrintedExtent(uint32_t pixels, int printerDpi, int32_t imageDpi) {
  return static_cast<int>(static_cast<uint64_t>(pixels) * static_cast<uint64_t>(printerDpi) /
                          static_cast<uint64_t>(imageDpi));
}

}  // namespace

void CTavikView::OnDraw(QPainter& dc) {
  if (dynamic_cast<QPrinter*>(dc.device())) {
    DrawOnPrinter(dc);
  } else {
    DrawOnScreen(dc);
  }
}

void CTavikView::DrawOnPrinter(QPainter& dc) {
  const CxImage* image = m_pDocument->GetImage();
  if (!image || !image->IsValid()) {
    return;
  }
  const int width = PrintedExtent(image->GetWidth(), dc.device()->logicalDpiX(), image->GetXDPI());
  const int height =
      PrintedExtent(image->GetHeight(), dc.device()->logicalDpiY(), image->GetYDPI());
  CxImage flat(0);
  flat.Copy(*image, true, true, true);
  const CxImage::ImageColour white{255, 255, 255};
  if (const int32_t transparent = flat.GetTransIndex(); transparent >= 0) {
    flat.SetPaletteColor(static_cast<uint8_t>(transparent), white);
  }
  flat.SetTransColor(white);
  flat.AlphaStrip();
  dc.setRenderHint(QPainter::LosslessImageRendering);
  dc.drawImage(QRect(kPrintOffset, kPrintOffset, width, height), ToDisplayImage(flat));
}

bool CTavikView::OnPreparePrinting(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  return dialog.exec() == QDialog::Accepted;
}

bool CTavikView::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  return OnPreparePrinting(printer) && PrintOn(printer);
}

// Without a printer to print on (no print system, so Qt would fall back to a
// PDF file without a name) the print dialog is shown after all, so that the
// user can choose where the page goes.
bool CTavikView::OnFilePrintDirect() {
  QPrinter printer(QPrinter::HighResolution);
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty() &&
      !OnPreparePrinting(printer)) {
    return false;
  }
  return PrintOn(printer);
}

bool CTavikView::PrintOn(QPrinter& printer) {
  printer.setDocName(m_pDocument->GetTitle());
  QPainter dc;
  if (!dc.begin(&printer)) {
    return false;
  }
  OnDraw(dc);
  return dc.end();
}

}  // namespace orvalo::viewer
