#include "WarnmeWinController.h"

#include "TovanaNotifications.h"

#include "bundle/Bundle.h"
#include "log/Log.h"
#include "notify/DistributedNotificationCenter.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcWarnings, "tovana.helpers.warnings")

} // namespace

WarnmeWinController::WarnmeWinController(const TovanaWarningsServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_notifications(services.notifications), m_workspace(services.workspace)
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
                                                                tovana::logLine(lcWarnings(),
                                                                                u"Tovana 2 Warnings: quit all"_s);
                                                                QCoreApplication::quit();
                                                            });
    if (!fired || !quit)
        tovana::logLine(lcWarnings(), u"Tovana 2 Warnings cannot hear the other programs: %1"_s.arg(
            !fired ? fired.error() : quit.error()));
}

void WarnmeWinController::applicationDidFinishLaunching()
{
    m_workspace.announceOrHandOver(m_services.bundle, processName(), tovana::Workspace::Windows::All,
                                   this, [] {});
}

void WarnmeWinController::newWarnme(const tovana::Notification& notification)
{
    const QVariantMap alarm = notification.userInfo.toMap();
    const QString title = alarm.value(u"TimerTitle"_s).toString();
    tovana::logLine(lcWarnings(), u"Tovana 2 Warnings received an alarm%1: the alarm window is not built yet"_s.arg(
        title.isEmpty() ? QString() : u" \"%1\""_s.arg(title)));
}
