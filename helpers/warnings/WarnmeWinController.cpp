#include "WarnmeWinController.h"

#include "TovanaNotifications.h"

#include "bundle/Bundle.h"
#include "log/Log.h"
#include "notify/DistributedNotificationCenter.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

WarnmeWinController::WarnmeWinController(tovana::DistributedNotificationCenter& notifications,
                                         tovana::Workspace& workspace, QObject* parent)
    : QObject(parent), m_notifications(notifications), m_workspace(workspace)
{
}

WarnmeWinController::~WarnmeWinController()
{
    m_notifications.removeObserver(this);
}

QString WarnmeWinController::processName() { return u"Tovana 2 Warnings"_s; }

void WarnmeWinController::awakeFromNib()
{
    const tovana::Status fired = m_notifications.addObserver(
        this, TovanaWarnmeFiredNotification, [this](const tovana::Notification& n) { newWarnme(n); });
    const tovana::Status quit = m_notifications.addObserver(this, TovanaQuitAllNotification,
                                                            [](const tovana::Notification&) {
                                                                tovana::logLine(u"Tovana 2 Warnings: quit all"_s);
                                                                QCoreApplication::quit();
                                                            });
    if (!fired || !quit)
        tovana::logLine(u"Tovana 2 Warnings cannot hear the other programs: %1"_s.arg(
            !fired ? fired.error() : quit.error()));
}

void WarnmeWinController::applicationDidFinishLaunching()
{
    const tovana::Status announced = m_workspace.announceLaunched(tovana::Bundle::mainBundle(), processName());
    if (announced)
        return;
    tovana::logLine(announced.error());
    m_workspace.findApplication(processName(), this, [this](const std::optional<tovana::RunningApplication>& other) {
        if (!other)
            return;
        tovana::logLine(u"Tovana 2 Warnings runs already (process %1): bringing it to the front and quitting"_s.arg(
            other->processId));
        m_workspace.activateApplication(processName(), tovana::Workspace::Windows::All, this,
                                        [](const tovana::Status&) { QCoreApplication::quit(); });
    });
}

void WarnmeWinController::newWarnme(const tovana::Notification& notification)
{
    const QVariantMap alarm = notification.userInfo.toMap();
    const QString title = alarm.value(u"TimerTitle"_s).toString();
    tovana::logLine(u"Tovana 2 Warnings received an alarm%1: the alarm window is not built yet"_s.arg(
        title.isEmpty() ? QString() : u" \"%1\""_s.arg(title)));
}
