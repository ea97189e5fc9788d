/*
 * Computes the corner for a moved or dragged window from its arguments alone; placing the window
 * is left to the caller.
 */
#include "WindowSnapping.h"

namespace WindowSnapping {

QPoint snapped(const QRect& frame, const QRect& visible, int tolerance, int padding)
{
    // QRect's right() and bottom() are the last pixel inside; the distances
    // here are between edges.
    const int visibleRight = visible.x() + visible.width();
    const int visibleBottom = visible.y() + visible.height();
    const int x = frame.x();
    const int y = frame.y();
    const int w = frame.width();
    const int h = frame.height();
    QPoint corner = frame.topLeft();
    // With the visible bottom at 1000, a window 200 high at y 790 is 10 away, so tolerance 30 and
    // padding 0 give y 800.
    if (visibleBottom - (y + h) < tolerance)
        corner.setY(visibleBottom - h - padding);
    if (x - visible.x() < tolerance)
        corner.setX(visible.x() + padding);
    if (visibleRight - (x + w) < tolerance)
        corner.setX(visibleRight - w - padding);
    // Tests the original y, not the corner set above, so the top overrides the bottom.
    if (y - visible.y() < tolerance)
        corner.setY(visible.y() + padding);
    return corner;
}

QPoint dragged(const QPoint& pointer, const QPoint& grabbedAt, const QRect& area)
{
    QPoint corner = pointer - grabbedAt;
    if (corner.y() < area.y())
        corner.setY(area.y());
    return corner;
}

} // namespace WindowSnapping
