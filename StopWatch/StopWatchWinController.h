#pragma once

#include <QObject>

namespace tovana {
class DistributedNotificationCenter;
struct Notification;
} // namespace tovana

// The controller of the stopwatch window. Until the stopwatch is built, it
// logs what it will do.
class StopWatchWinController : public QObject {
    Q_OBJECT

public:
    // Follows "Tovana-Start-StopWatchNotification" from now on: a number as
    // its object starts a count-down of that many seconds, 0 stops one.
    explicit StopWatchWinController(tovana::DistributedNotificationCenter& notifications, QObject* parent = nullptr);
    ~StopWatchWinController() override;

    // Rebuilds the preset start times and opens the settings drawer.
    void OpenDrawer();

private:
    void StopWatchNotify(const tovana::Notification& notification);

    tovana::DistributedNotificationCenter& m_notifications;
};
