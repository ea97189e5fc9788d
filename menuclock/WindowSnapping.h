#pragma once

#include <QPoint>
#include <QRect>

// Where a borderless window that snaps to the screen's edges goes, in Qt's
// desktop coordinates (y down from the top of the virtual desktop).
namespace WindowSnapping {

// The distance at which a window is pulled to an edge, in points.
inline constexpr int defaultTolerance = 30;

// The window's new top-left corner after a move left it at frame, on a
// screen whose usable area (without panels and docks) is visible. Each edge
// of the window closer to the same edge of that area than tolerance (a
// window past an edge is closer than any tolerance) moves onto it, padding
// points inside. The edges are tried bottom, left, right, top, each on the
// corner the one before left, so a window near two opposite edges ends at
// the top, or at the right.
QPoint snapped(const QRect& frame, const QRect& visible, int tolerance, int padding);

// The top-left corner a drag puts the window at: the pointer minus where in
// the window the drag began, never with the top edge above area's top (the
// window cannot be dragged above the screens' usable space).
QPoint dragged(const QPoint& pointer, const QPoint& grabbedAt, const QRect& area);

} // namespace WindowSnapping
