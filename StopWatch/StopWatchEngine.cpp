/*
 * Computes a stopwatch or count-down time from a base value and the monotonic time passed since
 * m_runStart. A start sets both; a change of time or direction during a run goes through
 * continueFrom(), which shifts only the base. The existence of m_tick is the running state, and
 * each tick recomputes m_timeCounter, which text() formats.
 */
#include "StopWatchEngine.h"

#include "StopWatchDisplay.h"
#include "StopWatchLog.h"

#include "time/Clock.h"
#include "time/Timer.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds tickInterval{100};
// A count-down start value read from the settings must lie within this.
constexpr double largestSavedCountDown = 65000.0;
constexpr double defaultCountDown = 30.0;

} // namespace

StopWatchEngine::StopWatchEngine(tovana::Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

StopWatchEngine::~StopWatchEngine() = default;

void StopWatchEngine::load(const std::optional<QString>& packed)
{
    StopWatchSettings saved;
    saved.resolution = StopWatchDisplay::tenths;
    saved.direction = int(Direction::Up);
    saved.countDown = float(defaultCountDown);
    if (packed) {
        saved.scan(*packed);
        if (saved.direction == int(Direction::Down)) {
            // Written as a negated range test so that a NaN, which fails both comparisons, also
            // falls back to 30 s.
            if (!(saved.countDown >= 0.0f && saved.countDown <= largestSavedCountDown))
                saved.countDown = float(defaultCountDown);
        } else {
            saved.countDown = 0.0f;
        }
    }
    m_resolution = saved.resolution;
    m_direction = saved.direction == int(Direction::Down) ? Direction::Down : Direction::Up;
    m_countDown = m_timeCounter = saved.countDown;
    emit directionChanged(m_direction);
    ResetClock();
}

StopWatchSettings StopWatchEngine::settings(int layer) const
{
    StopWatchSettings out;
    out.resolution = m_resolution;
    out.direction = int(m_direction);
    out.layer = layer;
    out.countDown = float(m_countDown);
    return out;
}

QString StopWatchEngine::text() const
{
    return m_showsZero ? u"ZERO"_s : StopWatchDisplay::formatTime(m_timeCounter, m_resolution);
}

double StopWatchEngine::elapsed() const
{
    return double((m_clock.monotonicNow() - m_runStart).count()) / 1000.0;
}

double StopWatchEngine::current() const
{
    if (!isRunning())
        return m_timeCounter;
    if (m_direction == Direction::Up)
        return m_startCounter + elapsed();
    // Between the moment of zero and the next tick the difference is negative, so it is cut to 0.
    return std::max(0.0, m_target - elapsed());
}

void StopWatchEngine::continueFrom(double shown)
{
    if (!isRunning())
        return;
    // The inverse of current(). 10 s into a count up, setting 5 gives a base of -5, so 0.1 s later
    // it shows 5.1; 10 s into a count-down, setting 80 gives a target of 90.
    if (m_direction == Direction::Up)
        m_startCounter = shown - elapsed();
    else
        m_target = shown + elapsed();
}

void StopWatchEngine::StartClock()
{
    const bool wasRunning = isRunning();
    // Read before m_runStart moves, or a running count would lose the time since its start.
    m_timeCounter = current();
    m_runStart = m_clock.monotonicNow();
    if (m_direction == Direction::Up) {
        m_startCounter = m_timeCounter;
    } else {
        // The time shown becomes the value a reset returns to: started again from a pause at 12 s,
        // the count-down resets to 12.
        m_countDown = m_timeCounter;
        m_target = m_timeCounter;
    }
    m_showsZero = false;
    delete m_tick;
    m_tick = new tovana::Timer(m_clock, tickInterval, tovana::Timer::Repeat::Repeating, this);
    connect(m_tick, &tovana::Timer::fired, this, &StopWatchEngine::UpdateStopTimer);
    emit changed();
    if (!wasRunning)
        emit runningChanged(true);
}

void StopWatchEngine::StopClock()
{
    if (!isRunning())
        return;
    // Must come before the tick is deleted: without m_tick, current() would return only the value
    // of the last tick.
    m_timeCounter = current();
    delete m_tick;
    emit changed();
    emit runningChanged(false);
}

void StopWatchEngine::ResetClock()
{
    StopClock();
    if (m_direction == Direction::Down) {
        m_timeCounter = m_countDown;
    } else {
        m_timeCounter = 0.0;
        m_startCounter = 0.0;
    }
    m_showsZero = false;
    emit changed();
}

void StopWatchEngine::UpdateStopTimer()
{
    if (m_direction == Direction::Up) {
        m_timeCounter = m_startCounter + elapsed();
        emit changed();
        return;
    }
    const double left = m_target - elapsed();
    if (left >= 0.0) {
        m_timeCounter = left;
        emit changed();
        return;
    }
    delete m_tick;
    m_timeCounter = 0.0;
    m_showsZero = true;
    emit changed();
    emit runningChanged(false);
    emit countDownFinished();
}

bool StopWatchEngine::ChangeTime(double seconds)
{
    // Starts from current(), not m_timeCounter, to include the time since the last tick. Taking 30
    // from 20 shows 0 and returns false. m_countDown stays as it is, so a reset is not affected.
    double shown = current() + seconds;
    const bool allowed = shown >= 0.0;
    if (!allowed)
        shown = 0.0;
    m_timeCounter = shown;
    continueFrom(shown);
    m_showsZero = false;
    emit changed();
    return allowed;
}

void StopWatchEngine::SetStartTime(double seconds)
{
    m_countDown = seconds;
    m_timeCounter = seconds;
    continueFrom(seconds);
    m_showsZero = false;
    emit changed();
}

void StopWatchEngine::SetResolution(int resolution)
{
    if (resolution == m_resolution)
        return;
    m_resolution = resolution;
    emit changed();
}

void StopWatchEngine::setDirection(Direction direction)
{
    if (direction == m_direction)
        return;
    // A running count goes on from what it shows, the other way.
    const double shown = current();
    // The time shown had to be read first, because current() picks its formula by m_direction.
    m_direction = direction;
    m_timeCounter = shown;
    continueFrom(shown);
    emit directionChanged(m_direction);
    emit changed();
}

void StopWatchEngine::ToggleDirection()
{
    setDirection(m_direction == Direction::Up ? Direction::Down : Direction::Up);
}

void StopWatchEngine::SetCountDown(double seconds)
{
    m_countDown = seconds;
    setDirection(Direction::Down);
}

void StopWatchEngine::StopWatchNotify(const std::optional<QString>& object)
{
    if (!object)
        return;
    bool isNumber = false;
    // The C locale reads a decimal point whatever the user's language. It also accepts inf and
    // nan, hence the isfinite test.
    const double seconds = QLocale::c().toDouble(object->trimmed(), &isNumber);
    if (!isNumber || !std::isfinite(seconds) || seconds < 0.0) {
        tovana::debugLine(lcStopWatch(), u"The count-down notice \"%1\" holds no time left: ignored"_s.arg(*object), 1);
        return;
    }
    if (!isRunning()) {
        // SetCountDown() leaves the time shown alone, so it is set here before StartClock() takes
        // it as the run's target.
        SetCountDown(seconds);
        m_timeCounter = seconds;
        m_showsZero = false;
        emit changed();
        if (seconds != 0.0)
            StartClock();
        return;
    }
    // This stop keeps the remaining time on show and does not emit countDownFinished().
    if (m_direction == Direction::Down && seconds == 0.0)
        StopClock();
}
