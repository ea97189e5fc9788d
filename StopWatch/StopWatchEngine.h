#pragma once

#include "StopWatchSettings.h"

#include "time/Timer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace tovana {
class Clock;
} // namespace tovana

// The stopwatch and count-down, without widgets.
//
// It counts up from a value, or down from a start value to zero, and shows
// the time at one of three resolutions (StopWatchDisplay). What it shows is
// always computed from the time passed since the run started, read on the
// clock's monotonic reading, never from counted ticks and never from the wall
// clock: setting the wall clock, or a jump of it, changes nothing, and time
// asleep counts. The tick (every 0.1 s on the clock's timers) only redisplays.
//
// Stop and start pause and resume in both directions. A count-down that
// reaches zero stops, shows "ZERO" and tells so once (countDownFinished()).
// Changing the time while it runs moves the start of a count up, or the end
// of a count-down, so the next tick keeps the change.
//
// Main thread only; the clock must outlive the engine.
class StopWatchEngine : public QObject {
    Q_OBJECT

public:
    enum class Direction { Up = 0, Down = 1 };

    explicit StopWatchEngine(tovana::Clock& clock, QObject* parent = nullptr);
    ~StopWatchEngine() override;

    // The options of a new stopwatch, then those of "swSettings" when there
    // are any: a count-down's start value outside 0 to 65000 s becomes 30 s,
    // and a count up starts from 0. Ends stopped, at the start value.
    void load(const std::optional<QString>& packed);
    // resolution, direction and count-down start value, for "swSettings";
    // layer is the caller's.
    StopWatchSettings settings(int layer) const;

    bool isRunning() const { return m_tick != nullptr; }
    Direction direction() const { return m_direction; }
    int resolution() const { return m_resolution; }
    // The time shown, in seconds: passed when counting up, left when
    // counting down (as of the last tick or change).
    double timeCounter() const { return m_timeCounter; }
    // The count-down's start value: where a reset returns to.
    double countDown() const { return m_countDown; }
    // The digits, or "ZERO" once a count-down ended.
    QString text() const;

    // A run starts (a running one starts afresh from the time shown).
    void StartClock();
    // The run stops; the time shown stays.
    void StopClock();
    // Stops, and returns to the start value (counting down) or to 0.
    void ResetClock();
    // Adds seconds (negative: takes away) to the time shown. Below 0 it
    // stays at 0 and the answer is false (the caller beeps).
    bool ChangeTime(double seconds);
    // The preset start time: the count-down's start value and the time shown.
    void SetStartTime(double seconds);
    void SetResolution(int resolution);
    // Counting up or down from the time shown.
    void setDirection(Direction direction);
    void ToggleDirection();
    // The count-down's start value; the direction becomes down.
    void SetCountDown(double seconds);

    // The clock's announcement of its next alarm ("Tovana-Start-
    // StopWatchNotification"), its object the seconds left as text:
    //  - stopped: counts that many seconds down (only sets it up for 0);
    //  - counting down: "0" stops the run, another number changes nothing;
    //  - counting up, nothing.
    // No object, or one that is not a number of seconds from 0 up ("Open",
    // "-5"), changes nothing.
    void StopWatchNotify(const std::optional<QString>& object);

signals:
    // What text() shows changed.
    void changed();
    // A run started or stopped (the window's level follows it).
    void runningChanged(bool running);
    void directionChanged(StopWatchEngine::Direction direction);
    // A count-down reached zero: the alert sounds.
    void countDownFinished();

private:
    // Seconds since the run started.
    double elapsed() const;
    // The time shown now, from the run's start when running.
    double current() const;
    // Makes a running count show `shown` now and go on from there.
    void continueFrom(double shown);
    void UpdateStopTimer();

    tovana::Clock& m_clock;
    QPointer<tovana::Timer> m_tick;
    Direction m_direction = Direction::Up;
    int m_resolution = 1;
    double m_timeCounter = 30.0;
    // Counting up: the time before the run's start.
    double m_startCounter = 0.0;
    double m_countDown = 30.0;
    // Counting down, running: the time left at the run's start, moved by
    // every change since.
    double m_target = 0.0;
    std::chrono::milliseconds m_runStart{0};
    bool m_showsZero = false;
};
