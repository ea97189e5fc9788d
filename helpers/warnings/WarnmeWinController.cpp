/*
 * Joins the alarm engine, the alarm window and the suite's notifications. A due alarm arrives as a
 * notification and goes to the engine, whose signals come back here and are passed to the window,
 * made only when the engine first asks to show it. The window's buttons travel the other way:
 * snooze and customize end in posted notifications, clear goes to the engine, and closing stops
 * the sound and asks for termination. Failures of the services are logged and the work goes on.
 */
#include "WarnmeWinController.h"

#include "WarningsLog.h"
#include "WarnmeEngine.h"
#include "WarnmeSnooze.h"
#include "WarnmeWindow.h"

#include "AlarmRecord.h"
#include "TovanaNotifications.h"
#include "kelApplHelp.h"

#include "bundle/Bundle.h"
#include "calendar/CalendarFormat.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "time/Clock.h"
#include "time/Timer.h"

#include <QLocale>

using namespace Qt::StringLiterals;
using warnings::debugLine;
using warnings::logLine;

namespace {

// The clock extra, whose help pages the window opens, inside the main
// application's resources.
tovana::Bundle clockBundle(const std::optional<QString>& mainBundlePath)
{
    // Without an enclosing main application, or when no bundle can be opened at the path, the help
    // object gets an empty bundle instead of an error.
    if (!mainBundlePath)
        return {};
    return tovana::Bundle::atPath(*mainBundlePath + u"/Contents/Resources/TovanaMenu.menu"_s).valueOr(tovana::Bundle());
}

} // namespace

// Members are initialised in the order of their declaration, so m_mainBundlePath must stay
// declared before m_help, whose bundle is worked out from it.
WarnmeWinController::WarnmeWinController(const TovanaWarningsServices& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_mainBundlePath(ApplicationLauncher::enclosingTovanaPath(services.bundle.bundlePath())),
      m_engine(new WarnmeEngine(services, services.bundle, this)),
      m_launcher(new ApplicationLauncher(services.clock, services.notifications, services.workspace, this)),
      m_help(std::make_unique<kelApplHelp>(clockBundle(m_mainBundlePath), services.desktop, services.sound))
{
    connect(m_engine, &WarnmeEngine::textAppended, this, [this](const QList<WarnmeEngine::Run>& runs) {
        // Text that comes before the window exists is not lost by being skipped here:
        // windowMadeOnFirstUse() fills a new window from the engine's runs.
        if (m_window)
            m_window->appendRuns(runs);
    });
    connect(m_engine, &WarnmeEngine::textReplaced, this, [this](const QList<WarnmeEngine::Run>& runs) {
        if (m_window)
            m_window->setRuns(runs);
    });
    connect(m_engine, &WarnmeEngine::titleChanged, this, [this](const QString& title) {
        if (m_window)
            m_window->setAlarmTitle(title);
    });
    connect(m_engine, &WarnmeEngine::showRequested, this, [this] {
        WarnmeWindow& window = windowMadeOnFirstUse();
        window.presentToFront();
        logLine(u"alarm window shows \"%1\""_s.arg(m_engine->windowTitle()));
    });
}

WarnmeWinController::~WarnmeWinController()
{
    // The observer's callback captures this, so it has to go before the object does. The window
    // has no parent to delete it; the QPointer is null, and the delete harmless, if it was never
    // made.
    m_services.notifications.removeObserver(this);
    delete m_window;
}

QString WarnmeWinController::processName()
{
    return u"Tovana 2 Warnings"_s;
}

void WarnmeWinController::awakeFromNib()
{
    // A failed registration is only logged: the application keeps running, but no alarm reaches
    // newWarnme().
    const tovana::Status fired = m_services.notifications.addObserver(
        this, TovanaWarnmeFiredNotification, [this](const tovana::Notification& n) { newWarnme(n); });
    if (!fired)
        logLine(u"Tovana 2 Warnings cannot hear the clock's alarms: %1"_s.arg(fired.error()));
    logLine(u"started %1"_s.arg(tovana::CalendarFormat::describeInstant(
        m_services.clock.now(), m_services.clock.systemTimeZone(), u"%a %d %b %Y %I:%M:%S%p", QLocale::c())));
}

void WarnmeWinController::applicationOpenFile(const QString& fileName)
{
    logLine(u"NSApp %1, filename=%2"_s.arg(processName(), fileName));
}

void WarnmeWinController::newWarnme(const tovana::Notification& notification)
{
    const QVariantMap record = notification.userInfo.toMap();
    // The title is taken out for the log line alone; the engine is given the notification's user
    // info unchanged.
    const QString title = alarmText(record, AlarmKey::TimerTitle);
    logLine(u"Tovana 2 Warnings received an alarm%1"_s.arg(title.isEmpty() ? QString() : u" \"%1\""_s.arg(title)));
    m_engine->newWarnme(notification.userInfo);
}

void WarnmeWinController::snooze(int seconds)
{
    // Synchronised before the record is built, so that it picks up the latest settings. If that
    // fails, the snooze still goes out with the values at hand.
    if (const tovana::Status synced = m_services.settings.synchronise(); !synced)
        logLine(u"The alarm settings were not re-read for the snooze: %1"_s.arg(synced.error()));
    // The period counts from the moment of the click, not from the time the alarm was due: 300
    // seconds chosen at 10:07:00 gives 10:12:00.
    const AlarmRecord record = WarnmeSnooze::record(m_services.settings, m_services.clock.now().addSecs(seconds));
    const tovana::Status posted = m_services.notifications.post(TovanaWarnmeAtdateNotification, std::nullopt, record);
    if (!posted)
        logLine(u"The snoozed alarm was not sent to the clock: %1"_s.arg(posted.error()));
}

ApplicationLauncher::Target WarnmeWinController::mainApplication() const
{
    ApplicationLauncher::Target target;
    target.processName = u"Tovana 2"_s;
    target.bundlePath = m_mainBundlePath;
    // Nothing on this desktop finds an application by its name alone.
    target.whyNoBundle = u"this application does not lie inside \"Tovana 2.app\", and there is no launching by "
                         "the name \"Tovana 2.app\""_s;
    target.windows = tovana::Workspace::Windows::Front;
    // The main application's own launch notice names nobody: it counts once
    // the registry shows the application running.
    target.acceptsAnyNoticeWhileRunning = true;
    target.deliversAtOnceWhenNotStarted = true;
    return target;
}

void WarnmeWinController::customize()
{
    // The flag stays set through the launcher's wait and the delay after it, until
    // askForTheAlarmPreferences() clears it, so repeated clicks cannot start a second request or a
    // second timer.
    if (m_customizing) {
        debugLine(u"customize: already bringing up the alarm preferences"_s);
        return;
    }
    m_customizing = true;
    m_launcher->request(mainApplication(), TovanaOpenTimerPrefsCommand, [this] {
        m_customizeDelay = new tovana::Timer(m_services.clock, customizeDelay, tovana::Timer::Repeat::Once, this);
        connect(m_customizeDelay, &tovana::Timer::fired, this, &WarnmeWinController::askForTheAlarmPreferences);
    });
}

void WarnmeWinController::askForTheAlarmPreferences()
{
    // This runs from the timer's own fired signal, so the timer is deleted later rather than under
    // its own feet.
    if (m_customizeDelay)
        m_customizeDelay->deleteLater();
    // Cleared before the post and whatever its outcome, so that "Customize..." can be tried again
    // after a failure.
    m_customizing = false;
    const tovana::Status posted = m_services.notifications.post(TovanaOpenTimerPrefsCommand, u"custom"_s);
    if (!posted)
        logLine(u"The alarm preferences were not asked for: %1"_s.arg(posted.error()));
}

void WarnmeWinController::clearAllMsg()
{
    m_engine->clearAllMsg();
}

void WarnmeWinController::menuSelectedHelp()
{
    m_help->ShowHelpPage(u"index.html"_s);
}

void WarnmeWinController::windowWillClose()
{
    // The sound is silenced first, since the receiver of the signal ends the application; main()
    // connects it to quit() through the event loop, so the close event finishes before that.
    m_engine->stopSound();
    emit terminateRequested();
}

WarnmeWindow& WarnmeWinController::windowMadeOnFirstUse()
{
    if (m_window)
        return *m_window;
    // Serves both the titles of the snooze choices and, inside the window's constructor, the
    // button texts.
    const auto lookup = [this](const QString& key) { return m_engine->localized(key); };
    m_window = new WarnmeWindow(lookup, WarnmeSnooze::choices(lookup));
    m_window->setAlarmTitle(m_engine->windowTitle().isEmpty() ? processName() : m_engine->windowTitle());
    const QString icon = m_services.bundle.pathForResource(u"alarm_red"_s, u"png"_s);
    if (!icon.isEmpty())
        m_window->setWindowIcon(QIcon(icon));
    // Catches up with the text the engine gathered while there was no window; from here on its
    // signals keep the view up to date.
    m_window->setRuns(m_engine->runs());
    connect(m_window, &WarnmeWindow::snoozeChosen, this, &WarnmeWinController::snooze);
    connect(m_window, &WarnmeWindow::customizeChosen, this, &WarnmeWinController::customize);
    connect(m_window, &WarnmeWindow::clearChosen, this, &WarnmeWinController::clearAllMsg);
    connect(m_window, &WarnmeWindow::helpChosen, this, &WarnmeWinController::menuSelectedHelp);
    connect(m_window, &WarnmeWindow::closing, this, &WarnmeWinController::windowWillClose);
    return *m_window;
}

WarnmeWindow* WarnmeWinController::window() const
{
    // Null until the first alarm asks to be shown.
    return m_window;
}
