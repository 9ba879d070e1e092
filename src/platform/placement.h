#pragma once

#include <QPoint>
#include <QRect>

// Where a window's frame goes so that all of it can be seen in `area`: where
// it is, if it fits there; otherwise moved as little as needed, and on an
// axis where it is larger than the area, to the area's edge.
QPoint KeepOnScreen(const QRect& frame, const QRect& area);
