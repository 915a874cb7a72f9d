// CTavikView: shows a document's image at its natural size in the top-left
// corner over a grey diagonal-cross hatch, scrolls over it, fits its window
// to a newly received image, and prints the image at its physical size.
#pragma once

#include <QAbstractScrollArea>
#include <QBrush>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QPainter;
class QPrinter;

namespace orvalo::viewer {

class CChildFrame;
class CTavikDoc;

class CTavikView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CTavikView(CTavikDoc* document, QWidget* parent = nullptr);
  ~CTavikView() override;

  CTavikDoc* GetDocument() const { return m_pDocument.data(); }
  CChildFrame* GetParentFrame() const;

  void OnInitialUpdate();
  void OnUpdate(CTavikView* sender, int hint);
  // Draws on the screen (the painter's clip is the exposed area, in image
  // coordinates) or on a printer page.
  void OnDraw(QPainter& dc);
  // Resizes the window so that its client area is the image plus 4 pixels
  // each way, no larger than the room the main window leaves.
  void FitChildFrameToImage();
  // Fits now if a fit was asked for while the window was still hidden.
  void OnFrameShown();

  // Scrolling: the total size is the image's, in pixels.
  void SetScrollSizes(QSize total);
  QSize GetTotalSize() const { return m_totalSize; }
  QPoint GetScrollPosition() const;

  // Printing: with the print dialog, and without it (for the command line).
  // Both false when nothing was printed.
  bool OnFilePrint();
  bool OnFilePrintDirect();
  // Prints the document on the printer as set up, one page.
  bool PrintOn(QPrinter& printer);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool OnPreparePrinting(QPrinter& printer);
  void DrawOnScreen(QPainter& dc);
  void DrawOnPrinter(QPainter& dc);
  void UpdateScrollBars();
  void KeepScrollProportion(QSize oldTotal, QPoint oldPosition);
  void PageScrollBar(int action, bool horizontal);

  QPointer<CTavikDoc> m_pDocument;  // the document may go first when the program ends
  QBrush m_backgroundBrush;
  QSize m_totalSize{0, 0};
  QSize m_pageSize{0, 0};  // the scroll bars' page steps
  QSize m_lineSize{0, 0};  // and line steps
  bool m_bFitWhenShown = false;
};

}  // namespace orvalo::viewer
