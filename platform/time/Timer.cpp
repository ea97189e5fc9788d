#include "time/Timer.h"

#include "time/Clock.h"
#include "time/TimeLog.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTime, "tovana.time")

namespace tovana {

namespace {

// About a century: longer intervals are a mistake, and capping them keeps the
// fire-date arithmetic far from overflowing.
constexpr qint64 maximumIntervalMilliseconds = 100LL * 366 * 24 * 3600 * 1000;

std::chrono::milliseconds sanitizedInterval(std::chrono::milliseconds interval, bool repeats)
{
    const qint64 smallest = repeats ? 1 : 0;
    const qint64 ms = interval.count();
    if (ms > maximumIntervalMilliseconds) {
        logLine(lcTime(), u"Timer: interval of %1 ms cut to %2 ms"_s.arg(ms).arg(maximumIntervalMilliseconds));
        return std::chrono::milliseconds(maximumIntervalMilliseconds);
    }
    // A repeating timer without a positive interval would be due forever.
    return std::chrono::milliseconds(std::max(ms, smallest));
}

qint64 addSaturated(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// The first fire date after now on the grid scheduled + k * interval (k >= 1).
// Wide arithmetic, because a hostile fire date can sit at the far end of the
// QDateTime range.
__extension__ using Wide = __int128;

qint64 nextOnGrid(qint64 scheduled, qint64 interval, qint64 now)
{
    const Wide first = Wide{scheduled} + interval;
    Wide next = first;
    if (first <= now)
        next = scheduled + ((Wide{now} - scheduled) / interval + 1) * interval;
    return static_cast<qint64>(std::min<Wide>(next, std::numeric_limits<qint64>::max()));
}

} // namespace

Timer::Timer(Clock& clock, const QDateTime& fireDate, QObject* parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_order(clock.nextTimerOrder())
{
    if (!fireDate.isValid()) {
        logLine(lcTime(), u"Timer: one-shot with an invalid fire date left unscheduled"_s);
        return;
    }
    start(fireDate.toMSecsSinceEpoch());
}

Timer::Timer(Clock& clock, std::chrono::milliseconds interval, Repeat repeat, QObject* parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_order(clock.nextTimerOrder())
    , m_interval(sanitizedInterval(interval, repeat == Repeat::Repeating))
    , m_repeats(repeat == Repeat::Repeating)
{
    start(addSaturated(clock.now().toMSecsSinceEpoch(), m_interval.count()));
}

Timer::Timer(Clock& clock, const QDateTime& firstFireDate, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_order(clock.nextTimerOrder())
    , m_interval(sanitizedInterval(interval, true))
    , m_repeats(true)
{
    if (!firstFireDate.isValid()) {
        logLine(lcTime(), u"Timer: repeating timer with an invalid first fire date left unscheduled"_s);
        return;
    }
    start(firstFireDate.toMSecsSinceEpoch());
}

Timer::~Timer()
{
    if (m_clock)
        m_clock->unschedule(this);
}

QDateTime Timer::fireDate() const
{
    if (!m_valid)
        return {};
    return QDateTime::fromMSecsSinceEpoch(m_fireMilliseconds, Qt::UTC);
}

void Timer::setFireDate(const QDateTime& fireDate)
{
    if (!m_valid || !m_clock)
        return;
    if (!fireDate.isValid()) {
        logLine(lcTime(), u"Timer: invalid fire date ignored"_s);
        return;
    }
    m_clock->schedule(this, fireDate.toMSecsSinceEpoch());
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_clock)
        m_clock->unschedule(this);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    if (!m_repeats)
        invalidate();
    emit fired();
}

void Timer::start(qint64 fireMilliseconds)
{
    m_valid = true;
    m_clock->schedule(this, fireMilliseconds);
}

void Timer::fireScheduled()
{
    if (m_repeats && m_clock) {
        // Counted from the fire date, not from now, so late wake-ups do not
        // drift; periods the clock skipped over are dropped, not caught up.
        const qint64 now = m_clock->now().toMSecsSinceEpoch();
        m_clock->schedule(this, nextOnGrid(m_fireMilliseconds, m_interval.count(), now));
    } else {
        m_valid = false;
    }
    // Last: the handler may invalidate, move or delete this timer.
    emit fired();
}

void Timer::pullBackAfterJump(qint64 lostMilliseconds)
{
    if (!m_repeats || !m_scheduled)
        return;
    // Whole intervals only: the timer stays on its grid, waits at most one
    // interval longer than before the jump and never fires sooner in elapsed time.
    const qint64 periods = lostMilliseconds / m_interval.count();
    if (periods > 0)
        m_clock->schedule(this, addSaturated(m_fireMilliseconds, -periods * m_interval.count()));
}

void Timer::detach()
{
    m_valid = false;
    m_scheduled = false;
    m_clock = nullptr;
}

} // namespace tovana

#include "moc_Timer.cpp"
