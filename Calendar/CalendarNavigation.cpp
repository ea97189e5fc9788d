/*
 * Computes the next state of the calendar window from the values passed in, holding no state of
 * its own. A key press takes two steps: keyCommand() turns the key into a command, and dateAfter()
 * turns the command into the new date through the step functions. Month and year steps that would
 * give an invalid date return the date they started from.
 */
#include "CalendarNavigation.h"

#include <QtGlobal>

namespace CalendarNavigation {

namespace {

// Asks the first of the month for its length, then holds the day within it: 31 in February 2025
// becomes 28. A month or year QDate does not accept gives a null date.
QDate clampedDay(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    return QDate(year, month, qBound(1, day, first.daysInMonth()));
}

} // namespace

QDate monthsOn(const QDate& date, int months)
{
    // QDate's own arithmetic works on the calendar and keeps the day inside
    // the new month (the last day when it has fewer).
    const QDate stepped = date.addMonths(months);
    return stepped.isValid() ? stepped : date;
}

QDate yearsOn(const QDate& date, int years)
{
    const QDate stepped = date.addYears(years);
    return stepped.isValid() ? stepped : date;
}

QDate monthOfYear(const QDate& date, int month)
{
    if (!date.isValid() || month < 1 || month > 12)
        return date;
    return clampedDay(date.year(), month, date.day());
}

MonthCounts monthCounts(int layoutTag, bool vertical)
{
    MonthCounts counts;
    switch (layoutTag) {
    case 2: counts = {2, 1}; break;
    case 3: counts = {3, 1}; break;
    case 4: counts = {2, 2}; break;
    case 5: counts = {3, 2}; break;
    case 6: counts = {4, 3}; break;
    default:
        // Tags 7 to 12 become a single row, so 9 is 9 by 1; 0, 1 and 13 fall back to 1 by 1. When
        // vertical, the swap below makes tag 5 two across and three down.
        counts = layoutTag > 6 && layoutTag <= 12 ? MonthCounts{layoutTag, 1} : MonthCounts{1, 1};
        break;
    }
    if (vertical)
        std::swap(counts.across, counts.down);
    return counts;
}

int rotatedLevel(int level)
{
    // Desktop (0) wraps: 0 - 1 is below Desktop, so the result is Floating (2).
    return level - 1 < Desktop ? Floating : level - 1;
}

int nextImageScale(int type)
{
    return type + 1 > 2 ? 0 : type + 1;
}

int nextImageStyle(int style)
{
    return style + 1 > 6 ? 1 : style + 1;
}

int nextDropShadow(int shadow)
{
    return shadow == 1 ? 0 : 1;
}

int nextDayPosition(int position)
{
    // Counts down: 2, 1, 0, then 2 again.
    return position - 1 < 0 ? 2 : position - 1;
}

int nextOffsetMonth(int offset, int monthsShown)
{
    return offset == 0 && monthsShown > 1 ? -1 : 0;
}

KeyCommand keyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return KeyCommand::YearOn;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return KeyCommand::YearBack;
    case Qt::Key_Left:
        return KeyCommand::MonthBack;
    case Qt::Key_Right:
        return KeyCommand::MonthOn;
    case Qt::Key_F1:
    case Qt::Key_Clear: // the keypad's Begin (5 without Num Lock)
        return KeyCommand::January;
    case Qt::Key_End:
        return KeyCommand::December;
    case Qt::Key_Home:
        return KeyCommand::Today;
    case Qt::Key_F8:
        // Alt is tested first, so F8 with both Alt and Shift gives DayPosition.
        if (modifiers.testFlag(Qt::AltModifier))
            return KeyCommand::DayPosition;
        if (modifiers.testFlag(Qt::ShiftModifier))
            return KeyCommand::Birthdays;
        return KeyCommand::Level;
    case Qt::Key_F10:
        return KeyCommand::Miniaturise;
    case Qt::Key_F11:
        return KeyCommand::Hide;
    default:
        break;
    }
    // F1, F8, F10 and F11 have returned above, so this catches the remaining function keys, such
    // as F2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return KeyCommand::Unsupported;
    return KeyCommand::PassOn;
}

QDate dateAfter(KeyCommand command, const QDate& date, const QDate& today)
{
    switch (command) {
    case KeyCommand::YearOn:
        return yearsOn(date, 1);
    case KeyCommand::YearBack:
        return yearsOn(date, -1);
    case KeyCommand::MonthOn:
        return monthsOn(date, 1);
    case KeyCommand::MonthBack:
        return monthsOn(date, -1);
    case KeyCommand::January:
        return monthOfYear(date, 1);
    case KeyCommand::December:
        return monthOfYear(date, 12);
    case KeyCommand::Today:
        return today;
    default:
        return date;
    }
}

} // namespace CalendarNavigation
