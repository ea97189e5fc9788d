#pragma once

#include <QDate>
#include <Qt>

// The calendar window's decisions, as pure functions: how the shown date
// moves, how the layout tag becomes months across and down, how each switch
// steps, and what a key means. The window controller only carries them out.
namespace CalendarNavigation {

// Month and year steps work on calendar dates and keep the day where the
// new month has it: a day the new month lacks becomes its last day, so one
// month on from 31 January is 29 February 2024 (never 2 March), and one
// year on from 29 February 2024 is 28 February 2025.
QDate monthsOn(const QDate& date, int months);
QDate yearsOn(const QDate& date, int years);
// The given month (1..12) of date's year, the day kept as above.
QDate monthOfYear(const QDate& date, int month);

struct MonthCounts {
    int across = 1;
    int down = 1;
    friend bool operator==(const MonthCounts&, const MonthCounts&) = default;
};
// Months across and down for a layout tag (1..12) laid out horizontally or
// vertically: 1 1x1, 2 2x1, 3 3x1, 4 2x2, 5 3x2, 6 4x3, n > 6 n x 1 (down
// and across swapped when vertical). Tags outside 1..12 count as 1.
MonthCounts monthCounts(int layoutTag, bool vertical);

// The window levels, as the settings keep them (level index 0..2).
enum Level { Desktop = 0, Normal = 1, Floating = 2 };
// The level after the level key: floating, normal, desktop, floating...
int rotatedLevel(int level);

// The switches, one step each.
int nextImageScale(int type);          // 0, 1, 2, 0...
int nextImageStyle(int style);         // 1..6, then 1
int nextDropShadow(int shadow);        // 1 becomes 0, anything else 1
int nextDayPosition(int position);     // right, centre, left, right...
// The month offset after its switch: 0 becomes -1 when more than one month
// is shown, anything else 0.
int nextOffsetMonth(int offset, int monthsShown);

// What a key does in the calendar window.
enum class KeyCommand {
    PassOn,       // not the calendar's key
    Unsupported,  // a function key with no meaning here: logged, beeps, passed on
    YearOn,
    YearBack,
    MonthOn,
    MonthBack,
    January,      // of the shown year
    December,     // of the shown year
    Today,
    DayPosition,  // F8 with Option
    Birthdays,    // F8 with Shift
    Level,        // F8
    Miniaturise,  // F10
    Hide,         // F11
};
// key is a Qt::Key. Up and Page Up are a year on, Down and Page Down a year
// back, Left and Right a month, F1 and Begin January, End December, Home
// today. Option is Alt (Qt::AltModifier).
KeyCommand keyCommand(int key, Qt::KeyboardModifiers modifiers);

// The shown date after a date step of the key (today for Today); date itself
// for the keys that do not move it.
QDate dateAfter(KeyCommand command, const QDate& date, const QDate& today);

} // namespace CalendarNavigation
