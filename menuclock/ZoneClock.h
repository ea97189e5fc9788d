#pragma once

#include "LocalTime.h"

#include <QTimeZone>
#include <QtGlobal>

// The wall clock of one time zone at instants given in milliseconds since the
// epoch (UTC).
//
// The zone's offset is asked of the time-zone database once and then kept
// until the zone's next transition, so the once-a-second questions of the
// menu-bar clock make no QDateTime or QTimeZone calls and allocate nothing.
// An instant before the kept range (the wall clock went back) or at or after
// the transition asks the database again.
class ZoneClock {
public:
    ZoneClock() = default;
    explicit ZoneClock(const QTimeZone& zone) { setZone(zone); }

    const QTimeZone& zone() const { return m_zone; }
    // Forgets the kept offset. An invalid zone counts as UTC.
    void setZone(const QTimeZone& zone);

    // Seconds east of Greenwich at the instant, daylight saving included.
    int offsetSeconds(qint64 utcMilliseconds);
    LocalTime localTime(qint64 utcMilliseconds);

    // The calendar of a count of days since 1970-01-01 (proleptic Gregorian).
    static void civilFromDays(qint64 days, int& year, int& month, int& day);

private:
    void refresh(qint64 utcMilliseconds);

    QTimeZone m_zone;
    qint64 m_validFrom = 1; // an empty range until the first question
    qint64 m_validUntil = 0;
    int m_offset = 0;
};
