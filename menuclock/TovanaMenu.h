#pragma once

#include "AlarmQueue.h"
#include "AlarmRecord.h"
#include "ApplicationLauncher.h"
#include "ChimeDecision.h"
#include "MenuBarClockFace.h"
#include "LocationMenuSection.h"
#include "MenuBarImages.h"
#include "MenuBarSettings.h"
#include "StockDisplaySettings.h"
#include "StockRecord.h"
#include "TovanaStockTools.h"
#include "WebLinkList.h"
#include "TickPlan.h"
#include "TovanaMenuServices.h"
#include "ZoneClock.h"

#include "bundle/Bundle.h"
#include "menubar/MenuExtra.h"
#include "workspace/RunningApplication.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class FloatingClocks;
class QAction;
class QColor;
class QMenu;
class StockRefresher;
class ClipboardMenuSection;
class ScreenEffectsMenuSection;
class TovanaMenuView;
class VQSCNotificationCenter;
class kelGetData;
struct VersionCheckResult;

namespace tovana {
class Sound;
class SoundService;
class SpeechService;
class StatusItem;
class Timer;
struct Notification;
} // namespace tovana

// The clock in the menu bar: the menu extra of the TovanaMenu plug-in
// (bundle "com.norvane.TovanaMenu2").
//
// It reads the menu-bar settings of the suite domain "com.norvane.Tovana2",
// draws the time and the date in the user's formats (or a small analog clock)
// once a second, announces a new day to the calendar, and follows the
// notifications through which the main application and the system reach it.
// It lives on the menu-bar server's main thread; times come from the injected
// Clock and are shown in its system time zone.
class TovanaMenu : public tovana::MenuExtra {
    Q_OBJECT

public:
    // The factory of the plug-in: the extra for the bundle at bundlePath with
    // the process's own services (TovanaMenuSystemServices, owned by the
    // extra), or null (and a log line) when that folder is not a bundle.
    static tovana::MenuExtra* create(const QString& bundlePath);

    // Reads the settings, draws the clock, starts observing and arms the
    // one-second tick and the start-up actions two seconds later. The debug
    // level starts at 2 when Option is held, else at 0. A path that is no
    // bundle gives a clock without its resources ("?" for the analog icon).
    TovanaMenu(const QString& bundlePath, const TovanaMenuServices& services, QObject* parent = nullptr);
    ~TovanaMenu() override;

    // Stops the timers and every observation. Safe to call twice.
    void willUnload() override;

    // What the bar shows: the texts drawn into an image of their own when it
    // is first asked for (the view draws them itself), else the analog clock
    // or the product icon.
    QImage image() const override;
    // The texts the bar shows now, laid out; none while it shows an image.
    const MenuBarImages::Layout* textOnBar() const { return shownText ? &*shownText : nullptr; }
    // Draws textOnBar() with its image's top left corner at `at`.
    void paintTextOnBar(QPainter& painter, const QPointF& at) const;

    // The tick: redraws what the time asks for, announces a new day.
    void UpdateMenuDisplay();

    // Reads the menu-bar settings again: from the packed options text of the
    // notification when it has one, else from the suite domain. Nothing is
    // redrawn here; the next tick redraws everything.
    void LoadMenuBarOptions(const tovana::Notification* notification = nullptr);
    // The general refresh after TovanaUpdateNotification and the location
    // notice: everything is read again, and with a notification the clock is
    // redrawn at once.
    void defaultsChanged(const tovana::Notification* notification = nullptr);
    // The system time zone (or the user's language) changed.
    void TimeZoneChanged();
    // The machine woke: everything is redrawn, the wake alarm goes off, the
    // pending alarms' timer is armed again (an alarm whose time passed while
    // the machine slept fires at once) and today's recurring alarms are
    // loaded again. Called by the wake registration with the extra itself.
    Q_INVOKABLE void ForceMenuUpdate(QObject* sender = nullptr);
    // The wall clock was set or jumped: everything is redrawn and the alarm
    // timer armed again for the wall time of the earliest alarm.
    void wallClockChanged();
    // A network interface's address changed: the network-change alarm goes
    // off.
    void NetworkChanged(const tovana::Notification& notification);
    // The start-up actions, run once by the start-up timer.
    void DoOpenOnStartup();
    // hasSec from the two formats.
    void CheckForSecFormat();

    // The extra's width in the bar, and its view's.
    void SetViewWidth(double width);

    // Shows the suite's settings file in the file manager.
    void revealSettingsFile();

    // The main application's bundle: the "Tovana 2.app" folder that holds
    // this extra's bundle (the build ships the extra among its resources), or
    // none.
    std::optional<QString> getTovanaPath() const;
    // The running main application ("Tovana 2") and alarm window application
    // ("Tovana 2 Warnings") as the workspace registry lists them; done runs
    // later on the main thread, with none when it does not run.
    void FindTovanaProcess(std::function<void(const std::optional<tovana::RunningApplication>&)> done);
    void FindTovanaWarningProcess(std::function<void(const std::optional<tovana::RunningApplication>&)> done);

    // Hands the command `name` (a distributed notification without object or
    // dictionary) to the main application once it runs: brought to the front
    // if it runs, else started (when it can be) and waited for, at most 50 s,
    // after which the command goes anyway. Commands go in the order they were
    // asked for.
    void TovanaLaunch(const QString& name);
    // Posts the command now.
    void notifyTovana2(const QString& name);

    // The menu's commands for the main application.
    void openTovana();
    void OpenTimersChimesPrefs();
    void OpenCalPrefs();
    void OpenFloatingClocksPrefs();
    void OpenCalculatorPrefs();
    void OpenCalculator();
    void menuSelectedEditProfolio();
    // listBaseName: "MenuURL" or "StocksURL", which is also the command.
    void menuSelectedEditURL(const QString& listBaseName);
    void menuSelectedShowStopWatch();
    // Sends the calendar's open or close command (notificationName) as is,
    // leaving calState alone.
    void menuSelectedShowCal(const QString& notificationName);
    void QUITTovana();

    // The menu. Every item of the main menu carries a tag (menubar/
    // MenuItemTag.h) by which it is found, replaced and placed; see the
    // constants below.
    static constexpr int dateItemTag = -99;
    static constexpr int warnMeInItemTag = -98;
    static constexpr int locationItemTag = -96;
    static constexpr int stockFailedItemTag = -95;
    static constexpr int clipboardFirstItemTag = -93; // to -90
    static constexpr int clipboardLastItemTag = -90;
    static constexpr int floatingClocksItemTag = -87;
    static constexpr int stopWatchItemTag = -85;
    static constexpr int screenEffectsItemTag = -82;
    static constexpr int calendarItemTag = -81;
    static constexpr int fixedItemTag = -80; // "Preferences...", "Help Menu..." and their submenus
    static constexpr int webLinksItemTag = -70;
    static constexpr int calculatorItemTag = -60;

    // Builds the fixed items and then the optional ones; run once, by the
    // constructor.
    void buildMenu();
    // Rebuilds the optional items from MenuItemOptBits and the menu-bar
    // flags: the calendar, date and stopwatch items.
    void UpdateOptionItems();
    // The menu is about to open (QMenu::aboutToShow). With Option held the
    // optional and location items are taken out (the next plain opening
    // brings them back); otherwise the date and the location items are
    // refreshed, and the optional items rebuilt when needMenuUdate asks.
    void menuNeedsUpdate();
    // The disabled date item at the top, today's date in the bar's date
    // format and the system zone; absent while the bar shows the date
    // without the analog icon.
    void UpdateDateMenuItem();
    void removeDateMenuItem();
    // "Show Calendar..." or "Hide Calendar..." after "Preferences...", with
    // bit 0x800; the title follows calState.
    void SetCalMenuItem();
    void removeCalMenuItem();
    // "Show Stop Watch..." after the calendar item (else after
    // "Preferences..."), with bit 0x1000.
    void buildStopWatchItem();

    // The calendar item's action: flips calState and sends the calendar's
    // open or close command to the main application.
    void menuSelectedShowCal();
    // The calendar window closed itself (TovanaCalCloseNotification).
    void CalCloseNotify();
    // 1 while the calendar window is believed open, else 0.
    int calendarState() const { return calState; }
    // Opens "TovanaMenu.html" of the "Tovana Help" folder: the main
    // application's when it has one, else the extra's own. A missing folder
    // or page logs "Help missing: <path>" and beeps.
    void menuSelectedHelp();
    // The system's date and time settings.
    void menuOpenDataTime();
    // The feedback e-mail for "Tovana 2" at this extra's version, to the
    // support address of the settings.
    void SendFeedBackViaMail();
    // Opens item's data() as a web address in the user's browser.
    void menuSelectedURL(const QAction* item);
    // The extra's own bundle.
    const tovana::Bundle& TovanaMenuExtraBundle() const { return m_bundle; }

    // The clipboard manager's items (see ClipboardMenuSection): built or
    // refreshed with bit 0x4, else removed. Asked as the menu opens and when
    // the optional items are rebuilt.
    void UpdateSnipvault();
    void RemoveSnipvaultMenu();
    // An entry of the clipboard submenus, or the item that starts the
    // clipboard manager.
    void menuSelectedSnipvault(const QAction* item);
    // The "Desktop Screen Effects" submenu (see ScreenEffectsMenuSection),
    // with tag, in menu.
    void GlimmoraSubmenu(QMenu* menu, int tag);
    void menuSelectedGlimmora(const QAction* item);
    // The screen-effect engine's program inside the extra's bundle.
    QString screenEffectEngine() const;

    // The world-clock locations. The items go one past the item tagged -98
    // ("Warn me in"), else one past the date item, else at the top; each
    // carries the tag -96, shows its title as an image in LocFont (the
    // action's text is the same title, for screen readers) and opens the
    // place's weather search when chosen. Brought up to date when the menu
    // opens and by the start-up actions: the rows stay from one opening to
    // the next and only what changed is drawn again (see
    // LocationMenuSection); the optional items are rebuilt first while
    // needMenuUdate is set.
    void UpdateLocMenuItems();
    // Removes every item of the menu tagged -96.
    void RemoveLocMenuItems();
    // Puts title into item's image at size points, lowered a point at a time
    // (never below 6) until it fits in 600 by 72; returns the size it fits at.
    // The image is drawn when it is first shown or asked for.
    double _updateLocImage(const QString& title, QAction* item, double size, const QColor& color);
    void MakeLookUpWeatherObj(QAction* item, const QVariantList& record);
    void SetLocMenuItemToolTip(QAction* item, const QVariantList& record);
    // Opens the weather search of the item's query (its data()), on the site
    // of the "WeatherSearchSite" setting (scheme and host; a default when
    // absent or unusable).
    void menuSelectedTimeZone(QAction* item);
    // Reads the locations file again into LocationList.
    void reloadLocListNow();
    const QList<QVariantList>& locationList() const { return LocationList; }

    // The "warn me" alarms, kept by the alarm queue (AlarmQueue): pending
    // timed alarms sorted by fire time, with one timer armed for the
    // earliest; a due alarm is handed to the alarm window application
    // ("Tovana-WarnmeFired", with the record as it stood). Alarms come from the "Warn me in" menu, from the
    // notification "Tovana-WarnmeAtdateNotification" and, for today, from the
    // recurring alarms file; the wake and network-change alarms wait for
    // their events instead of a time.
    //
    // Negative seconds open the alarm preferences; otherwise a non-zero kind
    // adds a one-shot alarm `seconds` from now. Then the timer is armed again.
    void warnmeExecute(double seconds, int kind);
    void warnmeAtNoitify(const tovana::Notification& notification);
    // Reads the recurring alarms file again and queues the alarms still
    // ahead today; one-shot alarms stay.
    void oLoadRecurringData();
    void warnMeSetTimer(const QDateTime& fireDate);
    void warnAlertTimeFired();
    // Hands record over to the alarm window application, started if needed.
    void sendWarnMeAlert(const AlarmRecord& record);
    void notifyTovanaWarnme(const AlarmRecord& record);
    // Removes the pending alarm at index (nothing when out of range) and arms
    // the timer for the next.
    void warnmeCancel(int index);

    // The "Warn me in" submenu, built once and hung on the item tagged -98.
    QMenu* BuildCustomTimeMenu(const QString& argument);
    void WarnMeLoadingTimes(QMenu* menu);
    // A duration item (its tag holds the seconds) or "Customize..." (-1).
    void menuSelectedWarnMe(QAction* item);
    void menuWarningSoundSelected(QAction* item);
    void makeAlertStatusItem();
    // Rebuilds the alarm status item's title and menu; arms the timer for the
    // earliest alarm when none is armed.
    void updateWarnMeMenu();
    // Asks whether to cancel the pending alarm at index, then cancels that
    // alarm (wherever it has moved meanwhile) on "Yes".
    void menuSelectedWarnMeCancel(int index);
    void menuWakeFromSleepWarnMeCancel();
    void menuNetworkWarnMeCancel();
    // Reads the chime and alarm options again: the chime settings (from the
    // notification's object when it has one), the quiet hours, the alarm
    // icon and the checked alarm sound.
    void LoadTimerOptions(const tovana::Notification* notification = nullptr);

    // The chimes. At second 0 of every minute outside the quiet hours the
    // quarter, half or three-quarter chime plays, or at the full hour the
    // hour is spoken and struck: once, or as many strokes as the 12-hour
    // clock shows, each 0.25 s after the previous one ended.
    void chimeAtMinute(int hour, int minute);
    void startChime();
    // Plays the hour sound once (the next stroke).
    void HoursSounds();
    void startChimeQuarter();
    void startChimeHalf();
    void startChime3Quarter();
    // A sound of the extra ended: the preview, or a stroke of the hour.
    void soundDidFinishPlaying(tovana::Sound* sound, bool success);

    const ChimeSettings& chimeSettings() const { return chime; }
    int quietStart() const { return QuietStart; }
    int quietEnd() const { return QuietEnd; }
    // Strokes still to play after the current one.
    int chimeStrokesLeft() const { return myChimeHourCnt; }

    static constexpr int cancelTimerItemTag = 0;
    static constexpr int customizeItemTag = -1;
    static constexpr int soundsItemTag = -2;
    static constexpr int cancelWakeItemTag = -3;
    static constexpr int cancelNetworkItemTag = -4;

    QList<AlarmRecord> pendingAlarms() const;
    const std::optional<AlarmRecord>& wakeAlarm() const;
    const std::optional<AlarmRecord>& networkAlarm() const;
    const QList<AlarmRecord>& recurringAlarms() const { return oRecurringData; }
    // When the alarm timer fires next; invalid when none is armed.
    QDateTime alarmTimerFireDate() const;
    tovana::StatusItem* alertStatusItem() const;
    QMenu* warnMenu() const;
    QMenu* soundsMenu() const;
    int alarmIcon() const { return alarmIconIndex; }

    // The stock quotes of the Option menu and the web-link submenus.
    //
    // The portfolio is read at the start-up actions and after every save by
    // anyone ("TovanaStockPortfolioChangeNotification"); the font and the
    // refresh period after the stock options change
    // ("TovanaStockPrefsChangeNotification"). Quotes are refreshed on a timer
    // of the user's period, or, without one, each time the Option menu
    // opens: in the background, one refresh at a time, bounded by a time-out,
    // so the menu never waits; the refreshed portfolio is saved, and its
    // notice brings the new quotes into the menu, open or not. A refresh that
    // brings nothing leaves "Last stock query failed" (tag -95) below "Warn
    // me in" (or at index 1), whose choice retries; the next refresh takes it
    // away.
    void LoadStockProfolioPrefs();
    void LoadStockProfolio();
    void StockTimerChange();
    // Starts a refresh ("timer" or "on demand", as the timer exists).
    void RefreshStock();
    void RefreshStockNow();
    // The merge of a reply's rows into the portfolio, by symbol.
    void MergeNewData(const QList<QVariantMap>& rows);
    // The Option menu's items: the checked stocks (tag -96) after the failure
    // item or "Warn me in", the refresh item when a timer runs, then the
    // "Online Traders" submenu. The optional and location items go.
    void UpdateStockMenuItems();
    // Takes the stock items, the refresh item and "Online Traders" out.
    void removeStockMenuItems();
    // A web-link submenu of the list name (tag -70): "Web Information" goes
    // one past "Preferences..." (else at the calendar item's index), and is
    // replaced when built again.
    void BuildSubMenusURL(const QString& listName, const QString& title);
    // Reads the list name and puts its submenu into menu at index, with
    // "Edit Web URL..." (tag -80) at its end; nothing (and a log line) when
    // the list cannot be read. The submenu's item, or none.
    QAction* BuildStockSubMenu(const QString& listName, QMenu* menu, int index, const QString& title);
    // The submenu of entries inserted into menu at index (tag -70), nested
    // folders included.
    QMenu* myBuildSubMenus(QMenu* menu, const QList<WebLinkList::MenuEntry>& entries, int index,
                           const QString& title);
    void addURLMenuItem(const WebLinkList::MenuEntry& entry, QMenu* menu);

    // The portfolio as last read or merged; none before the start-up actions.
    const std::optional<QList<StockRecord>>& stockPortfolio() const { return stockData; }
    const StockQuery& stockQueryAddress() const { return stockQuery; }
    const QFont& stockFont() const { return aStockFont; }
    StockRefresher& stockRefresher() const { return *stocks; }

    static constexpr int stockItemTag = -96;
    static constexpr int webLinkItemTag = -96;
    static constexpr int editWebLinksItemTag = -80;

    const MenuBarSettings& menuBarSettings() const { return settings; }
    const tovana::Bundle& bundle() const { return m_bundle; }

    // The floating world clocks (FloatingClocks, in TovanaMenuFloating.cpp):
    // one clock per location marked as floating, in a window of their own.
    //
    // Reads their settings: the packed text of the notification when it has
    // one, else "FloatingStates", shown from "Floater". With a notification
    // the clocks are then shown (the locations read again) or hidden.
    void LoadFloatingOptions(const tovana::Notification* notification = nullptr);
    // The label of a location: its city, with the country as the settings say.
    QString TimeZoneGetFloatingText(const QVariantList& record) const;
    // Builds the clocks of the floating locations and shows their window; with
    // none floating the window hides.
    void TimeZoneFloating();
    // "Floater" on, the clocks built and shown; the menu item retitled.
    void menuSelectedShowFloating();
    // When the clocks show: "Floater" off and the window hidden; the menu item
    // retitled.
    void menuSelectedHideFloating();
    // Hide when they show, else show (a Shift-click on the clock).
    void ToggleFloating();
    // The show or hide item (tag -87, bit 0x4000) after the calendar item,
    // else the screen effects, else "Preferences...".
    void buildFloatingClockItem();
    bool floatingClocksShown() const;
    const FloatingClocks& floatingClocks() const;

    // The network information and the update check (TovanaMenuNetwork.cpp).
    // Rebuilds the normal tool tip (NetworkToolTip) and shows it unless a
    // pending alarm's tool tip shows; answers the last external address.
    QString SetTovanaToolTip();
    // The same, and that address goes on the clipboard.
    void SetTovanaToolTip(QObject* sender);
    // "Get IP Address": the last external address goes on the clipboard, and
    // an external-address check starts unless one runs.
    void ManualIPGet();
    // "Check for Updates": this extra's version against the version reply at
    // the "VersionCheckAddress" setting; the answer comes as an alert.
    void CheckForUpdates();
    // Asks the "ExternalIPAddressPage" for the external address, with three
    // retries alternating with the "ExternalIPAddressFallbackPage".
    void startExternalAddressCheck();
    // The external address of the last check that found one, else empty.
    const QString& externalAddress() const { return lastIPAddress; }

private:
    void makeFloatingClocks();
    void setFloaterSwitch(bool shown);
    // The tick's part: the clocks set to the time when floatingClocksDue().
    void refreshFloatingClocks(int second);
    void closeFloatingClocks();

    void observe();
    // The stock refreshes and what the menu shows of their failures.
    void setUpStocks();
    // The Option menu's stock items; a refresh starts when there is no timer
    // and refreshWithoutTimer asks for one.
    void buildStockItems(bool refreshWithoutTimer);
    // Makes clipboardItems and screenEffects.
    void makeClipboardAndScreenEffects();
    // How the location rows are drawn now, in color.
    LocationMenuSection::Style locationStyle(const QColor& color) const;
    void installSystemWatchers();
    void removeSystemWatchers();
    // What the menus show of the alarm queue's changes.
    void connectAlarmQueue();
    void alarmArmed(const QDateTime& due, double seconds);
    void alarmDue(const AlarmRecord& record, AlarmQueue::Cause cause);
    void alarmsChanged();
    // The pending count-down stops (the alarm window application's stopwatch)
    // and the duration items lose their check marks.
    void stopCountdown();
    void removeAlertStatusItem();
    void setWarnMenuItemEnabled(int tag, bool enabled);
    void clearWarnMenuChecks();
    // Checks the alarm sound item of the "CustomSoundPath" setting, or none.
    void checkSoundOfSettings();
    // Checks item alone in the alarm sound menu (none: no item) and keeps its
    // position.
    void checkAlarmSound(QAction* item);
    QString alarmTimeText(const AlarmRecord& record) const;
    QString localized(const QString& key, const QString& fallback) const;
    tovana::SoundService& soundService() const;
    tovana::SpeechService& speechService() const;
    // Plays the sound file of the setting `key` as a chime; false when the
    // setting is absent. An unreadable file beeps.
    bool playChime(const QString& key);
    // Makes the chime sound from path and plays it; false when it did not
    // start (an unreadable file beeps and leaves no chime sound).
    bool playChimeFile(const QString& path, const QString& logPrefix);
    QString normalToolTip() const;
    void drawAnalogIcon(const LocalTime& now);
    void drawText(const TickPlan& plan, qint64 nowMilliseconds);
    // Shows the laid-out texts, or an image (null: none, the title stands in).
    void showTextImage(const MenuBarImages::Layout& text);
    void showImage(const QImage& image);
    void setSpokenText(const QString& text);
    void zoneNotice(const tovana::Notification& notification);
    void announceNewDay();
    void loadProductIcon();
    QImage loadDial() const;
    double devicePixelRatio() const;
    void stopTimers();
    ApplicationLauncher::Target tovanaTarget() const;
    ApplicationLauncher::Target warningsTarget() const;
    QAction* addItem(QMenu* menu, const QString& key, const QString& text, int tag,
                     const std::function<void()>& action);
    void removeItemWithTag(int tag);
    void insertAfter(QAction* item, QAction* anchor);

    TovanaMenuServices services;
    tovana::Bundle m_bundle;

    MenuBarSettings settings;
    // Day of the month seen by the last tick; -1 asks the next tick for a full
    // redraw and for the new-day announcement.
    int lastDay = -1;
    // Set when the menu's option items must be rebuilt at its next opening.
    int needMenuUdate = 0;
    // Height of the menu-bar images: the bar's thickness minus 1.
    double extraHeight = 0;
    double extraWidth = 0;

    ZoneClock zoneClock;   // the system zone's wall clock, for the tick's decisions
    MenuBarClockFace face; // the text images or the analog clock, and their spoken texts
    QImage clockImage;     // the analog icon's dial, loaded on first use
    QImage icon;           // the product icon at 20 by 20
    QImage iconSelected;   // the product icon at 24 by 24
    QSizeF MBimageSize;    // size of the last text image
    std::optional<MenuBarImages::Layout> shownText; // the texts shown, if the bar shows texts
    mutable QImage MenuBartile; // their image, made when first asked for

    QPointer<TovanaMenuView> clockView; // given to the base, which owns it
    QPointer<QMenu> clockMenu;          // likewise
    QPointer<ApplicationLauncher> launcher; // child
    QPointer<tovana::Timer> UpdateTimer;
    QPointer<tovana::Timer> OpenOnStartTimer;
    bool unloaded = false;
    int calState = 0;
    QList<QVariantList> LocationList; // the locations file, in its order
    QList<QVariantList> shownLocations; // those of LocationList shown in the menu
    quint64 locationListVersion = 0; // counts the readings of the locations file
    LocationMenuSection* locationRows = nullptr; // child: the world-clock rows, kept between openings
    ClipboardMenuSection* clipboardItems = nullptr;     // child
    ScreenEffectsMenuSection* screenEffects = nullptr;  // child

    // The alarms.
    AlarmQueue* alarms = nullptr; // child: the pending, wake and network-change alarms
    QList<AlarmRecord> oRecurringData; // the recurring alarms file as last read
    QPointer<tovana::StatusItem> AlertStatusItem;
    QPointer<QMenu> WarnMenu;
    QPointer<QMenu> SoundsMenu;
    int alarmIconIndex = 0;
    int iTimerSoundIndex = 0;
    int TimerPlaySoundIndex = 0;
    QPointer<tovana::Sound> myTestSound; // the alarm sound's preview, child

    FloatingClocks* floaters = nullptr; // child: the floating world clocks and their window

    // The chimes.
    ChimeSettings chime;
    int QuietStart = 0;
    int QuietEnd = 0;
    QPointer<tovana::Sound> myChimeSound; // child
    short myChimeHourCnt = 0;
    QDateTime chimeSequenceStarted; // when the strokes of the last hour began
    QPointer<tovana::Timer> WarnTimerHour;

    // The stocks and web links.
    std::optional<QList<StockRecord>> stockData;
    StockQuery stockQuery;
    QFont aStockFont;
    StockRefresher* stocks = nullptr;          // child
    int stockFailurePosition = 1;              // where the failure item goes back
    QList<QPointer<QAction>> stockItems;       // the Option menu's stock rows and refresh item
    QPointer<QAction> onlineTraders;           // "Online Traders"
    QPointer<QAction> webInformation;          // "Web Information"
    bool stockItemsShown = false;              // the Option menu's items are in the menu

    std::unique_ptr<VQSCNotificationCenter> systemConfigNotificationManager;
    bool sleepNotifyInstalled = false;

    // The network information and the update check.
    kelGetData& fetcher();
    void IPCheckFinished(const QString& address);
    void macPADErrorOccurred(const VersionCheckResult& result);
    void macPADCheckFinished(const VersionCheckResult& result);
    // What a change of the interface key means for the network information.
    void networkInformationChanged(const QString& key);
    // Asks the identity for the computer's name; a new name shows at once.
    void askComputerName();
    kelGetData* macPAD = nullptr; // child, made on first need, gone at unload
    QString lastIPAddress;
    QStringList internalIPAddress;
    int retryIP = 0;    // retries left of the running external-address check; 0: none runs
    int flagNeedIP = 0; // the tick rebuilds the tool tip in its refresh window
    QString computerName; // the identity's last answer
};
