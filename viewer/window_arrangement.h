// Where the workspace puts its document windows: the cascade (also the place
// of every new window), the tile of windows stacked one above the other, and
// the icons of minimised windows in rows along the bottom edge. Plain
// geometry over sizes, so each rule can be checked on its own.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvalo::viewer {

// Place `index` of the cascade in `area`: `index` steps right of and below
// the area's top-left corner, reaching to its bottom-right corner. The
// places repeat once a window would lose more than a third of the area's
// height, so no cascaded window gets small.
QRect CascadePlace(const QRect& area, int index, int step);

// `count` windows tiled over `area` for the horizontal tile: columns of
// windows stacked one above the other, as many columns as the square root of
// the count (rounded down), the last column taking the windows left over.
// Windows one above the other first, left column first; together they cover
// the area exactly.
QList<QRect> TileHorizontally(const QRect& area, int count);

// Top-left corners of icons of the given sizes lined up along the bottom of
// a workspace of that size, left to right, a new row above when one is full.
QList<QPoint> IconPlaces(QSize workspace, const QList<QSize>& icons);

// The part of a workspace of that size that normal windows share: all of it
// above the icons' top rows.
QRect AreaAboveIcons(QSize workspace, const QList<QSize>& icons);

}  // namespace orvalo::viewer
