/*
 * Puts the zone's abbreviation into the format first and then writes the instant with the result;
 * the clock overload only supplies the arguments.
 */
#include "CalendarSample.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QTimeZone>

QString calendarSample(const QDateTime& instant, const QTimeZone& zone, const QString& format, const QLocale& locale)
{
    // Occurrence::All fills in each "%Z", where ClockCell::digitalLine() fills in the first.
    const QString withAbbreviation = tovana::CalendarFormat::withZoneAbbreviation(
        format, tovana::TimeZones::abbreviation(zone, instant), tovana::CalendarFormat::Occurrence::All);
    return tovana::CalendarFormat::describeInstant(instant, zone, withAbbreviation, locale);
}

QString calendarSample(const tovana::Clock& clock, const QString& format, const QLocale& locale)
{
    return calendarSample(clock.now(), clock.systemTimeZone(), format, locale);
}
