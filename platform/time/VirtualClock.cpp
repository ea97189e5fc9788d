/*
 * Keeps time as two numbers, the wall clock in UTC milliseconds and the offset from it to the
 * monotonic reading, so time moves only through calls. Advancing steps from one queued fire date
 * to the next, while a jump or sleep moves the wall clock in one go, reports it and then fires
 * what is overdue. The timer queue belongs to the base class.
 */
#include "time/VirtualClock.h"

#include "time/TimeLog.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tovana {

VirtualClock::VirtualClock(const QDateTime& start, QObject* parent)
    : Clock(parent)
    , m_zone(QTimeZone::utc())
{
    m_now = start.isValid() ? start.toMSecsSinceEpoch()
                            : QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    // Makes the first monotonic reading m_now - m_now = 0 for every start date.
    m_monotonicOffset = -m_now;
}

QDateTime VirtualClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_now, Qt::UTC);
}

QTimeZone VirtualClock::systemTimeZone() const
{
    return m_zone;
}

std::chrono::milliseconds VirtualClock::monotonicNow() const
{
    return std::chrono::milliseconds(m_now + m_monotonicOffset);
}

void VirtualClock::setNow(const QDateTime& now)
{
    if (!now.isValid()) {
        logLine(lcTime(), u"VirtualClock: invalid time ignored"_s);
        return;
    }
    // Read before m_now changes: with m_now 5000 and offset -2000 it is 3000, and moving to 9000
    // makes the offset -6000, which still reads 3000.
    const qint64 monotonic = m_now + m_monotonicOffset;
    m_now = now.toMSecsSinceEpoch();
    m_monotonicOffset = monotonic - m_now;
}

void VirtualClock::advance(std::chrono::milliseconds span)
{
    if (span.count() < 0) {
        logLine(lcTime(), u"VirtualClock: cannot advance by %1 ms; use simulateJump to go back"_s.arg(span.count()));
        return;
    }
    const qint64 room = std::numeric_limits<qint64>::max() - m_now;
    advanceToMilliseconds(span.count() > room ? std::numeric_limits<qint64>::max() : m_now + span.count());
}

void VirtualClock::advanceTo(const QDateTime& until)
{
    if (!until.isValid() || until.toMSecsSinceEpoch() < m_now) {
        logLine(lcTime(), u"VirtualClock: cannot advance to %1; use simulateJump to go back"_s.arg(
                              until.toString(Qt::ISODateWithMs)));
        return;
    }
    advanceToMilliseconds(until.toMSecsSinceEpoch());
}

void VirtualClock::advanceToMilliseconds(qint64 until)
{
    // The queue is read again after every handler, which may have added or
    // moved timers; max() keeps time from going back when a handler advanced
    // the clock itself or a timer was already overdue.
    for (std::optional<qint64> next = nextFireMilliseconds(); next && *next <= until; next = nextFireMilliseconds()) {
        // From 1000, a timer due at 3000 moves the clock to 3000 before its handler runs; one due
        // at 500 leaves it at 1000.
        m_now = std::max(m_now, *next);
        fireNext(m_now);
    }
    m_now = std::max(m_now, until);
}

void VirtualClock::setSystemTimeZone(const QTimeZone& zone)
{
    if (!zone.isValid()) {
        logLine(lcTime(), u"VirtualClock: invalid time zone ignored"_s);
        return;
    }
    if (zone == m_zone)
        return;
    // Stored before the signal, so handlers that call systemTimeZone() get the new zone.
    m_zone = zone;
    emit systemTimeZoneChanged();
}

void VirtualClock::simulateJump(std::chrono::milliseconds offset)
{
    m_now += offset.count();
    m_monotonicOffset -= offset.count();
    reportJump(offset.count());
    // A repeating timer moves its fire date past now() before its handler runs, so it fires once
    // here, not once per missed interval.
    while (fireNext(m_now)) {
    }
}

void VirtualClock::simulateSleep(std::chrono::milliseconds span)
{
    if (span.count() < 0) {
        logLine(lcTime(), u"VirtualClock: cannot sleep for %1 ms"_s.arg(span.count()));
        return;
    }
    // Both readings move on; only the wall clock's move is news to timers.
    m_now += span.count();
    reportJump(span.count());
    while (fireNext(m_now)) {
    }
}

} // namespace tovana

#include "moc_VirtualClock.cpp"
