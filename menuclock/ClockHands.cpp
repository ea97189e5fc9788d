#include "ClockHands.h"

#include <cmath>
#include <numbers>

ClockHands ClockHands::at(int hour, int minute, int second)
{
    ClockHands hands;
    hands.hourDegrees = 90.0 - ((hour % 12) * 30.0 + minute * 0.5);
    // Whole degrees in integers, so no tenth of a second is lost to rounding.
    hands.minuteDegrees = 90.0 - double((minute * 60 + second) / 10);
    return hands;
}

QPointF ClockHands::tip(const QPointF& centre, double length, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return {centre.x() + length * std::cos(radians), centre.y() - length * std::sin(radians)};
}
