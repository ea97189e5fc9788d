/*
 * Checks the date and rectangle arithmetic behind a grid of months, with no widget and no
 * painting. The free tests pin where days fall in rows and columns, how rows are numbered, and how
 * cells and pictures are sized. The tests on the MonthClickTest fixture go the other way: they
 * take a point out of a month's frame and expect resolveClick to give back the day, month, year
 * and week drawn there. Point and click only agree when both are computed from the same bounds,
 * layout and header heights.
 */
#include "MonthGeometry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace MonthGeometry;

namespace {

QDate date(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The week label of the row that holds day.
int weekOfRow(const QDate& day, int firstDay)
{
    // weekLabel is given the first day of a row, so the day goes through rowStart with the same
    // firstDay first.
    return weekLabel(rowStart(day, firstDay), firstDay);
}

} // namespace

TEST(MonthGeometry, PutsTheFirstInTheColumnOfItsWeekday)
{
    // The column is the distance from firstDay to the weekday, counted from Sunday as 0 and
    // wrapped at 7: 1 November 2025 is a Saturday, so Monday first gives 6 - 1 = 5.
    const struct {
        QDate first;
        int firstDay;
        int column;
    } cases[] = {
        {date(2025, 6, 1), 1, 6},  // a Sunday, Monday first: the seventh column
        {date(2025, 6, 1), 0, 0},
        {date(2025, 6, 1), 6, 1},  // Saturday first
        {date(2025, 9, 1), 1, 0},  // a Monday
        {date(2025, 9, 1), 0, 1},
        {date(2025, 11, 1), 6, 0}, // a Saturday
        {date(2025, 11, 1), 1, 5},
        {date(2025, 11, 1), 4, 6}, // other first days draw Sunday first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString() + " first day " + std::to_string(c.firstDay));
        const QList<DayPlace> places = dayPlaces(c.first, c.firstDay);
        EXPECT_EQ(places.constFirst().column, c.column);
        EXPECT_EQ(places.constFirst().row, 0);
    }
}

TEST(MonthGeometry, AWeekNumberColumnMovesTheDaysOneColumnRight)
{
    Layout layout;
    layout.weekNumbers = true;
    // Eight columns of 50, the week numbers included, take 400 of the 402. The 1st is a Sunday in
    // column 6, and dayCell adds the extra column itself, so the left edge is at 350.
    const MonthFrame frame = monthFrame(QRectF(0, 0, 402, 300), false, layout, {});
    const QList<DayPlace> june = dayPlaces(date(2025, 6, 1), 1);
    EXPECT_DOUBLE_EQ(frame.columnWidth, 50.0);
    EXPECT_DOUBLE_EQ(frame.dayCell(0, june.constFirst().column).left(), 7 * 50.0) << "the eighth column";
}

TEST(MonthGeometry, RowsStartOnTheFirstWeekday)
{
    // June 2025 Monday first: Sunday the 1st alone in row 0, Monday the 2nd opens row 1, the 30th opens row 5.
    const QList<DayPlace> june = dayPlaces(date(2025, 6, 15), 1);
    // Any day of the month yields the whole month, here the 15th. The index is the day less one;
    // the size is asserted so that at(29) stays in range.
    ASSERT_EQ(june.size(), 30);
    EXPECT_EQ(june.at(1).row, 1);
    EXPECT_EQ(june.at(1).column, 0);
    EXPECT_EQ(june.at(29).row, 5);
    EXPECT_EQ(june.at(29).column, 0);
}

TEST(MonthGeometry, FebruaryHasTheDaysOfItsYear)
{
    // 2100 divides by 100 but not by 400 and is no leap year, while 2000 divides by 400 and is
    // one.
    const struct {
        int year;
        int days;
    } cases[] = {{2024, 29}, {2025, 28}, {2100, 28}, {2000, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const QList<DayPlace> february = dayPlaces(date(c.year, 2, 10), 0);
        ASSERT_EQ(february.size(), c.days);
        EXPECT_EQ(february.constLast().date, date(c.year, 2, c.days));
    }
}

TEST(MonthGeometry, MondayFirstRowsShowIso8601WeeksFrom2025To2027)
{
    // Going day by day checks that all seven days of a row lead to one label, also across New
    // Year. ASSERT stops at the first wrong day instead of reporting each one after it.
    for (QDate day = date(2025, 1, 1); day <= date(2027, 12, 31); day = day.addDays(1)) {
        ASSERT_EQ(weekOfRow(day, 1), day.weekNumber()) << day.toString(Qt::ISODate).toStdString();
    }
    // 1 January 2026 is a Thursday, which gives 2026 an ISO week 53. The row from 28 December 2026
    // also holds 1 January 2027, hence the same number below.
    EXPECT_EQ(weekOfRow(date(2026, 12, 28), 1), 53) << "the last row of 2026";
    EXPECT_EQ(weekOfRow(date(2025, 12, 29), 1), 1) << "a row starting 29 December";
    EXPECT_EQ(weekOfRow(date(2027, 1, 1), 1), 53) << "the first row of 2027 is still week 53";
}

TEST(MonthGeometry, OtherRowsCountTheWeekHoldingTheFirstOfJanuaryAsWeekOne)
{
    // The same day can get two labels: 27 December 2025 is a Saturday. Sunday first it ends the
    // row from the 21st, week 52; Saturday first it opens the row that reaches 2 January, week 1.
    const struct {
        QDate day;
        int firstDay;
        int week;
    } cases[] = {
        {date(2025, 1, 1), 0, 1},    {date(2025, 1, 4), 0, 1},    {date(2025, 1, 5), 0, 2},
        {date(2025, 12, 27), 0, 52}, {date(2025, 12, 28), 0, 1},  // the row of 1 January 2026
        {date(2026, 12, 31), 0, 1},  {date(2027, 1, 3), 0, 2},    {date(2029, 12, 30), 0, 1},
        {date(2024, 12, 29), 0, 1},  {date(2025, 1, 3), 6, 1},    {date(2025, 1, 4), 6, 2},
        {date(2025, 12, 27), 6, 1},  {date(2025, 12, 26), 6, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " first day " + std::to_string(c.firstDay));
        EXPECT_EQ(weekOfRow(c.day, c.firstDay), c.week);
    }
    // Row after row the label goes up by one, or starts again at 1.
    for (const int firstDay : {0, 6}) {
        int last = weekOfRow(date(2025, 1, 1), firstDay);
        // Starts one row after that of 1 January 2025, whose label is already in last.
        for (QDate row = rowStart(date(2025, 1, 1), firstDay).addDays(7); row < date(2028, 1, 1); row = row.addDays(7)) {
            const int week = weekLabel(row, firstDay);
            ASSERT_TRUE(week == last + 1 || week == 1) << row.toString(Qt::ISODate).toStdString();
            last = week;
        }
    }
}

TEST(MonthGeometry, MonthOffsetsAreCountedOnCalendarMonths)
{
    // Going back a fixed 30 days from 31 January would stay in January; the month has to be
    // stepped, not the days.
    EXPECT_EQ(firstMonthDrawn(date(2025, 1, 31), -1), date(2024, 12, 1));
    EXPECT_EQ(firstMonthDrawn(date(2025, 3, 31), 0), date(2025, 3, 1));
    EXPECT_EQ(firstMonthDrawn(date(2025, 11, 30), 14), date(2027, 1, 1));
    // A day whose local midnight does not exist is an ordinary date here.
    EXPECT_EQ(firstMonthDrawn(date(2023, 10, 1), -1), date(2023, 9, 1));
}

TEST(MonthGeometry, CellsFollowThePictureStyle)
{
    Layout layout;
    layout.across = 3;
    layout.down = 4;
    layout.imageStyle = 2;
    const QRectF bounds(0, 0, 600, 800);
    // 600 / 3 across is 200 wide; 800 / 4 down is 200 for each month, halved to 100 where picture
    // and calendar share it. Style 6 has no picture cell, so the calendar gets all 200.
    EXPECT_EQ(cellSize(bounds.size(), layout), QSizeF(200, 100)) << "a picture cell and a calendar cell per month";
    EXPECT_EQ(pictureCell(bounds, layout, 1, 0), QRectF(200, 0, 200, 100));
    EXPECT_EQ(calendarCell(bounds, layout, 1, 0), QRectF(200, 100, 200, 100)) << "the calendar below its picture";
    // Row 3 starts at 3 * 200 = 600, and the picture's 100 comes first.
    EXPECT_EQ(calendarCell(bounds, layout, 2, 3), QRectF(400, 700, 200, 100));
    layout.imageStyle = 6;
    EXPECT_EQ(cellSize(bounds.size(), layout), QSizeF(200, 200));
    EXPECT_TRUE(pictureCell(bounds, layout, 0, 0).isEmpty());
}

TEST(MonthGeometry, FitsAPictureByItsScaleType)
{
    const QRectF area(0, 0, 200, 100);
    // Type 1 takes the smaller ratio: 400 x 400 in 200 x 100 gives 0.25, so 100 x 100 with 50 left
    // over on each side. Type 3 scales 100 to the full width of 200, and centring the 200 of
    // height in 100 puts the top at -50.
    const struct {
        QSizeF picture;
        int type;
        QRectF want;
    } cases[] = {
        {{400, 400}, 1, {50, 0, 100, 100}},  // shrunk to fit, centred
        {{100, 50}, 1, {50, 25, 100, 50}},   // never enlarged
        {{100, 100}, 3, {0, -50, 200, 200}}, // by width, overflowing
        {{100, 100}, 4, {50, 0, 100, 100}},  // by height
        {{100, 50}, 0, {50, 25, 100, 50}},   // the size it has
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(fittedPicture(c.picture, area, c.type), c.want);
    }
    EXPECT_EQ(pictureArea(area, 20, 1), QRectF(0, 20, 200, 80));
    EXPECT_EQ(pictureArea(area, 20, 2), area);
}

// Twelve months from November 2025, four to a row, so month (i, j) is j * 4 + i months after
// November.
class MonthClickTest : public ::testing::Test {
protected:
    MonthClickTest()
    {
        layout.across = 4;
        layout.down = 3;
        layout.firstDay = 1;
        layout.weekNumbers = true;
        layout.marginC = 4;
    }

    MonthFrame frameOf(int i, int j) const
    {
        // Must use the bounds, layout and heights that the tests pass to resolveClick, or the
        // point would lie in another cell.
        return monthFrame(calendarRect(bounds, layout, i, j), titleInCalendar(layout.imageStyle, layout.titleBits),
                          layout, heights);
    }

    Layout layout;
    HeaderHeights heights{20, 14};
    QRectF bounds{0, 0, 1200, 900};
    QDate november = date(2025, 11, 1);
};

TEST_F(MonthClickTest, AClickOnADayGivesItsDateAndWeek)
{
    // The second month row starts with March 2026; 20 March is a Friday in its third row.
    const QList<DayPlace> march = dayPlaces(date(2026, 3, 1), layout.firstDay);
    const DayPlace twentieth = march.at(19);
    const QPointF point = frameOf(0, 1).dayCell(twentieth.row, twentieth.column).center();
    const Click click = resolveClick(point, bounds, layout, heights, november);
    // In order: day, day of the year, month, year, week. 20 March is day 31 + 28 + 20 = 79, and
    // its row starts on Monday the 16th, week 12.
    EXPECT_EQ(click, (Click{20, date(2026, 3, 20).dayOfYear(), 3, 2026, 12}));
}

TEST_F(MonthClickTest, TwelveMonthsFromNovemberCrossTheYear)
{
    EXPECT_EQ(resolveClick(frameOf(1, 0).rect.center(), bounds, layout, heights, november).month, 12);
    // (3, 2) is 2 * 4 + 3 = 11 months after November 2025.
    const Click last = resolveClick(frameOf(3, 2).rect.center(), bounds, layout, heights, november);
    EXPECT_EQ(last.month, 10);
    EXPECT_EQ(last.year, 2026);
}

TEST_F(MonthClickTest, AClickOnATitleSelectsTheMonthButNoDay)
{
    const MonthFrame frame = frameOf(2, 0);
    const Click click = resolveClick(QPointF(frame.rect.center().x(), frame.titleTop + 5), bounds, layout, heights, november);
    // Day, day of the year and week are -1 together, while month and year still name the month
    // hit, here two after November.
    EXPECT_EQ(click, (Click{-1, -1, 1, 2026, -1}));
}

TEST_F(MonthClickTest, AClickInAMarginLeavesTheFirstMonth)
{
    // The centre of this strip lies 4 beyond the right edge of the first calendar.
    const QRectF between(calendarRect(bounds, layout, 0, 0).right(), 100, 8, 10);
    EXPECT_EQ(resolveClick(between.center(), bounds, layout, heights, november), (Click{-1, -1, 11, 2025, -1}));
    // An empty cell of a row (after the month's last day) holds no day either.
    const MonthFrame frame = frameOf(0, 0);
    // Monday first, 30 November 2025 is a Sunday that closes row 4, so row 5 holds no day at all.
    EXPECT_EQ(resolveClick(frame.dayCell(5, 6).center(), bounds, layout, heights, november), (Click{-1, -1, 11, 2025, -1}));
}
