/*
 * Checks the analogue clock icon in three steps: the angles that a time gives, the end point that
 * an angle gives, and the pixels drawn from both. Angles are in degrees counted anticlockwise from
 * the right, so 90 points up.
 */
#include "ClockHands.h"
#include "MenuBarImages.h"

#include "TestSupport.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The hour hand is at 90 - 30 * (hour % 12) - minute / 2, and seconds do not move it. The minute
// hand is at 90 - 6 * minute less one whole degree per ten seconds. For 9:45:30 that gives 90 -
// 270 - 22.5 = -202.5 and 90 - 270 - 3 = -183; the angles are not brought back into -180 to 180.
TEST(ClockHands, TurnWithTheTime)
{
    const struct {
        int hour, minute, second;
        double hourDegrees, minuteDegrees;
    } cases[] = {
        {3, 30, 0, -15.0, -90.0},     // between 3 and 4; straight down
        {15, 30, 0, -15.0, -90.0},    // afternoon hours use the same dial
        {12, 0, 59, 90.0, 85.0},      // 5.9 degrees are 5 whole ones
        {0, 0, 0, 90.0, 90.0},
        {6, 0, 9, -90.0, 90.0},       // the minute hand waits ten seconds for its first degree
        {9, 45, 30, -202.5, -183.0},
        {11, 59, 59, -269.5, -269.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ':' << c.minute << ':' << c.second);
        const ClockHands hands = ClockHands::at(c.hour, c.minute, c.second);
        EXPECT_DOUBLE_EQ(hands.hourDegrees, c.hourDegrees);
        EXPECT_DOUBLE_EQ(hands.minuteDegrees, c.minuteDegrees);
    }
}

// Image rows grow downwards, so the sine is subtracted: at 90 degrees the tip is at 11.5 - 6.5 =
// 5. The tolerance absorbs rounding, as the cosine of 90 degrees does not come out as exactly 0.
TEST(ClockHands, PointUpAtNinetyDegreesInImageCoordinates)
{
    const QPointF c(11.5, 11.5);
    const struct {
        double degrees;
        QPointF tip;
    } cases[] = {{90, {11.5, 5.0}}, {0, {18.0, 11.5}}, {-90, {11.5, 18.0}}, {180, {5.0, 11.5}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.degrees);
        const QPointF tip = ClockHands::tip(c, 6.5, k.degrees);
        EXPECT_NEAR(tip.x(), k.tip.x(), 1e-9);
        EXPECT_NEAR(tip.y(), k.tip.y(), 1e-9);
    }
}

// White has lightness 255, so the limit of 160 ignores the faint edge of a smoothed line.
bool dark(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)).lightness() < 160;
}

TEST(ClockHands, AreDrawnOnTheDialWhereTheyPoint)
{
    // With 23 pixels a side the centre is at 11.5, in the middle of pixel 11. A hand of 6.5 ends
    // at 18, so row 16 is covered and row 19 is not.
    QImage dial(23, 23, QImage::Format_ARGB32_Premultiplied);
    dial.fill(Qt::white);

    const QImage halfPastThree = MenuBarImages::analogIcon(dial, ClockHands::at(3, 30, 0));
    ASSERT_EQ(halfPastThree.size(), dial.size());
    EXPECT_TRUE(dark(halfPastThree, 11, 16)) << "minute hand straight down";
    EXPECT_FALSE(dark(halfPastThree, 11, 6)) << "nothing above the centre";
    EXPECT_TRUE(dark(halfPastThree, 13, 12)) << "hour hand right and a little down";
    EXPECT_FALSE(dark(halfPastThree, 8, 11)) << "nothing left of the centre";
    EXPECT_FALSE(dark(halfPastThree, 11, 19)) << "the minute hand stops 5 pixels short of the edge";

    const QImage noon = MenuBarImages::analogIcon(dial, ClockHands::at(12, 0, 59));
    EXPECT_TRUE(dark(noon, 11, 6)) << "both hands up";
    EXPECT_FALSE(dark(noon, 11, 16));
}

TEST(ClockHands, KeepTheDialsSizeAndPixelRatio)
{
    QImage dense(46, 46, QImage::Format_ARGB32_Premultiplied);
    dense.fill(Qt::white);
    // 46 pixels at ratio 2 are 23 units. pixel() counts device pixels, so (23, 32) is the point
    // (11.5, 16) on the dial, where the minute hand was found in the test above.
    dense.setDevicePixelRatio(2.0);
    const QImage icon = MenuBarImages::analogIcon(dense, ClockHands::at(3, 30, 0));
    EXPECT_EQ(icon.size(), QSize(46, 46));
    EXPECT_EQ(icon.deviceIndependentSize(), QSizeF(23, 23));
    EXPECT_TRUE(QColor(icon.pixel(23, 32)).lightness() < 160) << "minute hand down, in device pixels";
}

} // namespace
