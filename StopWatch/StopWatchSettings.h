#pragma once

#include <QString>

// The stopwatch's options packed into the one settings value "swSettings":
//   "R[%d] D[%d] W[%d] C[%g]"
// the display resolution, the direction, the window layer and the
// count-down's start value in seconds. Written and scanned in the C locale.
struct StopWatchSettings {
    static inline const QString key = QStringLiteral("swSettings");
    // What the main application writes for a new user.
    static inline const QString firstRunValue = QStringLiteral("R[1] D[0] W[1] C[0]");

    int resolution = 1; // R: 1 tenths of seconds, 10 seconds, anything else minutes
    int direction = 0;  // D: 0 counts up, 1 counts down
    int layer = 1;      // W: 0 floats above other windows, anything else a normal window
    float countDown = 30.0f; // C: seconds

    QString text() const;
    // Scans packed over these values: the fields read before the first
    // mismatch take the scanned values, the others keep theirs. Returns how
    // many were read.
    int scan(const QString& packed);
};
