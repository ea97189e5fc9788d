/*
 * Checks the arithmetic behind the clock faces with plain frames, points and times; no widget is
 * made. The geometry has y growing upwards, and toView turns a result over for the widget. Angles
 * are in degrees, clockwise from 12 o'clock. faceIn gives the square, radius and centre from which
 * hands, texts, focus ring and drag angle are worked out, and hourHandTime turns a dragged angle
 * back into a time.
 */
#include "ClockFaceGeometry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace g = ClockFaceGeometry;

namespace {

// Sines and cosines of angles in radians are rarely exact, so points are compared axis by axis
// with a small tolerance.
void expectPoint(const QPointF& got, const QPointF& want)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
}

} // namespace

TEST(ClockFaceGeometry, HandAnglesFollowTheWallTimeOnATwelveHourDial)
{
    // The hour hand moves 30 degrees an hour and half a degree a minute, so 3:30 gives 90 + 15 =
    // 105. The other hands move 6 degrees a step: 23:59:30 gives 330 + 29.5 = 359.5, then 354 and
    // 180.
    const struct {
        const char* name;
        int hour, minute, second;
        double wantHour, wantMinute, wantSecond;
    } cases[] = {
        {"3:30", 3, 30, 0, 105.0, 180.0, 0.0},
        // The seconds move the second hand only.
        {"12:00:59", 12, 0, 59, 0.0, 0.0, 354.0},
        {"12:30:45", 12, 30, 45, 15.0, 180.0, 270.0},
        // The 24 hours of the day go round the dial twice.
        {"03:00", 3, 0, 0, 90.0, 0.0, 0.0},
        {"15:00", 15, 0, 0, 90.0, 0.0, 0.0},
        {"midnight", 0, 0, 0, 0.0, 0.0, 0.0},
        {"18:00", 18, 0, 0, 180.0, 0.0, 0.0},
        {"23:59:30", 23, 59, 30, 359.5, 354.0, 180.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const g::HandAngles angles = g::handAngles(c.hour, c.minute, c.second);
        EXPECT_DOUBLE_EQ(angles.hour, c.wantHour);
        EXPECT_DOUBLE_EQ(angles.minute, c.wantMinute);
        EXPECT_DOUBLE_EQ(angles.second, c.wantSecond);
    }
}

TEST(ClockFaceGeometry, TheFaceIsCentredAcrossTheFrameAndLiesAtItsLowerEdge)
{
    const g::Face wide = g::faceIn(QRectF(0, 0, 200, 100));
    EXPECT_DOUBLE_EQ(wide.radius, 50.0);
    EXPECT_EQ(wide.square, QRectF(50, 0, 100, 100));
    expectPoint(wide.centre, {100, 50});

    const g::Face tall = g::faceIn(QRectF(0, 0, 100, 200));
    EXPECT_EQ(tall.square, QRectF(0, 0, 100, 100));
    // In the widget, whose y grows downwards, that is the lower half.
    EXPECT_EQ(g::toView(tall.square, 200), QRectF(0, 100, 100, 100));

    // The centre is rounded to whole points.
    expectPoint(g::faceIn(QRectF(0, 0, 73, 73)).centre, {37, 37});
}

TEST(ClockFaceGeometry, AHandRunsFromATenthOfTheRadiusBehindTheCentre)
{
    const g::Face face = g::faceIn(QRectF(0, 0, 200, 100));
    // 12 o'clock: straight up, y up.
    const QLineF minute = g::handStroke(face, 0.0, g::minuteHandLength);
    // The radius is 50, so the tail begins 5 points below the centre, at 45, and the tip at 88.75
    // is 0.775 of the radius above it.
    expectPoint(minute.p1(), {100, 45});
    expectPoint(minute.p2(), {100, 88.75});
    // 3 o'clock points right, 6 o'clock down: below the centre in the widget.
    expectPoint(g::handStroke(face, 90.0, g::hourHandLength).p2(), {125, 50});
    const QLineF six = g::handStroke(face, 180.0, g::secondHandLength);
    // The tip is 40 points from the centre, 0.8 of the radius: y is 50 - 40 = 10 here and 100 - 10
    // = 90 in the widget.
    expectPoint(six.p2(), {100, 10});
    expectPoint(g::toView(six.p2(), 100), {100, 90});
}

TEST(ClockFaceGeometry, TextsAndTheFocusRingSitWhereTheFaceSaysSo)
{
    const QRectF square(0, 0, 100, 100);
    const g::Face face = g::faceIn(square);
    expectPoint(g::meridiemTextOrigin(square, face), {2, 2});
    // The shadow falls one point right and one point down; with y growing upwards, down means 1
    // instead of 2.
    expectPoint(g::meridiemShadowOrigin(square, face), {3, 1});
    // Half way across the margin left of a face in a wide frame.
    const QRectF wide(0, 0, 200, 100);
    // The face begins at x = 50, so half the margin is 25, and the inset of 2 makes 27.
    expectPoint(g::meridiemTextOrigin(wide, g::faceIn(wide)), {27, 2});

    EXPECT_EQ(g::focusRing(face), QRectF(4, 4, 92, 90));

    expectPoint(g::digitalTextOrigin(QRectF(0, 0, 120, 20), 80), {20, 0});
    EXPECT_EQ(g::digitalBackground(QRectF(0, 0, 120, 30), 17), QRectF(0, 0, 120, 17));
}

TEST(ClockFaceGeometry, ADigitalLineTooWideForItsFrameFallsBackOnFourteenPointsButNeverGrows)
{
    const QRectF frame(0, 0, 100, 20);
    // The last argument is the line's width at the wanted size. 160 does not fit into 100, so 30
    // points become 14; 120 does not fit either, but 10 is already below 14 and stays; 90 fits and
    // keeps its 30.
    EXPECT_DOUBLE_EQ(g::digitalFontSize(frame, 30.0, 160.0), 14.0);
    EXPECT_DOUBLE_EQ(g::digitalFontSize(frame, 10.0, 120.0), 10.0);
    EXPECT_DOUBLE_EQ(g::digitalFontSize(frame, 30.0, 90.0), 30.0);
}

TEST(ClockFaceGeometry, APressDragsOnlyInsideTheDial)
{
    // The limit itself does not drag: with a radius of 50 it is 45 points, so 44.9 from the centre
    // drags and 45 does not. In the wide frame the centre is at x = 100, which leaves x = 30 well
    // outside.
    const struct {
        const char* name;
        QRectF frame;
        QPointF point;
        bool drags;
    } cases[] = {
        {"at the centre", {0, 0, 100, 100}, {50, 50}, true},
        {"just inside 0.9 r", {0, 0, 100, 100}, {50, 94.9}, true},
        {"on 0.9 r", {0, 0, 100, 100}, {50, 95}, false},
        {"in a corner of the frame", {0, 0, 100, 100}, {3, 3}, false},
        {"outside the frame", {0, 0, 100, 100}, {50, 101}, false},
        // The dial drawn in the middle of a wide frame, not at its left.
        {"the drawn dial of a wide frame", {0, 0, 200, 100}, {100, 50}, true},
        {"left of the dial of a wide frame", {0, 0, 200, 100}, {30, 50}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g::pressStartsDrag(c.frame, c.point), c.drags);
    }
}

TEST(ClockFaceGeometry, TheDragAngleIsUndefinedAtTheCentreAndStaysBelowAFullTurn)
{
    const g::Face face = g::faceIn(QRectF(0, 0, 100, 100));
    EXPECT_FALSE(g::dragAngle(face, face.centre).has_value());

    const struct {
        const char* name;
        QPointF offset;
        double want;
    } cases[] = {
        {"12 o'clock", {0, 30}, 0.0},
        {"3 o'clock", {30, 0}, 90.0},
        {"6 o'clock", {0, -30}, 180.0},
        {"9 o'clock", {-30, 0}, 270.0},
        {"half past one", {30, 30}, 45.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The offsets have y growing upwards, so (0, 30) is 12 o'clock. Angles left of the centre
        // come out negative and get a full turn added: -90 becomes 270.
        const std::optional<double> angle = g::dragAngle(face, face.centre + c.offset);
        ASSERT_TRUE(angle.has_value());
        EXPECT_NEAR(*angle, c.want, 1e-9);
    }

    // A hair left of 12 o'clock: atan2 gives a tiny negative angle, which a
    // full turn added rounds up to exactly 360.
    const std::optional<double> hair =
        g::dragAngle(face, QPointF(std::nextafter(face.centre.x(), 0.0), face.centre.y() + 30));
    ASSERT_TRUE(hair.has_value());
    EXPECT_LT(*hair, 360.0);
    EXPECT_GT(*hair, 359.9);
    EXPECT_EQ(g::hourHandTime(*hair, true), (g::HourMinute{23, 59}));
}

TEST(ClockFaceGeometry, TheHourHandsAngleGivesATimeInTheSameHalfOfTheDay)
{
    // Thirty degrees are an hour, so 45 gives 1:30. Minutes are cut, not rounded: 359.9 degrees is
    // 11 hours and 59.8 minutes, hence 11:59. An afternoon adds twelve hours, and angles out of
    // range are held at the first or last minute of the half day.
    const struct {
        const char* name;
        double angle;
        bool afternoon;
        g::HourMinute want;
    } cases[] = {
        {"3 o'clock in the morning", 90.0, false, {3, 0}},
        {"3 o'clock in the afternoon", 90.0, true, {15, 0}},
        {"45 degrees", 45.0, false, {1, 30}},
        {"359.9 degrees", 359.9, false, {11, 59}},
        {"0 degrees in the afternoon", 0.0, true, {12, 0}},
        // Never hour 24 (the next day), whatever the caller passes.
        {"a full turn in the afternoon", 360.0, true, {23, 59}},
        {"below zero", -5.0, false, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g::hourHandTime(c.angle, c.afternoon), c.want);
    }
}

TEST(ClockFaceGeometry, TheViewMapTurnsYUpsideDownAndIsItsOwnInverse)
{
    expectPoint(g::toView(QPointF(10, 20), 100), {10, 80});
    expectPoint(g::toView(g::toView(QPointF(10, 20), 100), 100), {10, 20});
    // A rectangle's upper edge becomes its top in the widget, so the height counts as well: 100 -
    // (10 + 30) = 60.
    EXPECT_EQ(g::toView(QRectF(5, 10, 20, 30), 100), QRectF(5, 60, 20, 30));
}
