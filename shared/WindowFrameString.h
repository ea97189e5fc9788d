#pragma once

#include <QRect>
#include <QString>

#include <optional>

// A window's frame kept in a settings domain under "NSWindow Frame <name>":
// the text "%d %d %d %d %d %d %d %d", the frame (x, y, width, height) and
// the available geometry of its screen when it was saved, in Qt's desktop
// coordinates (y down from the top of the virtual desktop). Written and
// read in the C locale, so a frame saved under a comma-decimal locale reads
// back the same. The floating world clocks' window keeps its frame this way
// in the settings of the process that shows it.
struct WindowFrameString {
    // "NSWindow Frame " followed by the window's autosave name.
    static QString key(const QString& autosaveName);

    static QString format(const QRect& frame, const QRect& screenAvailableGeometry);

    // The frame of a text: its first four numbers, read with "%f %f %f %f"
    // (so frames written with decimals read too, rounded to whole points).
    // Nothing when fewer than four are read, one is not a finite number of
    // at most a million, or the size is not positive.
    static std::optional<QRect> scan(const QString& text);
};
