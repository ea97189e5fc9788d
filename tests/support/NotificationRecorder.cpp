#include "NotificationRecorder.h"

#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace tovana::test {

NotificationRecorder::NotificationRecorder(NotificationCenter& centre, const QString& name,
                                           const NotificationObject& object)
{
    centre.addObserver(this, name, [this](const Notification& n) { record(n); }, object);
}

NotificationRecorder::NotificationRecorder(DistributedNotificationCenter& centre, const QString& name,
                                           const std::optional<QString>& object)
{
    m_status = centre.addObserver(this, name, [this](const Notification& n) { record(n); }, object);
}

QStringList NotificationRecorder::names() const
{
    QStringList result;
    for (const Notification& n : m_notifications)
        result << n.name;
    return result;
}

void NotificationRecorder::record(const Notification& notification)
{
    m_notifications << notification;
    if (m_waiting && (*m_done)())
        m_waiting->quit();
}

bool NotificationRecorder::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A handler may wait in turn; the outer wait resumes afterwards.
    QEventLoop* const outerLoop = std::exchange(m_waiting, &loop);
    const std::function<bool()>* const outerDone = std::exchange(m_done, &done);
    deadline.start(timeout);
    loop.exec();
    m_waiting = outerLoop;
    m_done = outerDone;
    return done();
}

bool NotificationRecorder::waitForCount(qsizetype wanted, std::chrono::milliseconds timeout)
{
    return waitUntil([this, wanted] { return m_notifications.size() >= wanted; }, timeout);
}

} // namespace tovana::test
