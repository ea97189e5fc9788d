/*
 * Launches the main application and answers the commands of the suite's other programs.
 * awakeFromNib() registers the observers first; what they hear waits in m_held until
 * finishLaunching() sets m_launching and replays it. That happens only after
 * applicationDidFinishLaunching() has found no other running copy. The launch is a StepChain: a
 * step calls the function it is given when its work is done, often from a callback, so a path that
 * forgets the call stalls the launch. Settings shared with other processes are synchronised before
 * those are made to read them.
 */
#include "ApplicationController.h"

#include "AppLog.h"
#include "AutoLogin.h"
#include "DockIcon.h"
#include "FirstRunSettings.h"
#include "HotKeySettings.h"
#include "LoginItemSource.h"
#include "StepChain.h"
#include "SuiteExtras.h"
#include "SuiteSettings.h"

#include "AbaxController.h"
#include "AbaxSettings.h"
#include "CalendarSettings.h"
#include "MyCal.h"
#include "MyStopWatchObj.h"
#include "OptionKey.h"
#include "PrefsCalDelegate.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"
#include "TovanaStockController.h"
#include "prefs/AboutPanelController.h"
#include "prefs/PrefsFloatingDelegate.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsTimersDelegate.h"
#include "prefs/PrefsUpdateDelegate.h"
#include "prefs/URLEditorWinController.h"

#include "bundle/Bundle.h"
#include "dialogs/AlertPanel.h"
#include "hotkeys/HotKeyCenter.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QUrl>
#include <QWindow>

#include <span>

using namespace Qt::StringLiterals;
using tovana::Notification;

namespace {

// Posted when one of the application's windows gets the keyboard; the
// application switcher redraws its icon on it.
const QString MenuBarShownNotification = u"com.apple.HIToolbox.menuBarShownNotification"_s;
// The two masks below are read and written under the same names in the earlier version's domain,
// see copyEarlierOptionMasks().
const QString WelcomeDisplayedKey = u"WelcomeDisplayed"_s;
const QString MenuItemOptBitsKey = u"MenuItemOptBits"_s;
const QString MenuBarOptBitsKey = u"MenuBarOptBits"_s;
const QString CalBGImagePathKey = u"CalBGImagePath"_s;


// For the log: a missing object gives (null), while an empty text gives a pair of quotes, so the
// two can be told apart.
QString describeObject(const Notification& notification)
{
    const std::optional<QString> object = notification.object.text();
    return object ? u"\"%1\""_s.arg(*object) : u"(null)"_s;
}

QString describeUserInfo(const Notification& notification)
{
    if (!notification.userInfo.isValid())
        return u"(null)"_s;
    QString text;
    // The temporary QDebug writes into text and ends with this statement, so the text is complete
    // when it is returned.
    QDebug(&text).noquote() << notification.userInfo;
    return text;
}

} // namespace

// The commands the application answers, in the order their observers are
// registered.
struct ApplicationController::Command {
    // A reference, so the name must live as long as the table; the entries use the global
    // notification names.
    const QString& name;
    void (ApplicationController::*handler)(const Notification&);
};

// One table serves both awakeFromNib(), which registers the names, and commandArrived(), which
// finds the handler of a held command. A command added here therefore works before and after the
// launch. Several names may share a handler, as the two URL lists do.
std::span<const ApplicationController::Command> ApplicationController::commands()
{
    // Static, because the returned span only points at the table.
    static const Command table[] = {
        {TovanaIPAddressNotification, &ApplicationController::debugNotify},
        {TovanaHotKeyCommand, &ApplicationController::SetRemoveHotKeyNotify},
        {TovanaCalCloseNotification, &ApplicationController::CalCloseNotify},
        {TovanaCalOpenCommand, &ApplicationController::CalOpenNotify},
        {TovanaOpenCalPrefsCommand, &ApplicationController::openCalPrefs},
        {TovanaUpdateStopWatchCommand, &ApplicationController::StopWatchNotify},
        {TovanaStartStopWatchCommand, &ApplicationController::StopWatchNotify},
        {TovanaOpenMenuBarPrefsCommand, &ApplicationController::openPrefs},
        {TovanaEditStockPortfolioCommand, &ApplicationController::openEditStockPortfolioPrefs},
        {TovanaMenuURLList, &ApplicationController::openEditURLPrefs},
        {TovanaStocksURLList, &ApplicationController::openEditURLPrefs},
        {TovanaOpenFloatingClockPrefsCommand, &ApplicationController::openFloatingPrefs},
        {TovanaOpenTimerPrefsCommand, &ApplicationController::openTimerPrefs},
        {TovanaQuitAllNotification, &ApplicationController::TovanaQuitAllNotify},
        {TovanaShowCalculatorPrefsCommand, &ApplicationController::CalCulatorPrefsNotify},
        {TovanaShowCalculatorCommand, &ApplicationController::CalCulatorShowNotify},
    };
    return table;
}

// Only builds the parts; observers, settings and the launch itself wait for awakeFromNib() and
// applicationDidFinishLaunching().
ApplicationController::ApplicationController(const Tovana2Services& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_extras(services.menuBar, services.clock,
               services.bundle.pathForResource(SuiteExtras::enablerResource, SuiteExtras::resourceType), this),
      CalController(new AbaxController({services.clock, services.localNotifications, services.settings.standard(),
                                        services.clipboard, services.statusNotifier, services.desktop,
                                        services.sound, services.bundle},
                                       this))
{
}

ApplicationController::~ApplicationController()
{
    applicationWillTerminate();
}

// The name by which a second copy finds the first and under which this copy is announced; the
// three uses must agree.
QString ApplicationController::processName() { return u"Tovana 2"_s; }

QString ApplicationController::suiteDomain() { return appTovanaPrefs; }

// The application's standard domain is the suite's shared one, so a value set here is meant for
// the other programs too.
tovana::SettingsDomain& ApplicationController::suite() const { return m_services.settings.standard(); }

QString ApplicationController::localized(const QString& key) const
{
    return m_services.bundle.localizedString(key);
}

// Must run before applicationDidFinishLaunching(), so that commands sent while the application
// looks for another copy are held and not lost.
void ApplicationController::awakeFromNib()
{
    for (const Command& command : commands()) {
        // Copied out of the table entry so that the lambda can keep the member pointer for later
        // calls.
        const auto handler = command.handler;
        const tovana::Status registered =
            m_services.notifications.addObserver(this, command.name, [this, handler](const Notification& n) {
                if (!m_launching) {
                    m_held.append(n);
                    return;
                }
                (this->*handler)(n);
            });
        if (!registered) {
            tovana::logLine(lcApp(), u"Tovana 2 cannot hear the other programs: %1"_s.arg(registered.error()));
            // One refusal ends the registration of the remaining commands and leaves a single log
            // line; the setup below goes on.
            break;
        }
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &ApplicationController::applicationWillTerminate);
    // A change in the calculator's preferences may alter a hot key, so all of them are registered
    // anew.
    m_services.localNotifications.addObserver(this, AbaxPreferencesChanged,
                                              [this](const Notification&) { SetRemoveHotKey(); });
    // The cast gives null in a program without a GUI, which then has no focus to follow.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            // The window is null when the focus leaves the application, and that is not announced.
            if (window)
                m_services.notifications.post(MenuBarShownNotification);
        });
    }

    // The defaults every start registers; they are never written.
    const QString defaultsPath = m_services.bundle.pathForResource(suiteDomain(), u"plist"_s);
    // From here on a missing or unreadable file ends the method, so setup that does not depend on
    // the defaults belongs above.
    if (defaultsPath.isEmpty())
        return;
    const tovana::Result<QVariant> defaults = tovana::PropertyList::readFile(defaultsPath);
    // The type is looked at only after a successful read. A file that holds, say, a list instead
    // of a dictionary is logged and ignored.
    if (!defaults || defaults->typeId() != QMetaType::QVariantMap) {
        tovana::logLine(lcApp(), u"The registered defaults %1 are not used: %2"_s.arg(
                                     defaultsPath, defaults ? u"not a dictionary"_s : defaults.error()));
        return;
    }
    suite().registerDefaults(defaults->toMap());
}

// The search answers through a callback, so this returns before it is known whether the launch
// goes on. m_launching stays false until then and incoming commands are held.
void ApplicationController::applicationDidFinishLaunching()
{
    // Before anything is read or written: a second copy only brings the
    // first one to the front and goes.
    m_services.workspace.findApplication(
        processName(), this, [this](const std::optional<tovana::RunningApplication>& other) {
            if (!other) {
                finishLaunching();
                return;
            }
            tovana::logLine(lcApp(), u"%1 runs already (process %2): bringing it to the front and quitting"_s
                                         .arg(processName())
                                         .arg(other->processId));
            // This copy is about to quit, so the commands it held are dropped and not carried out.
            m_held.clear();
            // The outcome is not looked at: the copy asks to be ended even if the other one could
            // not be brought to the front.
            m_services.workspace.activateApplication(processName(), tovana::Workspace::Windows::Front, this,
                                                     [this](const tovana::Status&) { emit terminateRequested(); });
        });
}

// Reached from aboutToQuit and again from the destructor, so whatever is added here must bear
// running twice.
void ApplicationController::applicationWillTerminate()
{
    m_services.notifications.removeObserver(this);
    m_services.localNotifications.removeObserver(this);
}

// The settings are prepared at once, then the chain runs the slower steps in order; done is called
// after launchFinished() has been emitted.
void ApplicationController::finishLaunching(std::function<void()> done)
{
    // From here the observers act at once instead of adding to m_held, so the list can be emptied
    // below. The held commands are queued and run when control is back in the event loop, after
    // the direct settings work in this method.
    m_launching = true;
    // What came in while this copy was making sure it is the one, after the
    // settings below are in place.
    for (const Notification& held : std::exchange(m_held, {}))
        QMetaObject::invokeMethod(this, [this, held] { commandArrived(held); }, Qt::QueuedConnection);

    tovana::SettingsDomain& settings = suite();
    settings.refresh();
    // Read before anything is written: on a first run the registered default, or nothing.
    const std::optional<QString> calendarText = settings.string(CalendarSettings::key);

    SetRemoveHotKey();

    // Remembered as it was at the start, for openPrefsWithoutDockOrClock(). With the option key
    // held the opposite value goes into the bundle: 1 writes 0, and 0 writes 1.
    m_uiElement = DockIcon::uiElementValue(m_services.bundle.infoValue(DockIcon::uiElementKey));
    // Takes effect at the next launch; this one goes on as it started.
    if (OptionDown(m_services.keyboard))
        ChangeDockIcon(1 - m_uiElement);

    // The menu item mask serves as the sign that the settings were set up; if it is missing the
    // first-run values are written.
    if (!settings.contains(MenuItemOptBitsKey))
        writeMyDefaults();

    // The calendar opens at launch when the lone number after "G[...]" says so.
    CalendarSettings calendar;
    if (calendarText)
        calendar.scan(*calendarText);
    // Worked out before the chain starts and captured by value, so a later change to the settings
    // does not affect this launch.
    const bool openCalendar = calendar.openAtLaunch != 0;

    StepChain(this)
        .then([this](auto next) { checkEarlierVersion(next); })
        // The clock reads the settings from the bar's process: they are on
        // disk before it loads.
        .then([this](auto next) { SuiteSettings::synchroniseThen(suite(), m_services.clock, this, next); })
        .then([this](auto next) { loadClockExtra(next); })
        .then([this](auto next) {
            // Exactly one of two ways is taken: the first launch goes through firstTimeSetup(),
            // later ones load the extras the masks ask for.
            if (!SuiteSettings::boolForKey(suite(), WelcomeDisplayedKey)) {
                firstTimeSetup(next);
                return;
            }
            // The inner chain ends by calling the outer step's next, so the outer chain waits
            // until both inner steps are done.
            StepChain(this)
                .then([this](auto inner) { loadRequestedExtras(inner); })
                .then([this](auto inner) { openPrefsWithoutDockOrClock(inner); })
                .run(next);
        })
        // Joins the suite's programs on the bus once everything is in place
        // (a copy that started at the same moment and got there first is
        // brought to the front instead, and this one quits).
        .then([this](auto next) {
            m_services.workspace.announceOrHandOver(m_services.bundle, processName(),
                                                    tovana::Workspace::Windows::Front, this, next);
        })
        .then([this, openCalendar](auto next) {
            // Posted only after the announcement above: programs that react to the notice look the
            // application up by name and must be able to find it.
            postLaunchNotice();
            if (openCalendar)
                orderCalendar();
            // Told before launchFinished() is emitted, so listeners to that signal find the
            // calculator already informed.
            CalController->applicationLoaded();
            emit launchFinished();
            next();
        })
        .run(std::move(done));
}

// Replays a held command through the same table the observers were registered from. The first
// entry with the name is used, and an unknown name does nothing.
void ApplicationController::commandArrived(const Notification& notification)
{
    for (const Command& command : commands())
        if (command.name == notification.name) {
            (this->*command.handler)(notification);
            return;
        }
}

// --- The launch -----------------------------------------------------------

void ApplicationController::checkEarlierVersion(std::function<void()> next)
{
    // Shared by the callbacks, which run after this method has returned. The two answers are
    // joined with "or", so a switcher that was found is not forgotten when the clock is not.
    auto oldLoaded = std::make_shared<bool>(false);
    StepChain(this)
        .then([this, oldLoaded](auto step) {
            m_extras.isExtraLoaded(SuiteExtras::oldSwitcherIdentifier, this, [oldLoaded, step](bool loaded) {
                *oldLoaded = *oldLoaded || loaded;
                step();
            });
        })
        .then([this, oldLoaded](auto step) {
            m_extras.isExtraLoaded(SuiteExtras::oldClockIdentifier, this, [oldLoaded, step](bool loaded) {
                *oldLoaded = *oldLoaded || loaded;
                step();
            });
        })
        .then([this, oldLoaded](auto step) {
            // Without an earlier version neither the question nor the copying takes place.
            if (!*oldLoaded) {
                step();
                return;
            }
            tovana::logLine(lcApp(), u"old verison running"_s);
            // The launch does not wait for the answer: the masks are copied
            // whatever it is, and only the removal follows it.
            const tovana::AlertPanel::Alert question{
                localized(u"Old version runing warning"_s),
                localized(u"You have an older version of Tovana Menu Extra running, whould you like to turn it off?"_s),
                localized(u"No"_s), localized(u"Yes"_s), {}};
            // Second is the second button, "Yes". Any other answer leaves the old extras loaded.
            m_services.alerts.show(question, this, [this](tovana::AlertPanel::Answer answer) {
                if (answer != tovana::AlertPanel::Answer::Second)
                    return;
                // The switcher's removal is started from the clock's callback, so the two requests
                // do not overlap.
                m_extras.removeExtraIfLoaded(SuiteExtras::oldClockIdentifier, this, [this] {
                    m_extras.removeExtraIfLoaded(SuiteExtras::oldSwitcherIdentifier, this, [] {});
                });
            });
            copyEarlierOptionMasks();
            step();
        })
        .run(std::move(next));
}

// Takes over the two option masks from the earlier version's domain, overwriting the ones here.
// The menu preferences load their options afterwards, when both masks have been handled.
void ApplicationController::copyEarlierOptionMasks()
{
    tovana::SettingsDomain& old = m_services.settings.domain(appTovanaPrefsOld);
    // The other version writes this domain from its own process, so it is read afresh first.
    old.refresh();
    // A key the earlier version never wrote stays as it is here: read as 0 it
    // would hide the time and the date and drop every optional menu item.
    for (const QString& key : {MenuBarOptBitsKey, MenuItemOptBitsKey}) {
        // The test keeps apart a stored 0, which is copied, and a missing key, which is not.
        if (old.contains(key))
            suite().setValue(key, SuiteSettings::integerForKey(old, key));
    }
    prefsMenu().LoadMenuBarOptions();
}

QString ApplicationController::extraPath(const QString& resource) const
{
    return m_services.bundle.pathForResource(resource, SuiteExtras::resourceType);
}

// Loads one extra unless the menu bar has it already. All outcomes, a missing resource and a
// refused load included, end in next(), so one absent extra does not hold up the launch.
void ApplicationController::loadSuiteExtra(const QString& resource, const QString& identifier,
                                           std::function<void()> next)
{
    m_extras.isExtraLoaded(identifier, this, [this, resource, identifier, next](bool loaded) {
        if (loaded) {
            next();
            return;
        }
        const QString path = extraPath(resource);
        if (path.isEmpty()) {
            // Only the wording of the log differs for the clock; both cases go on without the
            // extra.
            if (identifier == SuiteExtras::clockIdentifier)
                tovana::logLine(lcApp(), u"Bad URL - kTovanaMenuPath"_s);
            else
                tovana::logLine(lcApp(), u"No %1.%2 in %3: %4 is not loaded"_s.arg(
                                             resource, SuiteExtras::resourceType, m_services.bundle.bundlePath(),
                                             identifier));
            next();
            return;
        }
        // The path and identifier are captured by value, since the answer comes after this method
        // has returned.
        m_extras.loadExtraWithCrack(QUrl::fromLocalFile(path), identifier, this, [this, identifier, next](bool done) {
            if (!done)
                tovana::logLine(lcApp(), u"The menu bar did not load %1"_s.arg(identifier));
            next();
        });
    });
}

void ApplicationController::loadClockExtra(std::function<void()> next)
{
    loadSuiteExtra(SuiteExtras::clockResource, SuiteExtras::clockIdentifier, std::move(next));
}

// Runs once per user: the flag set first sends later launches to loadRequestedExtras(). Switcher
// and to-do extra are loaded here without asking the masks.
void ApplicationController::firstTimeSetup(std::function<void()> next)
{
    suite().setValue(WelcomeDisplayedKey, true);
    StepChain(this)
        .then([this](auto step) { loadSuiteExtra(SuiteExtras::switcherResource, SuiteExtras::switcherIdentifier, step); })
        .then([this](auto step) { loadSuiteExtra(SuiteExtras::todoResource, SuiteExtras::todoIdentifier, step); })
        .then([this](auto step) {
            AutoLogin::RemoveAutoLogin(m_services.loginItems, m_services.bundle.executablePath(),
                                       AutoLogin::printToStandardOutput);
            // The system's clock goes after the suite's own has been through its loading step,
            // which precedes this method in the launch chain.
            m_extras.removeExtraIfLoaded(SuiteExtras::systemClockIdentifier, this, step);
        })
        .then([this](auto step) {
            chooseCalendarPicture();
            welcome();
            // The flag and the picture are synchronised before the preferences window opens in the
            // next step.
            SuiteSettings::synchroniseThen(suite(), m_services.clock, this, step);
        })
        .then([this](auto step) {
            PrefsMenu();
            step();
        })
        .run(std::move(next));
}

// Sets a calendar picture only where there is none, so a chosen one is kept. The flowers picture
// is taken if the file exists, otherwise the path of a desktop picture.
void ApplicationController::chooseCalendarPicture()
{
    if (suite().string(CalBGImagePathKey))
        return;
    const QString flowers =
        tovana::Paths::map(u"/Library/Application Support/Norvane Works/Pictures/dscn5901Flowers.jpg"_s);
    suite().setValue(CalBGImagePathKey, QFileInfo::exists(flowers)
                                            ? flowers
                                            : tovana::Paths::map(u"/Library/Desktop Pictures/Flow 2.jpg"_s));
}

void ApplicationController::welcome()
{
    // Shown without waiting for it: the launch goes on, and the bar with it.
    const tovana::AlertPanel::Alert alert{localized(u"Welcome to Tovana..."_s), localized(u"Welcome message..."_s),
                                          localized(u"Ok"_s), {}, {}};
    m_services.alerts.show(alert, this, [](tovana::AlertPanel::Answer) {});
}

// Both masks are read before the first step, so changes made while an extra loads do not count for
// this launch.
void ApplicationController::loadRequestedExtras(std::function<void()> next)
{
    const qint64 itemFlags = SuiteSettings::integerForKey(suite(), MenuItemOptBitsKey);
    const qint64 barFlags = SuiteSettings::integerForKey(suite(), MenuBarOptBitsKey);
    StepChain(this)
        .then([this, barFlags](auto step) {
            // The to-do extra's bit lives in the menu bar mask, the switcher's in the menu item
            // mask. The two must not be exchanged: the same bit in the other mask is not looked at
            // here.
            if (barFlags & SuiteExtras::todoWantedBit)
                loadSuiteExtra(SuiteExtras::todoResource, SuiteExtras::todoIdentifier, step);
            else
                step();
        })
        .then([this, itemFlags](auto step) {
            if (itemFlags & SuiteExtras::switcherWantedBit)
                loadSuiteExtra(SuiteExtras::switcherResource, SuiteExtras::switcherIdentifier, step);
            else
                step();
        })
        .run(std::move(next));
}

void ApplicationController::openPrefsWithoutDockOrClock(std::function<void()> next)
{
    // Any value but 1 means the application has its icon, and the user can reach it there.
    if (m_uiElement != 1) {
        next();
        return;
    }
    // Without a tray icon and without the clock nothing would lead to the
    // application.
    m_extras.isExtraLoaded(SuiteExtras::clockIdentifier, this, [this, next](bool loaded) {
        if (!loaded) {
            prefsMenu().showPanel();
            tovana::logLine(lcApp(), u"not in dock - no menu's opening prefs"_s);
        }
        // The panel is not waited for: the launch goes on while it stands open.
        next();
    });
}

void ApplicationController::postLaunchNotice()
{
    // No object and no dictionary: the waiting programs look the application
    // up by its process name instead.
    if (const tovana::Status posted = m_services.notifications.post(WorkspaceDidLaunchApplicationNotification); !posted)
        tovana::logLine(lcApp(), u"Tovana 2 could not post its launch notice: %1"_s.arg(posted.error()));
}

void ApplicationController::writeMyDefaults() { FirstRunSettings::writeMyDefaults(suite()); }

// Writes the value to the bundle's Info.plist. If the application does not run from a bundle
// nothing is written, and the failure takes the same way through the log and the alert as a failed
// write.
void ApplicationController::ChangeDockIcon(int value)
{
    const std::optional<QString> bundlePath = DockIcon::getTovanaPath(m_services.bundle);
    // Without a bundle the plain bundle path is used, only so that the message has a path to name.
    const QString path = DockIcon::infoPlistPath(bundlePath.value_or(m_services.bundle.bundlePath()));
    const tovana::Status written = bundlePath
                                       ? DockIcon::writeUIElement(path, value, m_services.clock)
                                       : tovana::Status::failure(u"Tovana 2 does not run from its bundle"_s);
    if (written)
        return;
    tovana::logLine(lcApp(), u"Error writting file: %1 (%2)"_s.arg(path, written.error()));
    QString message = localized(u"Unable to write: %@\ninfo.plist."_s);
    // The translated text marks the place with %@, which QString::arg() does not know, hence the
    // replacement.
    message.replace(u"%@"_s, path);
    m_services.alerts.show({localized(u"Error writing file"_s), message, localized(u"OK"_s), {}, {}}, this,
                           [](tovana::AlertPanel::Answer) {});
}

// --- Hot keys -------------------------------------------------------------

void ApplicationController::SetRemoveHotKey()
{
    // The command can come from another program that has just changed the settings, so they are
    // read afresh.
    suite().refresh();
    for (const HotKeySettings::Request& request : HotKeySettings::requests(suite())) {
        // Released before anything else, so that a changed combination does not stay active beside
        // the new one. A request without a combination ends here and its key stays off.
        m_services.hotKeys.unregisterHotKey(request.name);
        if (!request.combination)
            continue;
        std::function<void()> action;
        // There is no default branch: a new Key needs its own case, or an empty action would be
        // registered.
        switch (request.key) {
        case HotKeySettings::Key::Calculator:
            action = [this] { hotKeyDownCalculator(); };
            break;
        case HotKeySettings::Key::Calendar:
            action = [this] { hotKeyDown(); };
            break;
        case HotKeySettings::Key::FloatingClocks:
            action = [this] { hotKeyDownFloater(); };
            break;
        }
        // A refused key, for instance one that is taken, is logged and the loop goes on with the
        // others.
        if (const tovana::Status registered =
                m_services.hotKeys.registerHotKey(request.name, *request.combination, this, std::move(action));
            !registered)
            tovana::logLine(lcApp(), u"%1 (%2)"_s.arg(request.refusal, registered.error()));
    }
}

void ApplicationController::hotKeyDownCalculator()
{
    tovana::logLine(lcApp(), u"calculator hotkey"_s);
    CalController->activateAbax(this);
}

// Flips the stored "Floater" value and tells the floating clocks. Stored false becomes true and
// logs 1; the next press turns it back and logs 0.
void ApplicationController::hotKeyDownFloater()
{
    tovana::SettingsDomain& settings = suite();
    // Another process may have changed the value since it was last read, and flipping an old value
    // would undo nothing or do it twice.
    settings.refresh();
    const bool shown = !SuiteSettings::boolForKey(settings, u"Floater"_s);
    settings.setValue(u"Floater"_s, shown);
    tovana::logLine(lcApp(), u"hot key floater = %1"_s.arg(shown ? 1 : 0));
    // The notice goes out from the callback, after the synchronising, so that a program reading
    // the settings on hearing it finds the new value.
    SuiteSettings::synchroniseThen(settings, m_services.clock, this, [this] {
        m_services.notifications.post(TovanaFloatingClockPrefsChangeNotification);
    });
}

// --- The commands ---------------------------------------------------------

void ApplicationController::debugNotify(const Notification& notification)
{
    tovana::debugLine(lcApp(), u"%1 userInfo=%2 self=%3 obj=%4"_s.arg(notification.name, describeUserInfo(notification),
                                                                       u"ApplicationController"_s,
                                                                       describeObject(notification)));
}

// The notification's content is not used: the command only says that the settings are to be read
// again.
void ApplicationController::SetRemoveHotKeyNotify(const Notification&) { SetRemoveHotKey(); }

void ApplicationController::openCalPrefs(const Notification& notification)
{
    debugNotify(notification);
    PrefsCalendar();
}

// Answers both stopwatch commands. Only a notice with neither object nor dictionary opens the
// window; one that carries an object is left to StopWatchWinController, which hears the start
// command as well.
void ApplicationController::StopWatchNotify(const Notification& notification)
{
    // With a number it is a count-down for the stopwatch itself.
    if (notification.object.isNone() && !notification.userInfo.isValid())
        orderStopWatch();
}

void ApplicationController::openPrefs(const Notification& notification)
{
    debugNotify(notification);
    PrefsMenu();
}

void ApplicationController::openEditStockPortfolioPrefs(const Notification&) { PrefsStocks(); }

void ApplicationController::openFloatingPrefs(const Notification&) { PrefsFloating(); }

void ApplicationController::openTimerPrefs(const Notification& notification)
{
    debugNotify(notification);
    PrefsTimers();
}

// Takes the same way as a quit of the whole suite started inside the application; the notification
// itself is not examined.
void ApplicationController::TovanaQuitAllNotify(const Notification&) { TovanaQuitAll(); }

void ApplicationController::CalCulatorPrefsNotify(const Notification&) { CalController->showPreferencePanel(this); }

// Does the same as the calculator's hot key, so both ways of calling it up behave alike.
void ApplicationController::CalCulatorShowNotify(const Notification&) { CalController->activateAbax(this); }
