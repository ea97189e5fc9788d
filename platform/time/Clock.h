#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <chrono>
#include <map>
#include <optional>
#include <utility>

namespace tovana {

class Timer;

// Where the suite gets the time from. Nothing reads the wall clock directly:
// every owner of a Timer or of "what time is it" is handed a Clock, so a test
// can run it on a VirtualClock and the deliverables on SystemClock::system().
//
// A Clock also keeps the queue of its timers, earliest fire date first (ties in
// the order the timers were made); the concrete clock decides when to work the
// queue off. A Clock and its timers live in one thread, and the clock must
// outlive its timers (a timer whose clock is gone is simply invalid).
class Clock : public QObject {
    Q_OBJECT

public:
    ~Clock() override;

    // The current instant as a UTC QDateTime, to the millisecond.
    virtual QDateTime now() const = 0;

    // The zone the user's wall clock shows. Local times are computed from
    // now() in this zone, never from the process's idea of local time.
    virtual QTimeZone systemTimeZone() const = 0;

    // now() shown in systemTimeZone().
    QDateTime localNow() const;

    // Time passed since a fixed moment of the clock's own (the machine's boot
    // on the system clock), to the millisecond. It goes on while the machine
    // sleeps and never moves when the wall clock is set or jumps, so it is
    // what measures how long something took or has left (a stopwatch, a
    // count-down), where differences of now() would count a jump too. Only
    // differences of two readings mean anything.
    virtual std::chrono::milliseconds monotonicNow() const = 0;

    // Looks at the wall clock and the zone again at once instead of waiting
    // for the clock's own next look, for owners that learn of a wake-up or a
    // zone change some other way (any jump or zone change is reported as
    // usual). A clock that is told its time, as a test's is, has nothing to
    // look at.
    virtual void recheck() {}

signals:
    // The system time zone changed; read the new one from systemTimeZone().
    void systemTimeZoneChanged();

    // The wall clock moved by offsetMilliseconds more than the time that passed
    // (positive: forward). Sent when the user sets the clock and after the
    // machine slept. Timers are already re-armed when this arrives; owners that
    // computed fire dates from the old wall time compute them again.
    void wallClockJumped(qint64 offsetMilliseconds);

protected:
    explicit Clock(QObject* parent = nullptr);

    // The earliest fire date in the queue, in milliseconds since the epoch
    // (UTC), or nothing when no timer is scheduled.
    std::optional<qint64> nextFireMilliseconds() const;

    // Takes the earliest timer off the queue and fires it if its fire date is
    // at or before untilMilliseconds (calling timersChanged before its handler
    // runs). Returns whether one fired. The timer may
    // put itself back (repeating) or be deleted by its handler; the caller
    // must not touch it afterwards.
    bool fireNext(qint64 untilMilliseconds);

    // Pulls repeating timers back along their grid after the wall clock went
    // back (see Timer), then sends wallClockJumped and calls timersChanged.
    void reportJump(qint64 offsetMilliseconds);

    // The earliest fire date may have changed: a timer was added, removed,
    // moved or fired.
    virtual void timersChanged() = 0;

private:
    friend class Timer;
    using Key = std::pair<qint64, quint64>; // fire date (ms since epoch), creation order

    quint64 nextTimerOrder() { return m_nextOrder++; }
    void schedule(Timer* timer, qint64 fireMilliseconds);
    void unschedule(Timer* timer);

    std::map<Key, Timer*> m_queue;
    quint64 m_nextOrder = 0;
};

} // namespace tovana
