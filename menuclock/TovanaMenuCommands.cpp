// The clock extra's commands: what the menu hands to the main application
// (started first when it does not run), the help pages, the date and time
// settings, feedback by mail and web addresses.

#include "TovanaMenu.h"

#include "ClockSuiteSettings.h"

#include "AddressUtils.h"
#include "kelApplHelp.h"
#include "kelFeedback.h"

#include "TovanaNotifications.h"

#include "desktop/DesktopServices.h"
#include "MenuClockLog.h"
#include "notify/DistributedNotificationCenter.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QUrl>

using namespace Qt::StringLiterals;
using tovana::Bundle;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

namespace {

// Sends the menu's choices out of the extra. Most commands are a notification name given to
// TovanaLaunch, which passes the launcher a target describing the main application and a callback
// that posts the name through notifyTovana2. The calendar command also keeps calState, from which
// the menu item's title is chosen, so the state is changed before the item is rebuilt. Help, the
// date and time panel, feedback and web addresses go through the desktop services instead and need
// no launcher.
const QString tovanaProcessName = u"Tovana 2"_s;
const QString warningsProcessName = u"Tovana 2 Warnings"_s;

} // namespace

std::optional<QString> TovanaMenu::getTovanaPath() const
{
    return ApplicationLauncher::enclosingTovanaPath(bundlePath());
}

// Describes the main application to the launcher. bundlePath stays empty when the extra lies
// outside a main bundle; whyNoBundle is filled in either way, ready for that case.
ApplicationLauncher::Target TovanaMenu::tovanaTarget() const
{
    ApplicationLauncher::Target target;
    target.processName = tovanaProcessName;
    target.bundlePath = getTovanaPath();
    target.whyNoBundle = u"the clock extra (%1) is not inside a \"Tovana 2.app\" bundle"_s.arg(bundlePath());
    target.windows = tovana::Workspace::Windows::Front;
    // The main application's distributed notice names nobody, so a notice
    // counts once the registry shows it running.
    target.acceptsAnyNoticeWhileRunning = true;
    return target;
}

// Looks for the warnings application among the main bundle's resources. It ends with either a
// bundlePath or a reason in whyNoBundle: no enclosing main application, a bundle that cannot be
// opened, or one without the resource.
ApplicationLauncher::Target TovanaMenu::warningsTarget() const
{
    ApplicationLauncher::Target target;
    target.processName = warningsProcessName;
    target.windows = tovana::Workspace::Windows::All;
    if (const std::optional<QString> main = getTovanaPath()) {
        const tovana::Result<Bundle> bundle = Bundle::atPath(*main);
        // A bundle that failed to open gives an empty path too, so the test below covers both
        // failures and the reason is chosen afterwards.
        const QString path = bundle ? bundle->pathForResource(u"TovanaWarnings"_s, u"app"_s) : QString();
        if (!path.isEmpty())
            target.bundlePath = path;
        else
            target.whyNoBundle = bundle ? u"%1 holds no TovanaWarnings.app"_s.arg(*main) : bundle.error();
    } else {
        // The cause is the same as for the main application, so its wording is reused.
        target.whyNoBundle = tovanaTarget().whyNoBundle;
    }
    return target;
}

// Without a launcher nothing is looked up and done is not called, so a caller must not count on an
// answer.
void TovanaMenu::FindTovanaProcess(std::function<void(const std::optional<tovana::RunningApplication>&)> done)
{
    if (launcher)
        launcher->find(tovanaProcessName, this, std::move(done));
}

void TovanaMenu::FindTovanaWarningProcess(std::function<void(const std::optional<tovana::RunningApplication>&)> done)
{
    if (launcher)
        launcher->find(warningsProcessName, this, std::move(done));
}

// Does nothing but log when there is no launcher. The name is captured by value, because the
// callback may run after the caller's string has gone.
void TovanaMenu::TovanaLaunch(const QString& name)
{
    debugLine(u"TovanaLaunchThread"_s);
    if (launcher)
        launcher->request(tovanaTarget(), name, [this, name] { notifyTovana2(name); });
}

// Posts the command once; a failure is logged and not passed back to the menu.
void TovanaMenu::notifyTovana2(const QString& name)
{
    const tovana::Status posted = services.notifications.post(name);
    if (!posted)
        logLine(u"TovanaMenu: the command %1 was not sent: %2"_s.arg(name, posted.error()));
}

void TovanaMenu::openTovana()
{
    TovanaLaunch(TovanaOpenMenuBarPrefsCommand);
}

void TovanaMenu::OpenTimersChimesPrefs()
{
    TovanaLaunch(TovanaOpenTimerPrefsCommand);
}

void TovanaMenu::OpenCalPrefs()
{
    TovanaLaunch(TovanaOpenCalPrefsCommand);
}

void TovanaMenu::OpenFloatingClocksPrefs()
{
    TovanaLaunch(TovanaOpenFloatingClockPrefsCommand);
}

void TovanaMenu::OpenCalculatorPrefs()
{
    TovanaLaunch(TovanaShowCalculatorPrefsCommand);
}

void TovanaMenu::OpenCalculator()
{
    TovanaLaunch(TovanaShowCalculatorCommand);
}

void TovanaMenu::menuSelectedEditProfolio()
{
    TovanaLaunch(TovanaEditStockPortfolioCommand);
}

// The base name of the list is itself the command that is sent.
void TovanaMenu::menuSelectedEditURL(const QString& listBaseName)
{
    TovanaLaunch(listBaseName);
}

void TovanaMenu::menuSelectedShowStopWatch()
{
    TovanaLaunch(TovanaStartStopWatchCommand);
}

void TovanaMenu::menuSelectedShowCal(const QString& notificationName)
{
    TovanaLaunch(notificationName);
}

// Toggles the calendar: 1 means open, and any other value counts as closed, so the first choice
// from 0 sends the open command and the next one the close command.
void TovanaMenu::menuSelectedShowCal()
{
    calState = calState == 1 ? 0 : 1;
    debugLine(u"ShowCal %1"_s.arg(calState));
    menuSelectedShowCal(calState == 1 ? TovanaCalOpenCommand : TovanaCalCloseNotification);
    SetCalMenuItem();
}

// Records that the calendar was closed elsewhere. It sends no command, so the notice is not
// answered with another.
void TovanaMenu::CalCloseNotify()
{
    calState = 0;
    debugLine(u"CalCloseNotify %1"_s.arg(calState));
    SetCalMenuItem();
}

void TovanaMenu::menuSelectedHelp()
{
    // The pages ship with the extra; a main application that carries help
    // of its own is preferred, as it knows the whole suite.
    Bundle help = m_bundle;
    if (const std::optional<QString> main = getTovanaPath()) {
        // The bundle is looked into only once it has opened. If it failed to open or has no help
        // resource, help stays the extra's own bundle.
        if (const tovana::Result<Bundle> bundle = Bundle::atPath(*main);
            bundle && !bundle->pathForResource(u"Tovana Help"_s, QString()).isEmpty())
            help = *bundle;
    }
    // The page name is the same whichever bundle was chosen.
    kelApplHelp(help, services.desktop, services.sound).ShowHelpPage(u"TovanaMenu.html"_s);
}

void TovanaMenu::menuOpenDataTime()
{
    TovanaOpenPreferencesPanel(u"DateAndTime.prefPane"_s, services.desktop);
}

void TovanaMenu::SendFeedBackViaMail()
{
    kelFeedback::kelSendFeedBackViaMail(
        TovanaMenuExtraBundle().infoValue(u"CFBundleShortVersionString"_s).toString(), u"Tovana 2"_s, services.clock,
        services.desktop);
}

// Opens the address stored as the item's data.
void TovanaMenu::menuSelectedURL(const QAction* item)
{
    // A null item, or one without data, gives an empty address, which is logged below and not
    // opened.
    const QUrl address(item ? item->data().toString() : QString());
    if (!address.isValid() || address.isEmpty()) {
        logLine(u"TovanaMenu: no web address to open"_s);
        return;
    }
    const tovana::Status opened = services.desktop.openAddress(address);
    if (!opened)
        logLine(u"TovanaMenu: %1 was not opened: %2"_s.arg(address.toString(), opened.error()));
}

void TovanaMenu::QUITTovana()
{
    TovanaLaunch(TovanaQuitAllNotification);
}
