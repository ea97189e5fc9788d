#include "ZoneClock.h"

#include <QDateTime>

#include <limits>

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// How long an offset is trusted for a zone that keeps daylight saving but
// whose database answer has no transitions to say when it changes.
constexpr qint64 untrustedSpanMilliseconds = 15 * 60 * 1000;

} // namespace

void ZoneClock::setZone(const QTimeZone& zone)
{
    m_zone = zone;
    m_validFrom = 1;
    m_validUntil = 0;
}

void ZoneClock::refresh(qint64 utcMilliseconds)
{
    m_validFrom = utcMilliseconds;
    m_validUntil = std::numeric_limits<qint64>::max();
    if (!m_zone.isValid()) {
        m_offset = 0;
        return;
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMilliseconds, Qt::UTC);
    m_offset = m_zone.offsetFromUtc(at);
    if (m_zone.hasTransitions()) {
        const QTimeZone::OffsetData next = m_zone.nextTransition(at);
        if (next.atUtc.isValid())
            m_validUntil = next.atUtc.toMSecsSinceEpoch();
    } else if (m_zone.hasDaylightTime()) {
        m_validUntil = utcMilliseconds + untrustedSpanMilliseconds;
    }
}

int ZoneClock::offsetSeconds(qint64 utcMilliseconds)
{
    if (utcMilliseconds < m_validFrom || utcMilliseconds >= m_validUntil)
        refresh(utcMilliseconds);
    return m_offset;
}

LocalTime ZoneClock::localTime(qint64 utcMilliseconds)
{
    const qint64 localSeconds = floorDiv(utcMilliseconds, 1000) + offsetSeconds(utcMilliseconds);
    const qint64 days = floorDiv(localSeconds, 86400);
    const qint64 secondOfDay = localSeconds - days * 86400;
    LocalTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = int(secondOfDay / 3600);
    t.minute = int(secondOfDay / 60 % 60);
    t.second = int(secondOfDay % 60);
    return t;
}

void ZoneClock::civilFromDays(qint64 days, int& year, int& month, int& day)
{
    // Eras of 400 years (146097 days) starting on 1 March, so the leap day
    // falls at the end of each year of the era.
    const qint64 z = days + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}
