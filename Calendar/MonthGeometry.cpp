/*
 * Works out where everything in the month grid lies, without drawing: which months and days go in
 * which cells, the rectangles of calendars, pictures and titles, and which day a click hits.
 * Weekdays count from 0 for Sunday, and rows and columns from 0. The bounds are split into month
 * cells, a margin turns a cell into a calendar rectangle, and monthFrame() divides that into
 * title, header and day rows. Click handling follows the same chain, so a change to the layout
 * functions moves the clickable areas with it.
 */
#include "MonthGeometry.h"

#include <algorithm>

namespace MonthGeometry {

int mod(int value, int modulus)
{
    // The remainder in C++ takes the sign of the value: -1 % 7 is -1, which becomes 6 here.
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

int weekdayOf(const QDate& date)
{
    // Qt counts 1 Monday .. 7 Sunday.
    return date.dayOfWeek() % 7;
}

int rowStartWeekday(int firstDay)
{
    // Only Monday (1) and Saturday (6) are accepted besides Sunday; every other value starts the
    // row on Sunday.
    return firstDay == 1 || firstDay == 6 ? firstDay : 0;
}

int dayColumn(int weekday, int firstDay)
{
    // With rows starting on Monday, a Sunday gives 0 - 1 = -1, which mod() turns into column 6,
    // the last one.
    return mod(weekday - rowStartWeekday(firstDay), 7);
}

QDate firstMonthDrawn(const QDate& current, int offset)
{
    // Counting from the first of the month avoids the shortening addMonths() applies to late days,
    // and callers get a date that starts its month.
    return QDate(current.year(), current.month(), 1).addMonths(offset);
}

QDate rowStart(const QDate& date, int firstDay)
{
    return date.addDays(-dayColumn(weekdayOf(date), firstDay));
}

int weekLabel(const QDate& rowStartDate, int firstDay)
{
    // Rows starting on Monday match ISO weeks, so Qt's ISO week number is used; the other starts
    // are counted below from the row that holds 1 January.
    if (rowStartWeekday(firstDay) == 1)
        return rowStartDate.weekNumber();
    // The row that holds 1 January of the next year is already its week 1.
    const QDate nextNewYear(rowStartDate.year() + 1, 1, 1);
    if (rowStartDate.daysTo(nextNewYear) < 7)
        return 1;
    const QDate firstRow = rowStart(QDate(rowStartDate.year(), 1, 1), firstDay);
    // For 2025 with Sunday rows, 1 January is a Wednesday, so the first row starts on 29 December
    // 2024. The row of 5 January lies 7 days later and gets 7 / 7 + 1 = 2.
    return int(firstRow.daysTo(rowStartDate) / 7) + 1;
}

QList<DayPlace> dayPlaces(const QDate& anyDay, int firstDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // The number of empty cells before day 1. With a lead of 3, day 1 is in row 0, column 3, and
    // day 5 in row 1, column 0. The largest case, a lead of 6 and 31 days, ends at index 36, in
    // row 5, so six rows are enough.
    const int lead = dayColumn(weekdayOf(first), firstDay);
    QList<DayPlace> places;
    places.reserve(first.daysInMonth());
    for (int d = 0; d < first.daysInMonth(); ++d)
        places.append({first.addDays(d), (lead + d) / 7, (lead + d) % 7});
    return places;
}

int rowsPerMonth(int imageStyle)
{
    // Styles 2 to 5 give each month a picture cell above its calendar cell, which doubles the rows
    // the bounds are divided into.
    return imageStyle >= 2 && imageStyle <= 5 ? 2 : 1;
}

bool titleInCalendar(int imageStyle, int titleBits)
{
    if (imageStyle == 2 || imageStyle == 3)
        return false;
    if (imageStyle == 4 || imageStyle == 5)
        return true;
    // For the remaining styles bit 0 of titleBits decides; bit 1 belongs to the weekday header in
    // monthFrame().
    return (titleBits & 1) != 0;
}

bool titleInPictureCell(int imageStyle)
{
    return imageStyle == 2 || imageStyle == 3;
}

QSizeF cellSize(const QSizeF& bounds, const Layout& layout)
{
    // At least one cell each way, so a zero or negative count can't divide by zero.
    const int across = std::max(1, layout.across);
    const int down = std::max(1, layout.down);
    return {bounds.width() / across, bounds.height() / (down * rowsPerMonth(layout.imageStyle))};
}

QRectF calendarCell(const QRectF& bounds, const Layout& layout, int i, int j)
{
    const QSizeF cell = cellSize(bounds.size(), layout);
    const int rows = rowsPerMonth(layout.imageStyle);
    // The calendar takes the last row of its month: with two rows per month, month row 1 has its
    // picture in row 2 and its calendar in row 3.
    return {bounds.left() + i * cell.width(), bounds.top() + (j * rows + rows - 1) * cell.height(), cell.width(),
            cell.height()};
}

QRectF pictureCell(const QRectF& bounds, const Layout& layout, int i, int j)
{
    if (rowsPerMonth(layout.imageStyle) == 1)
        return {};
    const QSizeF cell = cellSize(bounds.size(), layout);
    return {bounds.left() + i * cell.width(), bounds.top() + j * 2 * cell.height(), cell.width(), cell.height()};
}

QRectF calendarRect(const QRectF& bounds, const Layout& layout, int i, int j)
{
    const double m = layout.marginC;
    return calendarCell(bounds, layout, i, j).adjusted(m, m, -m, -m);
}

QRectF MonthFrame::dayCell(int row, int column) const
{
    return {rect.left() + (column + firstDayColumn) * columnWidth, gridTop + row * rowHeight, columnWidth, rowHeight};
}

QRectF MonthFrame::weekNumberCell(int row) const
{
    return {rect.left(), gridTop + row * rowHeight, columnWidth, rowHeight};
}

MonthFrame monthFrame(const QRectF& rect, bool showTitle, const Layout& layout, const HeaderHeights& heights)
{
    MonthFrame frame;
    frame.rect = rect;
    const bool header = (layout.titleBits & 2) != 0;
    // The grid gets what the title and header leave, and the tops are then measured upward from
    // the bottom edge. A height of 200 with a header of 20 and a title of 30 leaves a grid of 150
    // starting at 50, the header at 30, the title at 0 and rows of 25.
    frame.gridHeight = rect.height() - (header ? heights.weekday : 0.0) - (showTitle ? heights.title : 0.0);
    frame.gridTop = rect.bottom() - frame.gridHeight;
    frame.weekdayTop = frame.gridTop - (header ? heights.weekday : 0.0);
    // The title sits right above the header, or above the grid without one.
    frame.titleTop = frame.weekdayTop - heights.title;
    frame.rowHeight = frame.gridHeight / 6.0;
    frame.firstDayColumn = layout.weekNumbers ? 1 : 0;
    // Two units of width are held back from the columns, and week numbers take an eighth column at
    // the left: 142 wide gives seven columns of 20, and 162 wide gives eight.
    frame.columnWidth = (rect.width() - 2.0) / (layout.weekNumbers ? 8.0 : 7.0);
    return frame;
}

bool contains(const QRectF& rect, const QPointF& point)
{
    // The right and bottom edges are excluded, so a point on the line between two cells belongs to
    // just one of them. QRectF::contains() would accept both edges.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

QRectF fittedPicture(const QSizeF& source, const QRectF& destination, int scaleType)
{
    if (source.isEmpty())
        return {destination.center(), QSizeF()};
    const double sx = destination.width() / source.width();
    const double sy = destination.height() / source.height();
    double scale = 1.0;
    // Type 3 fits the width and type 4 the height, even if the other side then overflows. Type 1
    // only shrinks: 400 by 300 into 200 by 200 gives factors 0.5 and 0.67, so the picture becomes
    // 200 by 150. Other types keep the source size.
    if (scaleType == 3)
        scale = sx;
    else if (scaleType == 4)
        scale = sy;
    else if (scaleType == 1 && (sx < 1.0 || sy < 1.0))
        scale = std::min(sx, sy);
    const QSizeF size = source * scale;
    // Centred both ways; a picture larger than the destination gets a negative offset and sticks
    // out equally on opposite sides.
    return {destination.left() + (destination.width() - size.width()) * 0.5,
            destination.top() + (destination.height() - size.height()) * 0.5, size.width(), size.height()};
}

QRectF pictureArea(const QRectF& rect, double cutTop, int scaleType)
{
    if (scaleType == 2)
        return rect;
    return rect.adjusted(0.0, cutTop, 0.0, 0.0);
}

Click resolveClick(const QPointF& point, const QRectF& bounds, const Layout& layout, const HeaderHeights& heights,
                   const QDate& firstMonth)
{
    Click click;
    // A click outside every calendar reports the first month, with the day fields left at their
    // defaults.
    click.month = firstMonth.month();
    click.year = firstMonth.year();
    QDate month = firstMonth;
    for (int j = 0; j < layout.down; ++j) {
        // The month advances in the loop header, so it also moves on when a cell is skipped;
        // months run across first, then down.
        for (int i = 0; i < layout.across; ++i, month = month.addMonths(1)) {
            const QRectF rect = calendarRect(bounds, layout, i, j);
            if (!contains(rect, point))
                continue;
            // Set before the days are searched, so a click on the title, the header or an empty
            // cell still reports its month.
            click.month = month.month();
            click.year = month.year();
            const MonthFrame frame = monthFrame(rect, titleInCalendar(layout.imageStyle, layout.titleBits), layout, heights);
            for (const DayPlace& place : dayPlaces(month, layout.firstDay)) {
                if (contains(frame.dayCell(place.row, place.column), point)) {
                    click.day = place.date.day();
                    click.dayOfYear = place.date.dayOfYear();
                    click.week = weekLabel(rowStart(place.date, layout.firstDay), layout.firstDay);
                    return click;
                }
            }
        }
    }
    return click;
}

} // namespace MonthGeometry
