/*
 * Computes the layout of the clock face and converts between times, hand angles and mouse
 * positions, keeping no state. faceIn() comes first: the square, radius and centre it derives from
 * a frame are what the hands, focus ring, AM/PM text and mouse tests are measured from. In one
 * direction handAngles() feeds handStroke(); in the other dragAngle() turns a pointer position
 * into an angle and hourHandTime() turns that into a time.
 */
#include "ClockFaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ClockFaceGeometry {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The largest angle below a full turn.
const double justBelowFullTurn = std::nextafter(360.0, 0.0);

// Brings an angle into [0, 360). fmod keeps the sign of its argument, so -90 stays -90 and becomes
// 270 by the added turn. A tiny negative angle plus 360 can round to exactly 360, which the min
// holds just below.
double wrapped(double degrees)
{
    const double turn = std::fmod(degrees, 360.0);
    return turn < 0.0 ? std::min(turn + 360.0, justBelowFullTurn) : turn;
}

} // namespace

Face faceIn(const QRectF& frame)
{
    Face face;
    face.radius = std::min(frame.width(), frame.height()) / 2.0;
    // A frame at the origin, 200 wide and 100 high, gives radius 50, a square from x 50 to 150 and
    // the centre (100, 50).
    face.square = QRectF(frame.width() / 2.0 - face.radius, frame.y(), 2.0 * face.radius, 2.0 * face.radius);
    face.centre = QPointF(std::floor(face.square.x() + face.square.width() / 2.0 + 0.5),
                          std::floor(face.square.y() + face.square.height() / 2.0 + 0.5));
    return face;
}

HandAngles handAngles(int hour, int minute, int second)
{
    // 19:45 gives 570 + 22.5 = 592.5 for the hour hand, wrapped to 232.5, and 270 for the minute
    // hand.
    return {wrapped(30.0 * hour + 0.5 * minute), wrapped(6.0 * minute), wrapped(6.0 * second)};
}

QPointF direction(double degrees)
{
    // Sine goes with x and cosine with y because angles start at 12 o'clock and run clockwise: 90
    // degrees gives (1, 0), to the right.
    return {std::sin(radians(degrees)), std::cos(radians(degrees))};
}

QLineF handStroke(const Face& face, double degrees, double length)
{
    const QPointF d = direction(degrees);
    return {face.centre + innerRadius * face.radius * d, face.centre + length * face.radius * d};
}

QRectF focusRing(const Face& face)
{
    QRectF ring = face.square;
    // With y up, less height lowers the top edge and leaves the bottom one in place. A square of
    // side 100 ends as a ring 92 wide and 90 high.
    ring.setHeight(ring.height() - 2.0);
    return ring.adjusted(4.0, 4.0, -4.0, -4.0);
}

QPointF meridiemTextOrigin(const QRectF& frame, const Face& face)
{
    const double x0 = (frame.x() + face.square.x()) / 2.0;
    return {x0 + 2.0, frame.y() + 2.0};
}

QPointF meridiemShadowOrigin(const QRectF& frame, const Face& face)
{
    const double x0 = (frame.x() + face.square.x()) / 2.0;
    return {x0 + 3.0, frame.y() + 1.0};
}

QPointF digitalTextOrigin(const QRectF& frame, double textWidth)
{
    return {(frame.x() + frame.width() - textWidth) / 2.0, frame.y()};
}

QRectF digitalBackground(const QRectF& frame, double textHeight)
{
    return {0.0, 0.0, frame.width(), textHeight};
}

double digitalFontSize(const QRectF& frame, double pointSize, double textWidth)
{
    // A line too wide for its frame falls back on a moderate size, but never
    // grows: a bigger font would only overflow further.
    if (frame.x() + frame.width() < textWidth)
        return std::min(pointSize, digitalFallbackSize);
    return pointSize;
}

bool pressStartsDrag(const QRectF& frame, const QPointF& point)
{
    // The drawn face's centre, so a press on the dial of a frame wider than
    // high drags too.
    const Face face = faceIn(frame);
    const QPointF d = point - face.centre;
    const double reach = 0.9 * face.radius;
    return frame.contains(point) && d.x() * d.x() + d.y() * d.y() < reach * reach;
}

std::optional<double> dragAngle(const Face& face, const QPointF& point)
{
    const QPointF d = point - face.centre;
    if (d.x() == 0.0 && d.y() == 0.0)
        return std::nullopt;
    // atan2 of the unnormalised vector is the same angle.
    const double degrees = std::atan2(d.x(), d.y()) * 180.0 / std::numbers::pi;
    // atan2 answers between -180 and 180, so a point straight left of the centre comes out as -90
    // and is wrapped to 270.
    return wrapped(degrees);
}

HourMinute hourHandTime(double angle, bool afternoon)
{
    const double a = std::clamp(angle, 0.0, justBelowFullTurn);
    int hour = int(a / 30.0);
    // Both casts drop the fraction. 232.5 gives hour 7 with 22.5 degrees left, which is minute 45:
    // 7:45, or 19:45 in the afternoon. The clamp above keeps the hour at 11 or less before the 12
    // is added.
    const int minute = int((a - 30.0 * hour) / 30.0 * 60.0);
    if (afternoon)
        hour += 12;
    return {hour, minute};
}

QPointF toView(const QPointF& point, double viewHeight)
{
    return {point.x(), viewHeight - point.y()};
}

QRectF toView(const QRectF& rect, double viewHeight)
{
    // The rectangle's y is its lower edge on one side of the map and its upper edge on the other,
    // hence the height taken off too. In a view 100 high, y 10 with height 20 becomes 70, and 70
    // becomes 10 again.
    return {rect.x(), viewHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace ClockFaceGeometry
