#pragma once

#include <QPointF>

// The hands of the menu-bar clock's analog icon. Angles are in degrees,
// counter-clockwise from the positive x axis, so 90 points at 12 o'clock and
// 0 at 3 o'clock.
struct ClockHands {
    // 30 degrees an hour plus half a degree a minute.
    double hourDegrees = 90.0;
    // 6 degrees a minute plus a tenth of a degree a second, in whole degrees:
    // the hand moves one degree every ten seconds.
    double minuteDegrees = 90.0;

    static ClockHands at(int hour, int minute, int second);

    // The end of a hand of that length from centre, in image coordinates
    // (y grows downwards).
    static QPointF tip(const QPointF& centre, double length, double degrees);
};
