/*
 * Runs the menu-bar clock: the constructor builds services, menu and view, loads the settings,
 * draws once and starts a tick every second. Each tick asks planTick what to do and then draws an
 * icon or text, announces a new day and chimes. Notifications and clock signals reload settings or
 * set lastDay to -1, which makes the next tick redraw and announce the day again. Work that can
 * wait, such as opening windows and loading stocks, is left to a one-shot start-up timer.
 * willUnload takes everything down in order, and the destructor repeats the essential steps for an
 * extra that was never unloaded.
 */
#include "TovanaMenu.h"

#include "ClockSettingsReader.h"
#include "FloatingClocks.h"
#include "StockRefresher.h"
#include "NetworkToolTip.h"
#include "ClockSuiteSettings.h"
#include "TovanaMenuView.h"

#include "SleepNotify.h"
#include "VQSCNotificationCenter.h"
#include "kelGetData.h"

#include "OptionKey.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"

#include "calendar/TimeZones.h"
#include "desktop/DesktopServices.h"
#include "dialogs/QuestionPanel.h"
#include "MenuClockLog.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "sound/SoundService.h"
#include "sound/SpeechService.h"
#include "settings/SettingsDomain.h"
#include "time/Clock.h"
#include "time/Timer.h"
#include "workspace/Workspace.h"

#include <QDateTime>
#include <QPainter>
#include <QGuiApplication>
#include <QMenu>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::Bundle;
using tovana::Notification;
using tovana::SettingsDomain;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;
using namespace SuiteSettings;

namespace {

// The tick fires this long after each wall-clock second, so that the Timer's
// fixed grid keeps every firing inside the second it is meant for (second 0
// of a minute included) even when a wake-up is a little late.
constexpr qint64 tickPhaseMilliseconds = 20;
constexpr auto tickInterval = 1000ms;
constexpr auto startupDelay = 2000ms;

QString describe(const QObject* object)
{
    return u"<%1: 0x%2>"_s.arg(QString::fromLatin1(object->metaObject()->className()))
        .arg(quintptr(object), 0, 16);
}

// Scales to device pixels and then sets the ratio, so side stays the size in points: 20 at ratio 2
// gives 40 pixels shown as 20 points. A source that is not square comes out shorter on one side.
QImage scaledIcon(const QImage& source, int side, double devicePixelRatio)
{
    const int pixels = qRound(side * devicePixelRatio);
    QImage image = source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

// Returns null when the bundle cannot be opened, so no extra is made without its resources on this
// path.
tovana::MenuExtra* TovanaMenu::create(const QString& bundlePath)
{
    const tovana::Result<Bundle> bundle = Bundle::atPath(bundlePath);
    if (!bundle) {
        logLine(u"super initWithBundle failed"_s);
        logLine(u"TovanaMenu: %1"_s.arg(bundle.error()));
        return nullptr;
    }
    // The real services, owned by the extra they are made for.
    auto* real = new TovanaMenuSystemServices;
    // The services must exist first because the constructor already uses them. As a child they are
    // deleted in the QObject destructor, after ~TovanaMenu has made its last calls on them.
    auto* extra = new TovanaMenu(bundlePath, real->services());
    real->setParent(extra);
    return extra;
}

TovanaMenu::TovanaMenu(const QString& bundlePath, const TovanaMenuServices& services_, QObject* parent)
    : tovana::MenuExtra(bundlePath, parent), services(services_)
{
    if (const tovana::Result<Bundle> bundle = Bundle::atPath(bundlePath))
        m_bundle = *bundle;
    else
        logLine(u"TovanaMenu: %1; the clock runs without its resources"_s.arg(bundle.error()));

    launcher = new ApplicationLauncher(services.clock, services.notifications, services.workspace, this);
    alarms = new AlarmQueue(services.clock, this);
    connectAlarmQueue();
    locationRows = new LocationMenuSection(this);
    connect(locationRows, &LocationMenuSection::chosen, this, &TovanaMenu::menuSelectedTimeZone);
    makeFloatingClocks();
    setUpStocks();
    makeClipboardAndScreenEffects();

    // Marks the menu's items as out of date.
    needMenuUdate = 1;
    // The server holds the one reference to the extra.
    logLine(u"starting Tovana 2 Menu Extra (%1) %2"_s.arg(1).arg(
        m_bundle.infoValue(u"CFBundleShortVersionString"_s).toString()));
    myDebug = OptionDown(services.keyboard) ? 2 : 0;

    // No day of the month is -1, so the first UpdateMenuDisplay draws in full and announces the
    // day.
    lastDay = -1;
    extraHeight = barThickness() - 1.0;
    // Has to come before the first UpdateMenuDisplay, which reads local time from zoneClock.
    zoneClock.setZone(services.clock.systemTimeZone());

    // Called without a notification, this only loads the settings. Nothing is redrawn, as menu and
    // view do not exist yet.
    defaultsChanged();

    loadProductIcon();
    setTitle(QString());

    clockMenu = new QMenu(m_bundle.localizedString(u"Tovana"_s, u"Tovana"_s, stringsTable));
    setMenu(clockMenu);
    buildMenu();
    connect(clockMenu, &QMenu::aboutToShow, this, &TovanaMenu::menuNeedsUpdate);

    clockView = new TovanaMenuView(this);
    setView(clockView);
    clockView->setClickCount(2);

    // Draws at once so the bar is not left without a clock until the first tick. It needs the
    // settings and the view set up above.
    UpdateMenuDisplay();
    observe();
    installSystemWatchers();

    const qint64 nowMilliseconds = services.clock.now().toMSecsSinceEpoch();
    // Rounds down to the second, adds one and then the phase. At 12345678 ms the first tick is due
    // at 12346020, and the 1000 ms interval keeps every later one 20 ms past a second.
    const qint64 firstTick = (nowMilliseconds / 1000 + 1) * 1000 + tickPhaseMilliseconds;
    UpdateTimer = new tovana::Timer(services.clock, QDateTime::fromMSecsSinceEpoch(firstTick, Qt::UTC), tickInterval,
                                    this);
    connect(UpdateTimer, &tovana::Timer::fired, this, &TovanaMenu::UpdateMenuDisplay);
    OpenOnStartTimer = new tovana::Timer(services.clock, startupDelay, tovana::Timer::Repeat::Once, this);
    connect(OpenOnStartTimer, &tovana::Timer::fired, this, &TovanaMenu::DoOpenOnStartup);

    oLoadRecurringData();
}

// After willUnload most of this finds nothing left to do. It matters when the extra is deleted
// without being unloaded, as the watchers and the notification centre hold callbacks into this
// object.
TovanaMenu::~TovanaMenu()
{
    stopTimers();
    removeSystemWatchers();
    removeAlertStatusItem();
    services.notifications.removeObserver(this);
}

void TovanaMenu::installSystemWatchers()
{
    systemConfigNotificationManager = std::make_unique<VQSCNotificationCenter>(
        u"State:/Network/Interface/[^/]+/[IP].*"_s, services.networkChanges);
    systemConfigNotificationManager->addObserver(this, [this](const Notification& n) { NetworkChanged(n); });
    // MyInstallSleepNotify returns 0 on success. The result is kept so that removeSystemWatchers
    // uninstalls only what was installed.
    sleepNotifyInstalled =
        MyInstallSleepNotify(this, [this] { ForceMenuUpdate(this); }, services.sleepWake, services.clock) == 0;
}

void TovanaMenu::removeSystemWatchers()
{
    if (sleepNotifyInstalled) {
        MyUninstallSleepNotify();
        sleepNotifyInstalled = false;
    }
    systemConfigNotificationManager.reset();
}

void TovanaMenu::observe()
{
    tovana::DistributedNotificationCenter& centre = services.notifications;
    QString refusal;
    // Registers one handler and remembers only the first error, so a centre that refuses them all
    // gives one log line instead of eleven.
    const auto add = [&](const QString& name, tovana::DistributedNotificationCenter::Handler handler) {
        const tovana::Status added = centre.addObserver(this, name, std::move(handler));
        if (!added && refusal.isEmpty())
            refusal = added.error();
    };
    // A change of language takes the same path as a change of zone, because the date texts have to
    // be made again for both.
    const auto zone = [this](const Notification& n) { zoneNotice(n); };
    const auto refresh = [this](const Notification& n) { defaultsChanged(&n); };

    add(SystemTimeZoneDidChangeNotification, zone);
    add(TovanaWarnmeAtdateNotification, [this](const Notification& n) { warnmeAtNoitify(n); });
    add(LanguagePreferencesChangedNotification, zone);
    add(TovanaCalCloseNotification, [this](const Notification&) { CalCloseNotify(); });
    add(TovanaStockPrefsChangeNotification, [this](const Notification&) { LoadStockProfolioPrefs(); });
    // The extra's own saves come back here too.
    add(TovanaStockPortfolioChangeNotification, [this](const Notification&) { LoadStockProfolio(); });
    add(TovanaUpdateNotification, refresh);
    add(TovanaLocationChangeNotification, refresh);
    add(TovanaLoadTimerOptionsNotification, [this](const Notification& n) { LoadTimerOptions(&n); });
    add(TovanaFloatingClockPrefsChangeNotification, [this](const Notification& n) { LoadFloatingOptions(&n); });
    add(TovanaMenuBarPrefsChangeNotification, [this](const Notification& n) { LoadMenuBarOptions(&n); });
    if (!refusal.isEmpty())
        logLine(u"TovanaMenu: the suite's notifications cannot be heard: %1"_s.arg(refusal));

    connect(&services.clock, &tovana::Clock::systemTimeZoneChanged, this, &TovanaMenu::TimeZoneChanged);
    // Timers stop while the machine sleeps and the wall clock may have been
    // set; both arrive as a jump of the clock.
    connect(&services.clock, &tovana::Clock::wallClockJumped, this, &TovanaMenu::wallClockChanged);
}

// Safe to run twice: stocks is null after willUnload, and each timer pointer is cleared once its
// timer is stopped.
void TovanaMenu::stopTimers()
{
    if (stocks)
        stocks->setPeriod(0);
    alarms->stop();
    for (QPointer<tovana::Timer>* timer : {&UpdateTimer, &OpenOnStartTimer, &WarnTimerHour}) {
        // deleteLater is used because this may be reached while the timer itself is firing.
        if (*timer) {
            (*timer)->invalidate();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
    }
}

void TovanaMenu::willUnload()
{
    // A second call would delete the launcher and run the base class's unloading again.
    if (unloaded)
        return;
    unloaded = true;
    debugLine(u"enter willUnload Tovana %1 %2"_s.arg(describe(this)).arg(1));
    // Signals and notifications are cut first, so that no handler starts new work on parts that
    // are deleted below.
    disconnect(&services.clock, nullptr, this, nullptr);
    services.notifications.removeObserver(this);
    removeSystemWatchers();
    // The start-up timer goes too: its actions make no sense once unloading.
    // So do the commands still waiting for a launch: nothing is left to
    // follow them up.
    stopTimers();
    delete launcher;
    // The pending alarms end with the extra, and their status item with them.
    removeAlertStatusItem();
    closeFloatingClocks();
    // A quote query still running goes with the refresher.
    delete stocks;
    // Cleared because the destructor calls stopTimers again, which tests this pointer.
    stocks = nullptr;
    // The network information's fetcher goes with its requests and alerts.
    delete macPAD;
    macPAD = nullptr;
    tovana::MenuExtra::willUnload();
    debugLine(u"exit willUnload Tovana %1 %2"_s.arg(describe(this)).arg(1));
}

// Reads the menu-bar settings anew. With a notification its text, if it has one, is handed to the
// reader as packed settings, together with the current values.
void TovanaMenu::LoadMenuBarOptions(const Notification* notification)
{
    // Taken before settings is replaced, to tell below whether network information has just been
    // switched on.
    const bool netInfoWasEnabled = settings.bNetInfoEnabled;
    SettingsDomain& suite = suiteDomain();
    suite.synchronise();

    // The format or font may be different now, so the next tick must redraw and the remembered
    // widest texts no longer apply.
    lastDay = -1;
    face.resetWidths();

    const std::optional<QString> packed = notification ? notification->object.text() : std::nullopt;
    settings = ClockSettingsReader::menuBar(suite, packed, settings);
    needMenuUdate = 1;

    // Only a change from off to on, made by a notification, starts the check here. At launch
    // DoOpenOnStartup starts it.
    if (notification && settings.bNetInfoEnabled && !netInfoWasEnabled)
        startExternalAddressCheck();
    // Comes last because it looks at the formats just read.
    CheckForSecFormat();
}

// Sets hasSec when either format shows seconds; planTick then has the text formatted at every tick
// and not just at second 0.
void TovanaMenu::CheckForSecFormat()
{
    settings.hasSec = 0;
    if (MenuBarSettings::showsSeconds(settings.NStimeFormat))
        settings.hasSec = 1;
    if (MenuBarSettings::showsSeconds(settings.NSdateFormat))
        settings.hasSec = 1;
}

// Reloads every group of settings. The notification is not passed on, so LoadMenuBarOptions reads
// the stored settings and not a packed text.
void TovanaMenu::defaultsChanged(const Notification* notification)
{
    const int itemFlagsBefore = settings.MenuItemFlags;
    suiteDomain().synchronise();
    reloadLocListNow();
    LoadMenuBarOptions();
    LoadTimerOptions();
    LoadFloatingOptions();
    if (notification) {
        // clockMenu is still null when the constructor calls this.
        if (settings.MenuItemFlags != itemFlagsBefore && clockMenu) {
            UpdateOptionItems();
            // LoadMenuBarOptions set the flag again; the option items have just been updated, so
            // it can be cleared.
            needMenuUdate = 0;
        }
        UpdateMenuDisplay();
    }
}

// If recheck also emits systemTimeZoneChanged, TimeZoneChanged runs twice, which leaves the same
// state as running once.
void TovanaMenu::zoneNotice(const Notification& notification)
{
    // The notice may come before the clock's own look at the zone files.
    services.clock.recheck();
    debugLine(u"TimeZoneChanged: %1"_s.arg(notification.name));
    TimeZoneChanged();
}

void TovanaMenu::TimeZoneChanged()
{
    zoneClock.setZone(services.clock.systemTimeZone());
    // The new zone may have another date, and the texts change in any case. The work is left to
    // the next tick.
    lastDay = -1;
    if (tovana::debugEnabled()) {
        const QTimeZone& zone = zoneClock.zone();
        debugLine(u"TimeZoneChanged: now %1 (%2)"_s.arg(QString::fromUtf8(zone.id()),
                                                         tovana::TimeZones::abbreviation(zone, services.clock.now())));
    }
}

// The sleep watcher's callback on waking. The day may have changed and the network address too, so
// both are looked at again, and the alarm queue is told to catch up.
void TovanaMenu::ForceMenuUpdate(QObject* /*sender*/)
{
    lastDay = -1;
    flagNeedIP = 1;
    logLine(u"tovana waken from sleep (warnme pending %1)"_s.arg(alarms->size()));
    alarms->wake();
    oLoadRecurringData();
}

void TovanaMenu::wallClockChanged()
{
    // The alarm queue arms its timer again itself, for the wall time of the
    // earliest alarm.
    lastDay = -1;
}

void TovanaMenu::DoOpenOnStartup()
{
    if (OpenOnStartTimer) {
        // This runs from the timer's own fired signal, so the timer may only be deleted later.
        OpenOnStartTimer->invalidate();
        OpenOnStartTimer->deleteLater();
        OpenOnStartTimer = nullptr;
    }
    // The main application may have written these since the clock loaded
    // (it marks the welcome shown as it opens its preferences).
    SettingsDomain& suite = suiteDomain();
    suite.refresh();
    // The first run shows the main application's preferences.
    if (!switchSetting(suite, u"WelcomeDisplayed"_s))
        openTovana();
    // The main application owns the hot keys.
    if ((switchSetting(suite, u"FloaterHotKeyEnabled"_s) || switchSetting(suite, u"CalHotKeyEnabled"_s)) && launcher)
        launcher->open(tovanaTarget());
    if (switchSetting(suite, FloatingClockSettings::showKey)) {
        TimeZoneFloating();
        buildFloatingClockItem();
    }
    if (switchSetting(suite, u"CalOpenOnStartup"_s))
        menuSelectedShowCal();
    // The same loads that observe ties to the stock notifications, run here once for the starting
    // state.
    LoadStockProfolioPrefs();
    LoadStockProfolio();
    // The constructor loaded the settings without a notification, so LoadMenuBarOptions did not
    // start this check.
    if (settings.bNetInfoEnabled)
        startExternalAddressCheck();
    UpdateLocMenuItems();
}

// The tick, also called directly for an immediate redraw. Time and zone are read once, so that
// text, chimes and day step all agree on the same second.
void TovanaMenu::UpdateMenuDisplay()
{
    const qint64 nowMilliseconds = services.clock.now().toMSecsSinceEpoch();
    const LocalTime now = zoneClock.localTime(nowMilliseconds);
    const TickPlan plan = planTick(now, lastDay, settings.menuFlags, settings.hasSec != 0);

    refreshFloatingClocks(now.second);

    if (plan.analogIcon)
        drawAnalogIcon(now);
    else if (plan.formatText)
        drawText(plan, nowMilliseconds);

    if (plan.dayStep)
        announceNewDay();
    // Also ends a forced redraw: the -1 is replaced by today's day, so it lasts for one tick.
    lastDay = plan.newLastDay;

    if (plan.wholeMinute) {
        chimeAtMinute(now.hour, now.minute);
        if (plan.resetWidths)
            face.resetWidths();
        // dayStep is false at midnight, so the day is announced once. With lastDay 14, the tick at
        // 00:00:00 on the 15th announces here, after the chime; if that tick is missed, the one at
        // 00:00:01 does it through dayStep.
        if (plan.midnight)
            announceNewDay();
    }
    // flagNeedIP is set on waking. Waiting for chosen seconds keeps the tool tip from being
    // renewed at every tick.
    if (flagNeedIP && NetworkToolTip::refreshesAt(now.second))
        SetTovanaToolTip();
}

// The tool tip and the alarms are this process's own; the notification lets others follow. A
// failed post is noted only when debugging.
void TovanaMenu::announceNewDay()
{
    SetTovanaToolTip();
    oLoadRecurringData();
    const tovana::Status posted = services.notifications.post(TovanaUpdateCalNotification);
    if (!posted)
        debugLine(u"TovanaMenu: %1 not posted: %2"_s.arg(TovanaUpdateCalNotification, posted.error()));
}

QImage TovanaMenu::loadDial() const
{
    // Any ratio above 1 prefers the double-size picture, 1.5 included. If it is missing, the plain
    // one serves.
    if (devicePixelRatio() > 1.0) {
        QImage dense(m_bundle.pathForResource(u"Clock_Base@2x"_s, u"png"_s));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QImage(m_bundle.pathForResource(u"Clock_Base"_s, u"png"_s));
}

void TovanaMenu::drawAnalogIcon(const LocalTime& now)
{
    // The dial is loaded once and kept; a missing file leaves it null, so loading is tried again
    // at the next tick.
    if (clockImage.isNull())
        clockImage = loadDial();
    const MenuBarClockFace::Face drawn = face.analog(clockImage, now);
    if (drawn.image.isNull()) {
        // Without a dial the face's title stands in for the picture. Both checks avoid needless
        // changes, and image() also covers a text left over from before the switch to the icon.
        if (title() != drawn.title)
            setTitle(drawn.title);
        if (!image().isNull())
            showImage(QImage());
    } else {
        if (!title().isEmpty())
            setTitle(QString());
        // The width is in points: a dial 44 pixels wide at ratio 2 takes 22.
        SetViewWidth(clockImage.deviceIndependentSize().width());
        showImage(drawn.image);
    }
    if (drawn.spoken)
        setSpokenText(*drawn.spoken);
}

void TovanaMenu::drawText(const TickPlan& plan, qint64 nowMilliseconds)
{
    const std::optional<MenuBarClockFace::Face> drawn =
        face.text(plan, nowMilliseconds, zoneClock.zone(), settings, extraHeight, devicePixelRatio());
    // No face means that the text need not change, so what the bar shows stays.
    if (!drawn)
        return;
    showTextImage(*drawn->text);
    if (drawn->spoken)
        setSpokenText(*drawn->spoken);
}

void TovanaMenu::showTextImage(const MenuBarImages::Layout& text)
{
    shownText = text;
    // Drops the picture of the previous text; image() draws a new one when asked.
    MenuBartile = QImage();
    MBimageSize = text.size();
    if (!title().isEmpty())
        setTitle(QString());
    SetViewWidth(MBimageSize.width());
    // The view draws the texts itself; the image waits until it is asked for.
    emit changed();
}

void TovanaMenu::showImage(const QImage& image)
{
    // shownText decides what image() returns, so it has to go before the new image can show.
    shownText.reset();
    MenuBartile = QImage();
    setImage(image);
}

// In text mode the picture is drawn on the first request and reused until the text changes. A null
// MenuBartile means not yet drawn.
QImage TovanaMenu::image() const
{
    if (!shownText)
        return tovana::MenuExtra::image();
    if (MenuBartile.isNull())
        MenuBartile = face.draw(*shownText);
    return MenuBartile;
}

void TovanaMenu::paintTextOnBar(QPainter& painter, const QPointF& at) const
{
    if (shownText)
        face.paint(painter, *shownText, at);
}

void TovanaMenu::setSpokenText(const QString& text)
{
    // Redraws come as often as every second while the spoken text may stay the same, so equal text
    // is not set again.
    if (accessibleName() != text)
        setAccessibleName(text);
}

void TovanaMenu::SetViewWidth(double width)
{
    extraWidth = width;
    // The view takes the new length as its width when the extra changes; the
    // same width again, as at nearly every tick, changes nothing.
    if (length() != width)
        setLength(width);
    if (clockView)
        clockView->update();
}

// A missing icon file is logged and the clock goes on with null images.
void TovanaMenu::loadProductIcon()
{
    const QImage source(m_bundle.pathForResource(u"Tovana"_s, u"png"_s));
    if (source.isNull()) {
        logLine(u"TovanaMenu: the product icon \"Tovana\" is missing from the bundle"_s);
    } else {
        icon = scaledIcon(source, 20, devicePixelRatio());
        iconSelected = scaledIcon(source, 24, devicePixelRatio());
    }
    setImage(icon);
    setAlternateImage(iconSelected);
}

double TovanaMenu::devicePixelRatio() const
{
    // Without a GUI application object the ratio counts as 1.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void TovanaMenu::revealSettingsFile()
{
    const QString path = tovana::Paths::map(u"~/Library/Preferences/"_s + appTovanaPrefs + u".plist"_s);
    const tovana::Status shown = services.desktop.reveal(path);
    if (!shown)
        logLine(u"TovanaMenu: cannot show the settings file: %1"_s.arg(shown.error()));
}
