/*
 * Reads and moves a moment on the wall clock of its zone. An invalid zone is replaced by UTC
 * before the time zone helpers get it, and moved copies keep their instant in UTC with the zone
 * and format unchanged.
 */
#include "CalendarDate.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"

namespace {

QTimeZone effectiveZone(const QTimeZone& zone)
{
    return zone.isValid() ? zone : QTimeZone::utc();
}

} // namespace

QDateTime CalendarDate::wallTime() const
{
    return instant.toTimeZone(effectiveZone(zone));
}

QString CalendarDate::description(const QLocale& locale) const
{
    return description(calendarFormat, locale);
}

QString CalendarDate::description(QStringView format, const QLocale& locale) const
{
    return tovana::CalendarFormat::describeInstant(instant, zone, format, locale);
}

QString CalendarDate::zoneAbbreviation() const
{
    return tovana::TimeZones::abbreviation(effectiveZone(zone), instant);
}

CalendarDate CalendarDate::movedOnWallClock(qint64 minutes) const
{
    const QDateTime wall = wallTime();
    const qint64 minuteOfDay = wall.time().hour() * 60 + wall.time().minute() + minutes;
    // Floor division, so a step back from 00:00 lands on the day before.
    qint64 days = minuteOfDay / (24 * 60);
    qint64 rest = minuteOfDay % (24 * 60);
    // Division rounds towards zero and the remainder takes the dividend's sign: 00:10 moved by -15
    // gives minute -5, so days 0 and rest -5, which become -1 and 1435, or 23:55 the day before.
    if (rest < 0) {
        rest += 24 * 60;
        --days;
    }
    const QTime time(int(rest / 60), int(rest % 60), wall.time().second(), wall.time().msec());
    CalendarDate moved = *this;
    moved.instant = tovana::TimeZones::atLocalTime(wall.date().addDays(days), time, effectiveZone(zone))
                        .toUTC();
    return moved;
}

CalendarDate CalendarDate::at(const QDateTime& otherInstant) const
{
    CalendarDate moved = *this;
    moved.instant = otherInstant.toUTC();
    return moved;
}
