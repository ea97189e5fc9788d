#pragma once

#include "core/Result.h"
#include "notify/Notification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace tovana {
class DistributedNotificationCenter;
class NotificationCenter;
} // namespace tovana

namespace tovana::test {

// Observes one name (every name when empty) on a centre and keeps what
// arrived, in arrival order. The recorder is its own registration's owner, so
// destroying it ends the observation.
//
// For code that posts on the distributed centre, hand it an in-process
// centre and record there:
//   auto centre = DistributedNotificationCenter::createInProcess();
//   NotificationRecorder posted(*centre, u"TovanaUpdateNotification"_s);
//   ... run the code with *centre among its services ...;
//   ASSERT_TRUE(posted.waitForCount(1));
class NotificationRecorder : public QObject {
    Q_OBJECT

public:
    explicit NotificationRecorder(NotificationCenter& centre, const QString& name = {},
                                  const NotificationObject& object = {});
    // status() says whether the centre took the registration (it refuses
    // without a bus).
    explicit NotificationRecorder(DistributedNotificationCenter& centre, const QString& name = {},
                                  const std::optional<QString>& object = std::nullopt);

    const Status& status() const { return m_status; }
    const QList<Notification>& notifications() const { return m_notifications; }
    qsizetype count() const { return m_notifications.size(); }
    QStringList names() const;
    void clear() { m_notifications.clear(); }

    // Runs the event loop (QTest::qWaitFor) until `done` holds or the timeout
    // has passed; returns whether it holds. Distributed notifications arrive
    // only through the event loop.
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForCount(qsizetype wanted, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void record(const Notification& notification);

    Status m_status;
    QList<Notification> m_notifications;
};

} // namespace tovana::test
