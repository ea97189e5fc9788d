/*
 * Writes a window's frame as eight integers of text and reads it back from the first four, so the
 * screen's geometry is stored but plays no part in reading.
 */
#include "WindowFrameString.h"

#include "text/PackedText.h"

#include <cmath>

QString WindowFrameString::key(const QString& autosaveName)
{
    return QStringLiteral("NSWindow Frame ") + autosaveName;
}

QString WindowFrameString::format(const QRect& frame, const QRect& screenAvailableGeometry)
{
    return tovana::formatPacked("%d %d %d %d %d %d %d %d", frame.x(), frame.y(), frame.width(), frame.height(),
                                screenAvailableGeometry.x(), screenAvailableGeometry.y(),
                                screenAvailableGeometry.width(), screenAvailableGeometry.height());
}

std::optional<QRect> WindowFrameString::scan(const QString& text)
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    if (tovana::scanPacked(text, "%f %f %f %f", &x, &y, &width, &height) != 4)
        return std::nullopt;
    // Damaged or hostile numbers ("nan", "1e30") never reach the window.
    for (const float v : {x, y, width, height}) {
        // The limit also keeps the rounding below well inside int.
        if (!std::isfinite(v) || std::fabs(v) > 1.0e6f)
            return std::nullopt;
    }
    // Halves round away from zero: a width of 0.5 becomes 1 and is kept, 0.4 becomes 0 and is
    // refused.
    const QRect frame(int(std::lround(x)), int(std::lround(y)), int(std::lround(width)), int(std::lround(height)));
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}
