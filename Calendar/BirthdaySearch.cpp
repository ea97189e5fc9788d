/*
 * Walks the people once, splitting the named ones of the clicked month into the clicked day's and
 * the rest, and returns the day's list if it has entries, otherwise the rest, each entry ending in
 * the birthday as text.
 */
#include "BirthdaySearch.h"

#include "BirthdayLabels.h"

#include "calendar/CalendarFormat.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

QString shownBirthday(const tovana::Birthday& birthday)
{
    // A calendar date, the same in every zone: written at noon UTC.
    const QTimeZone utc = QTimeZone::utc();
    if (birthday.year) {
        const QDate date = birthday.inYear(*birthday.year);
        // An invalid date falls through to the form without a year instead of being formatted.
        if (date.isValid())
            return tovana::CalendarFormat::describeInstant(QDateTime(date, QTime(12, 0), utc), utc, u"%a %d %b %Y");
    }
    // Without a year there is no weekday either; 2000 has a 29 February.
    const QDate date = birthday.inYear(2000);
    return tovana::CalendarFormat::describeInstant(QDateTime(date, QTime(12, 0), utc), utc, u"%d %b");
}

} // namespace

std::optional<BirthdaySheet> birthdaySheet(const QList<tovana::Person>& people, int clickedMonth, int clickedDay)
{
    QStringList dayList;
    QStringList monthList;
    for (const tovana::Person& person : people) {
        if (!person.birthday || person.birthday->month != clickedMonth)
            continue;
        const QString name = BirthdayLabels::nameOf(person);
        if (name.isEmpty())
            continue;
        const QString entry = name + u' ' + shownBirthday(*person.birthday);
        (person.birthday->day == clickedDay ? dayList : monthList) << entry;
    }
    if (!dayList.isEmpty())
        return BirthdaySheet{u"Birthday for:"_s, dayList.join(u",\r"_s)};
    // Reached only when the day list is empty, so these are all the month's named people, not a
    // remainder.
    if (!monthList.isEmpty())
        return BirthdaySheet{u"Birthday this month for:"_s, monthList.join(u",\r"_s)};
    return std::nullopt;
}
