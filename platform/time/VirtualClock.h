#pragma once

#include "time/Clock.h"

#include <chrono>

namespace tovana {

// A clock that only moves when told to, so a test (or a demo) can set
// 23:59:58, advance three seconds and see exactly what fired, in order.
//
// advance() and advanceTo() fire every timer that falls due within the span,
// earliest fire date first (ties in the order the timers were made), with
// now() equal to the timer's fire date while its handler runs. Timers made or
// moved by handlers fire in the same pass when they fall within the span.
// A timer already overdue when a pass starts (after setNow() or a jump) fires
// with now() left where it is: this clock never goes back while advancing.
//
// monotonicNow() starts at 0 and moves with advance(), advanceTo() and
// simulateSleep(), in step with now(); setNow() and simulateJump() leave it
// where it is, as setting the wall clock leaves the machine's.
class VirtualClock final : public Clock {
    Q_OBJECT

public:
    // Starts at `start`, or at 2001-01-01 00:00 UTC when it is invalid, with
    // UTC as the system time zone.
    explicit VirtualClock(const QDateTime& start = QDateTime(), QObject* parent = nullptr);

    QDateTime now() const override;
    QTimeZone systemTimeZone() const override;
    std::chrono::milliseconds monotonicNow() const override;

    // Puts the clock at `now` for setting up a scene: nothing fires and no
    // signal is sent (timers already due fire on the next advance). Use
    // simulateJump() to play the user setting the clock.
    void setNow(const QDateTime& now);

    // Moves forward by `span` (negative spans are refused with a log line).
    void advance(std::chrono::milliseconds span);
    // Moves forward to `until` (an earlier or invalid instant is refused).
    void advanceTo(const QDateTime& until);

    // Changes the zone and sends systemTimeZoneChanged() if it differs.
    void setSystemTimeZone(const QTimeZone& zone);

    // Moves the wall clock by `offset` without passing the time in between, as
    // when the user sets the clock or the machine wakes from sleep: timers are
    // re-armed, wallClockJumped() is sent, then whatever is now overdue fires
    // once, with now() at the new time.
    void simulateJump(std::chrono::milliseconds offset);

    // The machine sleeps for `span` (negative spans are refused with a log
    // line) and wakes: the wall clock and monotonicNow() both move on, and
    // since timers do not run while asleep, the wake is reported as a jump
    // of the wall clock (re-armed timers, wallClockJumped(), then whatever is
    // overdue fires once), as the system clock reports it.
    void simulateSleep(std::chrono::milliseconds span);

protected:
    void timersChanged() override {}

private:
    void advanceToMilliseconds(qint64 until);

    qint64 m_now = 0;
    // monotonicNow() minus now(), in milliseconds.
    qint64 m_monotonicOffset = 0;
    QTimeZone m_zone;
};

} // namespace tovana
