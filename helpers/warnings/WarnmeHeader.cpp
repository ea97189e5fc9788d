/*
 * Builds the header's date line and joins it with the title, and formats the date for the
 * missed-alarm line.
 */
#include "WarnmeHeader.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace WarnmeHeader {

QString Text::text() const
{
    // With the date line "\nFri" and the title "Tea" this gives "\nFri: Tea\n"; a title that is
    // present but empty would still add ": ".
    return title ? dateLine + u": "_s + *title + u'\n' : dateLine + u'\n';
}

Text make(const QDateTime& now, const QTimeZone& zone, const QString& dateFormat, const QString& timeFormat,
          const std::optional<QString>& title, const QLocale& locale)
{
    const QString format = tovana::CalendarFormat::withZoneAbbreviation(
        dateFormat + u' ' + timeFormat, tovana::TimeZones::abbreviation(zone, now),
        tovana::CalendarFormat::Occurrence::First);
    return {tovana::CalendarFormat::describeInstant(now, zone, u"\n"_s + format, locale), title};
}

QString defaultDateText(const QDateTime& date, const QTimeZone& zone)
{
    // The C locale keeps this text the same whatever language the user has set.
    return tovana::CalendarFormat::describeInstant(date, zone, u"%Y-%m-%d %H:%M:%S %z", QLocale::c());
}

} // namespace WarnmeHeader
