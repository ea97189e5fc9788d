#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <optional>

// Where the parts of a clock face go, as pure functions of the control's
// bounds and the time, so drawing and mouse tracking agree and tests check
// the numbers without painting.
//
// Every point and rectangle here is in face coordinates: points (units of
// the control's bounds), the origin at the bottom-left corner, x to the
// right and y UP. Angles are degrees clockwise from 12 o'clock. The one
// place that turns them into Qt's y-down widget coordinates is toView(),
// used once by the painter and, the other way round, once for the mouse.
namespace ClockFaceGeometry {

// The analog face in a frame: radius r is half the smaller side; the square
// of side 2r sits at x = frame width / 2 - r (centred across the frame) and
// at the frame's y (in a frame taller than wide the face lies at its
// bottom edge); the centre is the square's middle rounded to whole points.
struct Face {
    double radius = 0.0;
    QRectF square;
    QPointF centre;
};
Face faceIn(const QRectF& frame);

// The hands' angles at a wall time (hour 0-23): the minute hand 6 degrees a
// whole minute (seconds do not move it), the hour hand 30 degrees an hour
// plus half a degree a minute, the second hand 6 degrees a second. Each is
// in [0, 360): 15:00 and 03:00 both give 90.
struct HandAngles {
    double hour = 0.0;
    double minute = 0.0;
    double second = 0.0;
};
HandAngles handAngles(int hour, int minute, int second);

// Lengths of the hands and of the stub behind the centre, as fractions of r.
inline constexpr double minuteHandLength = 0.775;
inline constexpr double hourHandLength = 0.5;
inline constexpr double secondHandLength = 0.8;
inline constexpr double innerRadius = -0.1;

// The unit vector of a hand at degrees: (sin a, cos a).
QPointF direction(double degrees);

// A hand's stroke: from a tenth of the radius behind the centre to length
// (a fraction of r) in front of it.
QLineF handStroke(const Face& face, double degrees, double length);

// The keyboard focus ring's rectangle: the face square 2 points lower, then
// inset by 4 points on every side.
QRectF focusRing(const Face& face);

// The lower-left corner of the AM/PM text and of its shadow: half way
// across the margin left of the face, 2 points in and up (the shadow one
// point further right and one lower).
QPointF meridiemTextOrigin(const QRectF& frame, const Face& face);
QPointF meridiemShadowOrigin(const QRectF& frame, const Face& face);

// The digital line: its lower-left corner (centred across the frame, at the
// frame's y) and the band behind it (from the origin, the frame's width and
// the text's height).
QPointF digitalTextOrigin(const QRectF& frame, double textWidth);
QRectF digitalBackground(const QRectF& frame, double textHeight);

// The point size of the digital line that does not fit its frame: 14 points
// at most. A size that already fits, or a line that is 14 points or less,
// keeps its size.
double digitalFontSize(const QRectF& frame, double pointSize, double textWidth);
inline constexpr double digitalFallbackSize = 14.0;

// Mouse presses. A press starts a drag of the hour hand when it lies in the
// frame and closer than 0.9 r to the drawn face's centre; any other press
// switches AM and PM.
bool pressStartsDrag(const QRectF& frame, const QPointF& point);

// The angle of the hour hand dragged to point, in [0, 360). At the centre
// there is no direction, and nothing (keep the time). An angle that rounds
// up to 360 (a pointer a hair left of 12 o'clock) is kept just below it, so
// it never reads as hour 12 of the half day.
std::optional<double> dragAngle(const Face& face, const QPointF& point);

// The time of day the hour hand at angle shows: hour = whole part of
// angle / 30, minute = whole part of the rest / 30 * 60, in the half day
// given (12 added in the afternoon). angle is clamped to [0, 360).
struct HourMinute {
    int hour = 0;
    int minute = 0;
    friend bool operator==(const HourMinute&, const HourMinute&) = default;
};
HourMinute hourHandTime(double angle, bool afternoon);

// From face coordinates to the y-down coordinates of a widget viewHeight
// high (and back: the map is its own inverse). A rectangle keeps its size.
QPointF toView(const QPointF& point, double viewHeight);
QRectF toView(const QRectF& rect, double viewHeight);

} // namespace ClockFaceGeometry
