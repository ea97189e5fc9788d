#pragma once

#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The month grid's geometry: how the view's bounds are cut into month cells
// and picture cells, where each day of a month sits, which week a row is and
// which date a point falls on. Pure functions of the layout and of dates, so
// painting and the resolution of a click share them and a click resolves
// without a paint.
//
// Coordinates are Qt's: y grows downwards and a rectangle's top is its
// smallest y. Lengths are in points (device-independent pixels). Everything
// is done on calendar dates, never on local midnights, which some zones skip.
namespace MonthGeometry {

// Weekdays as the settings count them: 0 Sunday, 1 Monday ... 6 Saturday.
int weekdayOf(const QDate& date);

// value modulo modulus, always in 0 .. modulus - 1 (mod(-1, 7) is 6).
int mod(int value, int modulus);

// The weekday each row starts on: 1 (Monday) and 6 (Saturday) as given,
// every other value Sunday (0).
int rowStartWeekday(int firstDay);

// The day column (0..6, left of nothing: a week-number column comes on top)
// of weekday in rows that start on firstDay.
int dayColumn(int weekday, int firstDay);

// The first day of the month that lies offset months after current's month.
QDate firstMonthDrawn(const QDate& current, int offset);

// The first day of the row that holds date.
QDate rowStart(const QDate& date, int firstDay);

// The week number of the row that starts on rowStartDate. Monday-first rows
// show ISO 8601 weeks; rows that start on Sunday or Saturday count the row
// holding 1 January as week 1 (so the last row of December that already
// holds the next 1 January is week 1 too).
int weekLabel(const QDate& rowStartDate, int firstDay);

struct DayPlace {
    QDate date;
    int row = 0;    // 0 (top) .. 5
    int column = 0; // day column 0..6
};

// Every day of the month of anyDay, first to last, with its row and column.
QList<DayPlace> dayPlaces(const QDate& anyDay, int firstDay);

struct Layout {
    int across = 1;       // months across (cntH)
    int down = 1;         // months down (cntV)
    int imageStyle = 1;   // 1..6; other values draw as 1
    int titleBits = 3;    // 1: month title, 2: weekday header
    bool weekNumbers = false;
    int firstDay = 6;
    int margin = 1;       // inset of picture cells and background fills
    int marginC = 2;      // inset of calendar cells
};

// The line heights of the month title and weekday header fonts.
struct HeaderHeights {
    double title = 0.0;
    double weekday = 0.0;
};

// 2 for the styles with a picture cell above each calendar cell (2..5), else 1.
int rowsPerMonth(int imageStyle);
// Whether the calendar rectangle itself shows the month title.
bool titleInCalendar(int imageStyle, int titleBits);
// Whether the picture cells show the month title (styles 2 and 3).
bool titleInPictureCell(int imageStyle);

// One cell: bounds width / across by bounds height / (down x rows per month).
QSizeF cellSize(const QSizeF& bounds, const Layout& layout);
// The calendar cell of the month in column i, row j (0, 0 top left).
QRectF calendarCell(const QRectF& bounds, const Layout& layout, int i, int j);
// The picture cell above it; an empty rectangle in styles 1 and 6.
QRectF pictureCell(const QRectF& bounds, const Layout& layout, int i, int j);
// The calendar cell inset by marginC: the month is drawn into it.
QRectF calendarRect(const QRectF& bounds, const Layout& layout, int i, int j);

// One month's calendar rectangle cut into title, weekday header and grid.
struct MonthFrame {
    QRectF rect;
    double titleTop = 0.0;   // top of the title line (when a title is shown)
    double weekdayTop = 0.0; // top of the weekday header line
    double gridTop = 0.0;    // top of the six rows of days
    double gridHeight = 0.0;
    double rowHeight = 0.0;
    double columnWidth = 0.0;
    int firstDayColumn = 0;  // 1 when a week-number column comes first

    // The cell of a day in row (0..5) and day column (0..6).
    QRectF dayCell(int row, int column) const;
    // The cell of a row's week number.
    QRectF weekNumberCell(int row) const;
};

MonthFrame monthFrame(const QRectF& rect, bool showTitle, const Layout& layout, const HeaderHeights& heights);

// Whether point lies in rect, counting the left and top edges in and the
// right and bottom edges out, so neighbouring cells never both hold a point.
bool contains(const QRectF& rect, const QPointF& point);

// The rectangle a picture of size source takes in destination for a scale
// type: 3 scales by width, 4 by height, 1 shrinks to fit (never enlarges);
// the result is centred in destination. Other types keep the source size.
QRectF fittedPicture(const QSizeF& source, const QRectF& destination, int scaleType);

// The area a picture is drawn into inside rect, whose top cutTop points hold
// a title (or title and weekday header): scale type 2 takes all of rect.
QRectF pictureArea(const QRectF& rect, double cutTop, int scaleType);

// What a point means: the day (with its day of year and row's week), or only
// the month whose calendar rectangle holds it; otherwise the first month.
struct Click {
    int day = -1;
    int dayOfYear = -1;
    int month = 0;
    int year = 0;
    int week = -1;

    friend bool operator==(const Click&, const Click&) = default;
};

Click resolveClick(const QPointF& point, const QRectF& bounds, const Layout& layout, const HeaderHeights& heights,
                   const QDate& firstMonth);

} // namespace MonthGeometry
