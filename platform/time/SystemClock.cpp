#include "time/SystemClock.h"

#include "time/TimeLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// Waits up to this long get a precise timer; longer ones a coarse timer,
// which may be 5% off either way, so it is asked for 95% of the wait and the
// rest is done by a later, shorter wake-up.
constexpr qint64 preciseWaitMilliseconds = 20'000;
// Bounded so that a wait computed before an unnoticed jump cannot last long.
constexpr qint64 longestWaitMilliseconds = 3'600'000;
constexpr int heartbeatMilliseconds = 15'000;
constexpr qint64 jumpThresholdMilliseconds = 1'000;
// Package managers and timedatectl replace these files in several steps.
constexpr int zoneSettleMilliseconds = 250;

QStringList zonePaths()
{
    // /etc itself too: /etc/localtime is a symlink, and a watch follows it to
    // the zone file, which never changes when the link is replaced.
    return {u"/etc/localtime"_s, u"/etc/timezone"_s, u"/etc"_s};
}

} // namespace

SystemClock& SystemClock::system()
{
    static QPointer<SystemClock> clock;
    if (!clock)
        clock = new SystemClock(QCoreApplication::instance());
    return *clock;
}

SystemClock::SystemClock(QObject* parent)
    : Clock(parent)
    , m_wake(new QTimer(this))
    , m_heartbeat(new QTimer(this))
    , m_zoneSettle(new QTimer(this))
    , m_zoneWatcher(new QFileSystemWatcher(this))
    , m_zoneId(QTimeZone::systemTimeZoneId())
{
    m_wallAnchor = QDateTime::currentMSecsSinceEpoch();
    m_sinceAnchor.start();

    m_wake->setSingleShot(true);
    connect(m_wake, &QTimer::timeout, this, &SystemClock::wake);

    m_heartbeat->setTimerType(Qt::CoarseTimer);
    m_heartbeat->setInterval(heartbeatMilliseconds);
    connect(m_heartbeat, &QTimer::timeout, this, &SystemClock::recheck);
    m_heartbeat->start();

    m_zoneSettle->setSingleShot(true);
    m_zoneSettle->setInterval(zoneSettleMilliseconds);
    connect(m_zoneSettle, &QTimer::timeout, this, [this] {
        watchZoneFiles();
        checkTimeZone();
    });
    connect(m_zoneWatcher, &QFileSystemWatcher::fileChanged, m_zoneSettle, qOverload<>(&QTimer::start));
    connect(m_zoneWatcher, &QFileSystemWatcher::directoryChanged, m_zoneSettle, qOverload<>(&QTimer::start));
    watchZoneFiles();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QTimeZone SystemClock::systemTimeZone() const
{
    return QTimeZone::systemTimeZone();
}

std::chrono::milliseconds SystemClock::monotonicNow() const
{
    // QElapsedTimer's clock stops while the machine sleeps; a count-down
    // must not.
    timespec reading = {};
    clock_gettime(CLOCK_BOOTTIME, &reading);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(reading.tv_sec) +
                                                                 std::chrono::nanoseconds(reading.tv_nsec));
}

void SystemClock::recheck()
{
    checkWallClock();
    checkTimeZone();
}

void SystemClock::timersChanged()
{
    const std::optional<qint64> next = nextFireMilliseconds();
    if (!next) {
        m_wake->stop();
        return;
    }
    const qint64 wait = std::clamp(*next - QDateTime::currentMSecsSinceEpoch(), qint64{0}, longestWaitMilliseconds);
    if (wait <= preciseWaitMilliseconds) {
        m_wake->setTimerType(Qt::PreciseTimer);
        m_wake->start(static_cast<int>(wait));
    } else {
        m_wake->setTimerType(Qt::CoarseTimer);
        m_wake->start(static_cast<int>(wait - wait / 20));
    }
}

void SystemClock::wake()
{
    checkWallClock();
    // Only what is due now: a repeating timer whose handler outlasts its
    // interval must not keep the event loop from everything else.
    const qint64 until = QDateTime::currentMSecsSinceEpoch();
    while (fireNext(until)) {
    }
    timersChanged();
}

void SystemClock::checkWallClock()
{
    const qint64 wall = QDateTime::currentMSecsSinceEpoch();
    const qint64 offset = wall - (m_wallAnchor + m_sinceAnchor.elapsed());
    // Re-anchored every time, so the slow slewing of a synchronised clock
    // never adds up to a jump.
    m_wallAnchor = wall;
    m_sinceAnchor.restart();
    if (std::abs(offset) < jumpThresholdMilliseconds)
        return;
    logLine(lcTime(), u"Wall clock jumped by %1 ms; re-arming timers"_s.arg(offset));
    reportJump(offset);
}

void SystemClock::checkTimeZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id == m_zoneId)
        return;
    logLine(lcTime(),
            u"System time zone changed from %1 to %2"_s.arg(QString::fromUtf8(m_zoneId), QString::fromUtf8(id)));
    m_zoneId = id;
    // For the C library and anything still reading local time through it.
    tzset();
    emit systemTimeZoneChanged();
}

void SystemClock::watchZoneFiles()
{
    // A file that was replaced dropped out of the watch; put it back.
    const QStringList watched = m_zoneWatcher->files() + m_zoneWatcher->directories();
    for (const QString& path : zonePaths()) {
        const QFileInfo info(path);
        if ((info.exists() || info.isSymLink()) && !watched.contains(path))
            m_zoneWatcher->addPath(path);
    }
}

} // namespace tovana

#include "moc_SystemClock.cpp"
