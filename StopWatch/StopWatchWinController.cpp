#include "StopWatchWinController.h"

#include "StopWatchLog.h"

#include "TovanaNotifications.h"

#include "notify/DistributedNotificationCenter.h"

using namespace Qt::StringLiterals;

StopWatchWinController::StopWatchWinController(tovana::DistributedNotificationCenter& notifications, QObject* parent)
    : QObject(parent), m_notifications(notifications)
{
    const tovana::Status observed = m_notifications.addObserver(
        this, TovanaStartStopWatchCommand, [this](const tovana::Notification& n) { StopWatchNotify(n); });
    if (!observed)
        tovana::logLine(lcStopWatch(), u"The stopwatch does not hear the alarms' count-downs: %1"_s.arg(observed.error()));
}

StopWatchWinController::~StopWatchWinController() { m_notifications.removeObserver(this); }

void StopWatchWinController::OpenDrawer()
{
    tovana::logLine(lcStopWatch(), u"The stopwatch's settings drawer will open here"_s);
}

void StopWatchWinController::StopWatchNotify(const tovana::Notification& notification)
{
    // Without an object the main application shows or hides the window.
    const std::optional<QString> object = notification.object.text();
    if (!object || *object == u"Open"_s)
        return;
    const double seconds = object->toDouble();
    if (seconds != 0.0)
        tovana::logLine(lcStopWatch(), u"The stopwatch will count down %1 s here"_s.arg(seconds));
    else
        tovana::logLine(lcStopWatch(), u"The stopwatch will stop its count-down here"_s);
}
