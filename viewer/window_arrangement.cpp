// The arrangement rules of the workspace. A cascade keeps windows large: each
// reaches the far corner of the workspace, so cascading never throws away
// the room a fitted window had. The horizontal tile puts windows one above
// the other before it starts a second column.
#include "window_arrangement.h"

#include <algorithm>
#include <cmath>

namespace orvalo::viewer {
namespace {

// A cascade starts again at the corner once it has come down this fraction
// of the area's height.
constexpr int kCascadeDepthDivisor = 3;

// Splits `extent` pixels starting at `start` into `parts` spans that cover it
// exactly; span `i` as its start and its length.
std::pair<int, int> Span(int start, int extent, int parts, int i) {
  const int from = extent * i / parts;
  const int to = extent * (i + 1) / parts;
  return {start + from, to - from};
}

}  // namespace

QRect CascadePlace(const QRect& area, int index, int step) {
  if (step <= 0) {
    return area;
  }
  const int places = std::max(1, area.height() / (kCascadeDepthDivisor * step) + 1);
  const int offset = (index % places) * step;
  return area.adjusted(offset, offset, 0, 0);
}

QList<QRect> TileHorizontally(const QRect& area, int count) {
  QList<QRect> places;
  if (count <= 0) {
    return places;
  }
  const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
  const int rowsPerColumn = count / columns;
  for (int column = 0; column < columns; ++column) {
    const auto [x, width] = Span(area.left(), area.width(), columns, column);
    const int rows = column == columns - 1 ? count - rowsPerColumn * (columns - 1) : rowsPerColumn;
    for (int row = 0; row < rows; ++row) {
      const auto [y, height] = Span(area.top(), area.height(), rows, row);
      places.append(QRect(x, y, width, height));
    }
  }
  return places;
}

QList<QPoint> IconPlaces(QSize workspace, const QList<QSize>& icons) {
  QList<QPoint> places;
  int x = 0;
  int rowBottom = workspace.height();
  int rowHeight = 0;
  for (const QSize& icon : icons) {
    if (x > 0 && x + icon.width() > workspace.width()) {
      x = 0;
      rowBottom -= rowHeight;
      rowHeight = 0;
    }
    places.append(QPoint(x, rowBottom - icon.height()));
    x += icon.width();
    rowHeight = std::max(rowHeight, icon.height());
  }
  return places;
}

QRect AreaAboveIcons(QSize workspace, const QList<QSize>& icons) {
  int top = workspace.height();
  const QList<QPoint> places = IconPlaces(workspace, icons);
  for (const QPoint& place : places) {
    top = std::min(top, place.y());
  }
  return QRect(0, 0, workspace.width(), top);
}

}  // namespace orvalo::viewer
