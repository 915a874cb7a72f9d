// The view on screen. Qt paints through a back buffer already, so a repaint
// draws straight into the exposed region: white, then the grey hatch over the
// image's area (or the whole window, if larger), then the image at its
// natural size. The hatch's pattern is anchored to the image's origin, so it
// moves with the image while scrolling. Scroll bars page by a tenth of the
// image and step by a tenth of that, as the classic scrolling view does.
#include "tavik_view.h"

#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "child_frame.h"
#include "resources/resource.h"
#include "tavik_doc.h"

namespace orvalo::viewer {
namespace {

const QColor kHatchColour(191, 191, 191);
const QColor kBackgroundColour(Qt::white);
// Page steps are this fraction of the total size, line steps this fraction of a page.
constexpr int kStepDivisor = 10;
// A fitted window shows this many pixels of background right of and below the image.
constexpr int kFitMargin = 4;

QSize ImageSize(const CxImage* image) {
  if (!image) {
    return {};
  }
  return {static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight())};
}

}  // namespace

CTavikView::CTavikView(CTavikDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_pDocument(document),
      m_backgroundBrush(kHatchColour, Qt::DiagCrossPattern) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { PageScrollBar(action, true); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { PageScrollBar(action, false); });
  m_pDocument->AddView(this);
}

CTavikView::~CTavikView() {
  if (m_pDocument) {
    m_pDocument->RemoveView(this);
  }
}

CChildFrame* CTavikView::GetParentFrame() const {
  for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
    if (auto* frame = qobject_cast<CChildFrame*>(widget)) {
      return frame;
    }
  }
  return nullptr;
}

void CTavikView::OnInitialUpdate() {
  OnUpdate(nullptr, 0);
}

void CTavikView::OnUpdate(CTavikView* /*sender*/, int hint) {
  const CxImage* image = m_pDocument->GetImage();
  if (image && hint == HINT_NEW_IMAGE) {
    const QPoint oldPosition = GetScrollPosition();
    const QSize oldTotal = m_totalSize;
    SetScrollSizes(ImageSize(image));
    if (oldTotal.width() != 0 && oldTotal.height() != 0) {
      KeepScrollProportion(oldTotal, oldPosition);
    }
    CChildFrame* frame = GetParentFrame();
    if (frame && !frame->isMinimized() && !frame->isMaximized()) {
      FitChildFrameToImage();
    }
  } else if (image) {
    SetScrollSizes(ImageSize(image));
  }
  viewport()->update();
}

// The frame's client area is this view's area inside its sunken edge, scroll
// bars included. Products in 64 bits: a large image's size times its old
// position passes 32.
void CTavikView::KeepScrollProportion(QSize oldTotal, QPoint oldPosition) {
  const QRect client = contentsRect();
  const auto scaled = [](int total, int position, int oldTotalExtent) {
    return static_cast<int>(static_cast<qint64>(total) * position / oldTotalExtent);
  };
  const int x = m_totalSize.width() > client.width()
                    ? scaled(m_totalSize.width(), oldPosition.x(), oldTotal.width())
                    : 0;
  const int y = m_totalSize.height() > client.height()
                    ? scaled(m_totalSize.height(), oldPosition.y(), oldTotal.height())
                    : 0;
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

// Sizes the window so that its client area is the image plus a margin, but
// no larger than the room between the window's top-left corner and the far
// edges of the workspace. A window not yet shown in the workspace is fitted
// when it is.
void CTavikView::FitChildFrameToImage() {
  CChildFrame* frame = GetParentFrame();
  if (!frame) {
    return;
  }
  if (!frame->mdiArea() || !frame->isVisible()) {
    m_bFitWhenShown = true;
    return;
  }
  m_bFitWhenShown = false;
  // The frame's border around its client area: the window's own margins
  // plus the sunken edge. Measured from fixed parts, since a window that is
  // just being shown may not have laid out its view yet.
  const QSize border = frame->size() - frame->contentsRect().size() + size() - contentsRect().size();
  const QWidget* workspace = frame->mdiArea()->viewport();
  const QPoint far = workspace->mapToGlobal(QPoint(workspace->width(), workspace->height()));
  const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
  const QSize room = QSize(far.x() - corner.x(), far.y() - corner.y()) - border -
                     QSize(kFitMargin, kFitMargin);
  const int width = std::min(room.width(), m_totalSize.width()) + border.width() + kFitMargin;
  const int height = std::min(room.height(), m_totalSize.height()) + border.height() + kFitMargin;
  frame->resize(width, height);
}

void CTavikView::OnFrameShown() {
  CChildFrame* frame = GetParentFrame();
  if (m_bFitWhenShown && frame && !frame->isMinimized() && !frame->isMaximized()) {
    FitChildFrameToImage();
  }
  m_bFitWhenShown = false;
}

void CTavikView::SetScrollSizes(QSize total) {
  m_totalSize = total;
  m_pageSize = total / kStepDivisor;
  m_lineSize = m_pageSize / kStepDivisor;
  UpdateScrollBars();
}

QPoint CTavikView::GetScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// When the whole image fits without scroll bars, the room is all the space
// inside the edge, whether or not bars still show from an earlier size.
void CTavikView::UpdateScrollBars() {
  const QSize whole = maximumViewportSize();
  const bool fits = m_totalSize.width() <= whole.width() && m_totalSize.height() <= whole.height();
  const QSize room = fits ? whole : viewport()->size();
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, m_totalSize.width() - room.width()));
  horizontal->setPageStep(room.width());
  horizontal->setSingleStep(std::max(1, m_lineSize.width()));
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, m_totalSize.height() - room.height()));
  vertical->setPageStep(room.height());
  vertical->setSingleStep(std::max(1, m_lineSize.height()));
}

// The slider's length shows the visible part, but a page click moves by a
// tenth of the image.
void CTavikView::PageScrollBar(int action, bool horizontal) {
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  const int page = std::max(1, horizontal ? m_pageSize.width() : m_pageSize.height());
  if (action == QAbstractSlider::SliderPageStepAdd) {
    bar->setSliderPosition(bar->value() + page);
  } else if (action == QAbstractSlider::SliderPageStepSub) {
    bar->setSliderPosition(bar->value() - page);
  }
}

void CTavikView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void CTavikView::scrollContentsBy(int dx, int dy) {
  viewport()->scroll(dx, dy);
}

void CTavikView::paintEvent(QPaintEvent* event) {
  QPainter dc(viewport());
  dc.setClipRegion(event->region());
  dc.translate(-GetScrollPosition());
  OnDraw(dc);
}

void CTavikView::DrawOnScreen(QPainter& dc) {
  const QRect area = dc.clipBoundingRect().toAlignedRect();
  dc.fillRect(area, kBackgroundColour);
  const QRect hatched(QPoint(0, 0), viewport()->size().expandedTo(m_totalSize));
  dc.setBrushOrigin(0, 0);
  dc.fillRect(hatched & area, m_backgroundBrush);
  const QImage& image = m_pDocument->GetDisplayImage();
  const QRect source = area & image.rect();
  if (!source.isEmpty()) {
    dc.drawImage(source.topLeft(), image, source);
  }
}

}  // namespace orvalo::viewer
