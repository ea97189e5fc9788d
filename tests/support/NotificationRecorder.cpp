/*
 * Registers itself with a notification centre and appends what is delivered to a list that tests
 * read or wait on. Both constructors lead to record(), and the waiting methods run the event loop
 * so that deliveries can come in between checks.
 */
#include "NotificationRecorder.h"

#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"

#include <QTest>

namespace tovana::test {

NotificationRecorder::NotificationRecorder(NotificationCenter& centre, const QString& name,
                                           const NotificationObject& object)
{
    // m_status keeps its default here; only the distributed constructor stores an answer.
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
}

bool NotificationRecorder::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(done, int(timeout.count()));
}

bool NotificationRecorder::waitForCount(qsizetype wanted, std::chrono::milliseconds timeout)
{
    // More than wanted also passes, and clear() starts the count again from zero.
    return waitUntil([this, wanted] { return m_notifications.size() >= wanted; }, timeout);
}

} // namespace tovana::test
