/*
 * Checks the arithmetic and rules behind the floating clocks with fixed numbers, without making a
 * window. Label sizes are gathered in an Extent, and make() turns the number of clocks, the
 * columns, the clock size, the spacing and that extent into cell and content sizes. clockFrame()
 * and labelFrame() then place each clock with y running up from the bottom, and toView() flips
 * those frames into whole widget coordinates. The other tests cover the label text, when the
 * clocks are due for a redraw, and where a window lands when it is snapped or dragged.
 */
#include "FloatingClockLayout.h"
#include "WindowSnapping.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QVariantList location(const QString& city, const QString& country)
{
    return {QString(), city, QString(), country, u"Europe/Paris"_s, 1.0, QString(), QString(), QString(), QString(),
            true, true};
}

} // namespace

TEST(FloatingClockLayout, PlacesALabelledClockAsTheNumbersSay)
{
    // One analog clock of 72 points, 2 apart, whose widest text measured 97
    // by 17.
    FloatingClockLayout::Extent extent;
    // The widest text comes out as 100, 3 more than measured, while the height stays 17. The
    // smaller second text changes neither.
    extent.add(QSizeF(97, 17));
    extent.add(QSizeF(40, 12));
    EXPECT_EQ(extent.widest, 100.0);
    EXPECT_EQ(extent.tallest, 17.0);

    const FloatingClockLayout layout = FloatingClockLayout::make(1, 1, 72.0, 2.0, true, extent);
    // The cell is the extent's 100 plus 5.5. The row is the clock's 72, the spacing of 2 and the
    // label's 17, which makes 91, and the content adds 2 more for 93. The clock sits above the
    // label, at 2 + 17 = 19 from the bottom.
    EXPECT_EQ(layout.cellWidth, 105.5);
    EXPECT_EQ(layout.rowHeight, 91.0);
    EXPECT_EQ(layout.contentSize, QSizeF(105.5, 93));
    EXPECT_EQ(layout.clockFrame(0), QRectF(0, 19, 106, 72));
    EXPECT_EQ(layout.labelFrame(0), QRectF(0, 2, 106, 17.5));
    // On the widget, y runs down from the top: the clock above its label.
    EXPECT_EQ(FloatingClockLayout::toView(layout.clockFrame(0), 93), QRect(0, 2, 106, 72));
    // The label's upper edge is at 93 - (2 + 17.5) = 73.5 from the top, which lands on 74. Its
    // lower edge is at 93 - 2 = 91, which leaves a height of 17.
    EXPECT_EQ(FloatingClockLayout::toView(layout.labelFrame(0), 93), QRect(0, 74, 106, 17));
}

TEST(FloatingClockLayout, FillsTheColumnsRowByRowFromTheTopLeft)
{
    FloatingClockLayout::Extent none;
    none.widest = 72.0; // no labels on analog clocks: the clock size stands in
    // Each cell is 72 + 5.5 = 77.5 wide and each row 72 + 2 = 74 high. Two columns with one gap
    // make 155 + 2 = 157, and two rows make 148 + 2 = 150.
    const FloatingClockLayout four = FloatingClockLayout::make(4, 2, 72.0, 2.0, false, none);
    EXPECT_EQ(four.cellWidth, 77.5);
    EXPECT_EQ(four.rowHeight, 74.0);
    EXPECT_EQ(four.contentSize, QSizeF(157, 150));
    // The second column starts at 77.5 + 2 = 79.5. Since y runs up here, the upper row has the
    // larger value, 2 + 74 = 76, and the first clock belongs there.
    const struct {
        int p;
        QPointF at;
    } placed[] = {{0, {0, 76}}, {1, {79.5, 76}}, {2, {0, 2}}, {3, {79.5, 2}}};
    for (const auto& c : placed) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(four.clockFrame(c.p).topLeft(), c.at);
    }

    const FloatingClockLayout three = FloatingClockLayout::make(3, 2, 72.0, 2.0, false, none);
    EXPECT_EQ(three.rows, 2);
    const double h = three.contentSize.height();
    const QRect first = FloatingClockLayout::toView(three.clockFrame(0), h);
    const QRect second = FloatingClockLayout::toView(three.clockFrame(1), h);
    const QRect third = FloatingClockLayout::toView(three.clockFrame(2), h);
    EXPECT_EQ(first.top(), second.top()) << "the second beside the first";
    EXPECT_LT(first.left(), second.left());
    EXPECT_EQ(third.left(), first.left()) << "the third below the first";
    EXPECT_GT(third.top(), first.top());

    const FloatingClockLayout fewer = FloatingClockLayout::make(2, 5, 72.0, 2.0, false, none);
    EXPECT_EQ(fewer.columns, 2) << "no empty columns";
    EXPECT_EQ(fewer.rows, 1);
    // With the spacing taken as 0 the height is still 74: the clock's 72 and 2 that do not come
    // from the spacing.
    EXPECT_EQ(FloatingClockLayout::make(1, 1, 72.0, -3.0, false, none).contentSize, QSizeF(77.5, 74))
        << "a negative spacing is none";
}

// The comma appears only when there is a city and the country is asked for. The short record ends
// before the country's index 3, so its label keeps the comma and space with nothing after them.
TEST(FloatingClockLayout, LabelsShowTheCityAndTheCountryWhenAsked)
{
    const struct {
        const char* name;
        QVariantList record;
        bool country;
        QString label;
    } cases[] = {
        {"city alone", location(u"Paris"_s, u"France"_s), false, u"Paris"_s},
        {"with the country", location(u"Paris"_s, u"France"_s), true, u"Paris, France"_s},
        {"no city: the country anyway", location(QString(), u"France"_s), false, u"France"_s},
        {"no city, with the country", location(QString(), u"France"_s), true, u"France"_s},
        {"a short record", QVariantList{QString(), u"Oslo"_s}, true, u"Oslo, "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(floatingClockLabel(c.record, c.country), c.label);
    }
}

// A last day of -1 asks for a full refresh and makes shown clocks due at any second: at second 37
// the minutes-only clock is due with -1, but would not be with 14. The hidden row meets every
// reason to redraw at once and is still not due.
TEST(FloatingClockLayout, TheClocksAreRefreshedAtSecondZeroUnlessTheyShowSeconds)
{
    const struct {
        const char* name;
        bool secondHand;
        const char* format;
        int second;
        int lastDay;
        bool shown;
        bool due;
    } cases[] = {
        {"minutes only, second 0", false, "%a %d, %1I:%M %p", 0, 14, true, true},
        {"minutes only, second 1", false, "%a %d, %1I:%M %p", 1, 14, true, false},
        {"minutes only, second 59", false, "%a %d, %1I:%M %p", 59, 14, true, false},
        {"after a full refresh", false, "%a %d, %1I:%M %p", 37, -1, true, true},
        {"second hand", true, "%a %d, %1I:%M %p", 37, 14, true, true},
        {"seconds in the format", false, "%H:%M:%S", 37, 14, true, true},
        {"hidden", true, "%H:%M:%S", 0, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool everySecond = floatingClocksShowSeconds(c.secondHand, QString::fromLatin1(c.format));
        EXPECT_EQ(floatingClocksDue(c.second, everySecond, c.lastDay, c.shown), c.due);
    }
}

TEST(WindowSnapping, PullsAWindowOntoAnEdgeCloserThanTheTolerance)
{
    // A usable area below a 27-point bar; a window of 157 by 150.
    const QRect visible(0, 27, 1280, 773);
    const QSize size(157, 150);
    // The snapped positions are worked out from the sizes, giving 1123 and 650. QRect::right() and
    // bottom() would each be one less than the true edge.
    const int right = 1280 - 157;
    const int bottom = 800 - 150;
    // The distance must be strictly below the tolerance of 30, so 30 itself stays put. A window
    // already past an edge is pulled back however far it is, as the one at -60 shows, and padding
    // moves the landing place inwards, from 0 to 4.
    const struct {
        const char* name;
        QPoint at;
        int padding;
        QPoint lands;
    } cases[] = {
        {"10 from the left", {10, 300}, 0, {0, 300}},
        {"31 from the left", {31, 300}, 0, {31, 300}},
        {"30 from the left: not closer than the tolerance", {30, 300}, 0, {30, 300}},
        {"10 from the right", {right - 10, 300}, 0, {right, 300}},
        {"31 from the right", {right - 31, 300}, 0, {right - 31, 300}},
        {"10 below the top", {500, 37}, 0, {500, 27}},
        {"31 below the top", {500, 58}, 0, {500, 58}},
        {"10 above the bottom", {500, bottom - 10}, 0, {500, bottom}},
        {"31 above the bottom", {500, bottom - 31}, 0, {500, bottom - 31}},
        {"into a corner", {12, bottom - 3}, 0, {0, bottom}},
        {"past the left edge: pulled back", {-60, 300}, 0, {0, 300}},
        {"under the bar: pulled down", {500, 5}, 0, {500, 27}},
        {"with padding", {10, 300}, 4, {4, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowSnapping::snapped(QRect(c.at, size), visible, 30, c.padding), c.lands);
    }
    // Taller and wider than the area: near both opposite edges at once, the
    // top and the right win.
    EXPECT_EQ(WindowSnapping::snapped(QRect(QPoint(5, 40), QSize(1270, 740)), visible, 30, 0), QPoint(10, 27));
}

// The window's corner is the pointer minus the point where it was grabbed: (400, 300) less (20,
// 10) is (380, 290). Only the top is held: 4 - 10 = -6 becomes 0, while 4 - 20 = -16 stays.
TEST(WindowSnapping, ADragStopsWithTheTopEdgeAtTheTopOfTheScreens)
{
    const QRect area(0, 0, 1280, 800);
    const QPoint grabbed(20, 10);
    EXPECT_EQ(WindowSnapping::dragged(QPoint(400, 300), grabbed, area), QPoint(380, 290));
    EXPECT_EQ(WindowSnapping::dragged(QPoint(400, 4), grabbed, area), QPoint(380, 0)) << "not above the top";
    EXPECT_EQ(WindowSnapping::dragged(QPoint(4, 300), grabbed, area), QPoint(-16, 290)) << "sideways it may go off";
}
