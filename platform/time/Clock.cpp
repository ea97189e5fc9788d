#include "time/Clock.h"

#include "time/Timer.h"

#include <vector>

namespace tovana {

Clock::Clock(QObject* parent)
    : QObject(parent)
{
}

Clock::~Clock()
{
    // Timers normally die with their owners before the clock does; any still
    // queued now become invalid instead of reaching back into a dead clock.
    const auto queue = std::exchange(m_queue, {});
    for (const auto& entry : queue)
        entry.second->detach();
}

QDateTime Clock::localNow() const
{
    return now().toTimeZone(systemTimeZone());
}

std::optional<qint64> Clock::nextFireMilliseconds() const
{
    if (m_queue.empty())
        return std::nullopt;
    return m_queue.begin()->first.first;
}

bool Clock::fireNext(qint64 untilMilliseconds)
{
    if (m_queue.empty())
        return false;
    const auto head = m_queue.begin();
    if (head->first.first > untilMilliseconds)
        return false;
    Timer* timer = head->second;
    m_queue.erase(head);
    timer->m_scheduled = false;
    // Re-arm for the rest before the handler runs: a handler that spins a
    // nested event loop must not stall every other timer on this clock.
    timersChanged();
    timer->fireScheduled();
    return true;
}

void Clock::reportJump(qint64 offsetMilliseconds)
{
    if (offsetMilliseconds < 0) {
        // Collected first: pulling a timer back moves it within the queue.
        std::vector<QPointer<Timer>> repeating;
        for (const auto& entry : m_queue) {
            if (entry.second->repeats())
                repeating.emplace_back(entry.second);
        }
        for (const auto& timer : repeating) {
            if (timer)
                timer->pullBackAfterJump(-offsetMilliseconds);
        }
    }
    emit wallClockJumped(offsetMilliseconds);
    timersChanged();
}

void Clock::schedule(Timer* timer, qint64 fireMilliseconds)
{
    if (timer->m_scheduled)
        m_queue.erase(Key{timer->m_fireMilliseconds, timer->m_order});
    timer->m_fireMilliseconds = fireMilliseconds;
    timer->m_scheduled = true;
    m_queue.emplace(Key{fireMilliseconds, timer->m_order}, timer);
    timersChanged();
}

void Clock::unschedule(Timer* timer)
{
    if (!timer->m_scheduled)
        return;
    m_queue.erase(Key{timer->m_fireMilliseconds, timer->m_order});
    timer->m_scheduled = false;
    timersChanged();
}

} // namespace tovana

#include "moc_Clock.cpp"
