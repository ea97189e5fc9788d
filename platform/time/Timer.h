#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace tovana {

class Clock;

// A one-shot or repeating timer on a Clock, scheduled as soon as it is made.
// It sends fired() from the clock's queue: under the system clock from the Qt
// event loop, under a VirtualClock from inside advance(), advanceTo() and
// simulateJump(); never from inside its constructor or setFireDate().
//
// Guarantees:
// - It never fires before its fire date, and never twice for one fire date.
// - A repeating timer's next fire date is the scheduled fire date plus the
//   interval, not "now plus the interval", so it does not drift when a wake-up
//   is late. When the clock has passed several fire dates at once (the machine
//   slept, the wall clock jumped forward, a handler blocked) it fires once, and
//   its next fire date is the first one on its grid after now.
// - After the wall clock went back by some span, a repeating timer's fire date
//   moves back by as many whole intervals as fit in that span: it stays on its
//   grid, does not fall silent for the time the clock lost, and never fires
//   sooner in elapsed time than it would have. A one-shot keeps its fire date:
//   that is a wall-clock instant (an alarm at 07:00 is still due at 07:00), and
//   owners that meant "in N seconds" re-arm on Clock::wallClockJumped.
// - A one-shot becomes invalid once it has fired. An invalid timer stays
//   invalid: make a new Timer to schedule again.
//
// Everything may be called from the timer's own handler: invalidate() stops a
// repeating timer, setFireDate() overrides the next fire date, deleteLater()
// (or delete) removes it.
//
// All fire dates are instants; any QDateTime is accepted and fireDate() gives
// it back in UTC. Intervals are in milliseconds; a repeating timer's interval
// is at least 1 ms (smaller ones are raised to 1 ms).
class Timer : public QObject {
    Q_OBJECT

public:
    enum class Repeat { Once, Repeating };

    // A one-shot at fireDate (an invalid fireDate makes an invalid timer).
    Timer(Clock& clock, const QDateTime& fireDate, QObject* parent = nullptr);

    // First fires at clock.now() + interval; a repeating one then every interval.
    Timer(Clock& clock, std::chrono::milliseconds interval, Repeat repeat, QObject* parent = nullptr);

    // A repeating timer that first fires at firstFireDate, then every interval
    // (a menu-bar clock starts on the next whole second and ticks every second).
    Timer(Clock& clock, const QDateTime& firstFireDate, std::chrono::milliseconds interval,
          QObject* parent = nullptr);

    ~Timer() override;

    // The next fire date in UTC, or an invalid QDateTime once the timer is invalid.
    QDateTime fireDate() const;

    // Moves the next fire date (earlier or later); for a repeating timer the
    // grid restarts there. Ignored, with a log line, for an invalid date; does
    // nothing on an invalid timer.
    void setFireDate(const QDateTime& fireDate);

    std::chrono::milliseconds interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_valid; }

    // Stops the timer for good.
    void invalidate();

    // Sends fired() now, whatever the fire date. A one-shot is invalid
    // afterwards; a repeating timer keeps its schedule. Does nothing on an
    // invalid timer.
    void fire();

signals:
    void fired();

private:
    friend class Clock;

    void start(qint64 fireMilliseconds);
    // Called by the clock once it took this timer off its queue because its
    // fire date came.
    void fireScheduled();
    // Called by the clock after the wall clock went back by any amount.
    void pullBackAfterJump(qint64 nowMilliseconds);
    // The clock is going away.
    void detach();

    QPointer<Clock> m_clock;
    quint64 m_order = 0;
    qint64 m_fireMilliseconds = 0;
    std::chrono::milliseconds m_interval{0};
    bool m_repeats = false;
    bool m_valid = false;
    bool m_scheduled = false;
};

} // namespace tovana
