#pragma once

#include "time/Clock.h"

#include <QByteArray>
#include <QElapsedTimer>

class QFileSystemWatcher;
class QTimer;

namespace tovana {

// The real clock: now() is the machine's UTC time, systemTimeZone() the zone
// the machine is set to. There is one per process (system() returns it),
// made on first use as a child of the application object; it belongs to the
// main thread and its timers run on the Qt event loop there.
//
// Timers wake up through one QTimer for the earliest fire date, precise for
// short waits and coarse (woken a little early) for long ones; on every wake
// the wall clock is read again, so a timer is never early.
//
// The zone is watched through /etc/localtime, /etc/timezone and TZ. A jump of
// the wall clock is noticed by comparing it with the monotonic clock, which
// stands still while the machine sleeps, on a fifteen-second heartbeat and
// whenever a timer wakes; differences under a second are taken for the
// normal adjustment of a synchronised clock.
class SystemClock final : public Clock {
    Q_OBJECT

public:
    // The process's clock. Timers on it need a running Qt event loop in the
    // main thread. For main() and the plug-in factories, which hand it on;
    // nothing else asks for it.
    static SystemClock& system();

    QDateTime now() const override;
    QTimeZone systemTimeZone() const override;
    // CLOCK_BOOTTIME: the monotonic clock that also counts suspend.
    std::chrono::milliseconds monotonicNow() const override;

    // Looks for a changed zone and a jumped wall clock at once instead of at
    // the next heartbeat.
    void recheck() override;

protected:
    void timersChanged() override;

private:
    explicit SystemClock(QObject* parent);

    void wake();
    void checkWallClock();
    void checkTimeZone();
    void watchZoneFiles();

    QTimer* m_wake = nullptr;
    QTimer* m_heartbeat = nullptr;
    QTimer* m_zoneSettle = nullptr;
    QFileSystemWatcher* m_zoneWatcher = nullptr;
    QElapsedTimer m_sinceAnchor;
    qint64 m_wallAnchor = 0;
    QByteArray m_zoneId;
};

} // namespace tovana
