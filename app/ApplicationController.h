#pragma once

#include "MenuExtraDelegate.h"
#include "Tovana2Services.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class AboutPanelController;
class AbaxController;
class MyCal;
class MyStopWatchObj;
class PrefsCalDelegate;
class PrefsFloatingDelegate;
class PrefsMenuDelegate;
class PrefsTimersDelegate;
class PrefsUpdateDelegate;
class QWidget;
class TovanaStockController;
class URLEditorWinController;

namespace tovana {
class SettingsDomain;
struct Notification;
} // namespace tovana

// The main application's process-wide controller: exactly one exists, made
// by main() before the event loop starts.
//
// It owns the suite settings domain (the store's standard domain), loads the
// suite's extras into the menu bar, holds the global hot keys (calendar,
// floating clocks, calculator) and answers the commands the other programs
// send it: it opens the preference panes and the larger windows (calendar,
// stopwatch, stock portfolio editor, calculator), quits all and resets.
//
// The start-up, in order: awakeFromNib() registers the command observers
// and the registered defaults; applicationDidFinishLaunching() first hands
// over to a copy that runs already (this copy then quits, having written
// nothing), and otherwise runs finishLaunching(): hot keys, the first-run
// settings, the clock extra, the first run or the extras the settings ask
// for, then the announcement on the bus and last the distributed launch
// notice.
//
// Nothing here waits: the menu-bar server's answers, alerts and sheets all
// come back through the event loop, and the bar and every timer go on
// meanwhile. Main thread only; the services must outlive the controller.
class ApplicationController : public QObject {
    Q_OBJECT

public:
    explicit ApplicationController(const Tovana2Services& services, QObject* parent = nullptr);
    ~ApplicationController() override;

    // "Tovana 2": the process name the suite finds this application by.
    static QString processName();
    // "com.norvane.Tovana2": the suite settings domain, and the bundle identifier.
    static QString suiteDomain();

    // Registers the command observers (in the order of the command table) and
    // then the local ones, and registers the bundle's defaults.
    void awakeFromNib();
    // Hands over to a copy that runs already, or finishLaunching().
    void applicationDidFinishLaunching();
    // The launch of the copy that stays; done runs after the launch notice.
    // Commands that arrived before it are carried out once the settings are
    // in place; a copy that hands over drops them.
    void finishLaunching(std::function<void()> done = {});
    // Stops hearing every notification.
    void applicationWillTerminate();

    // The first-run settings, without synchronising.
    void writeMyDefaults();
    // Writes LSUIElement into the bundle's Info.plist for the next launch; a
    // failure is logged and shown in an alert, and changes nothing.
    void ChangeDockIcon(int value);
    // Removes the three hot keys and registers those the settings ask for.
    void SetRemoveHotKey();
    // The calendar window: the one there is, or a new one when there is none
    // or the settings ask for another window type (a replacement takes the
    // place of the old window, and its close does not count as closing the
    // calendar).
    QWidget* setupCalwindow();

    // Commands of the application menu.
    void PrefsMenu();
    void PrefsTimers();
    void orderFrontWarnmeEditor();
    void orderFrontTitleEditor();
    void PrefsFloating();
    void PrefsCalendar();
    void PrefsStocks();
    void orderFrontStockPortfolio();
    void orderStopWatch();
    void PrefsStopWatch();
    void orderCalendar();
    void orderFrontCustomAboutPanel();
    void CheckForUpdates();
    void ShowHelp();
    void OnLineForum(int forum);
    void OpenDataTime();
    void SendFeedBackViaMail();
    void resetTovanaPrefs();
    // Whether the menu item of that title is enabled now. Asks the windows as
    // they are, and changes none of them.
    bool validateMenuItem(const QString& title);

    // The hot keys' actions.
    void hotKeyDown();
    void hotKeyDownCalculator();
    void hotKeyDownFloater();

    // Removes the switcher and clock extras and ends the application.
    void TovanaQuitAll();

    // Whether the application runs without a tray icon (LSUIElement 1 at
    // this launch), its windows being tool windows.
    bool runsWithoutDockIcon() const { return m_uiElement == 1; }
    // The calendar window, when there is one.
    QWidget* calendarWindow() const;
    // The stopwatch window, when the stopwatch has been made.
    QWidget* stopWatchWindow() const;
    // The calendar preferences window, once made.
    QWidget* calendarPrefsWindow() const;
    // The stock portfolio editor's window and the web-link editor's; nullptr
    // until they are first asked for.
    QWidget* stockPortfolioWindow() const;
    QWidget* urlEditorWindow() const;
    // The menu-bar preferences window and the about box, once made.
    QWidget* menuBarPrefsWindow() const;
    // The floating clocks pane's window, once it was asked for.
    QWidget* floatingPrefsWindow() const;
    QWidget* aboutBox() const;
    // The update-check panel, once made.
    PrefsUpdateDelegate* updatePanel() const { return m_prefsUpdate.get(); }
    // The calculator: its window, status item, preferences and the
    // calculations other programs ask for.
    AbaxController& calculator() const { return *CalController; }

    // The texts of the application's own bundle (its default table).
    QString localized(const QString& key) const;

signals:
    // The launch is over: the launch notice is posted.
    void launchFinished();
    // The application is to end now (quit all, the application menu's Quit).
    void terminateRequested();

private:
    struct Command;
    static std::span<const Command> commands();

    tovana::SettingsDomain& suite() const;

    // The command observers.
    void commandArrived(const tovana::Notification& notification);
    void debugNotify(const tovana::Notification& notification);
    void SetRemoveHotKeyNotify(const tovana::Notification& notification);
    void CalCloseNotify(const tovana::Notification& notification);
    void CalOpenNotify(const tovana::Notification& notification);
    void openCalPrefs(const tovana::Notification& notification);
    void StopWatchNotify(const tovana::Notification& notification);
    void openPrefs(const tovana::Notification& notification);
    void openEditStockPortfolioPrefs(const tovana::Notification& notification);
    void openEditURLPrefs(const tovana::Notification& notification);
    void openFloatingPrefs(const tovana::Notification& notification);
    void openTimerPrefs(const tovana::Notification& notification);
    void TovanaQuitAllNotify(const tovana::Notification& notification);
    void CalCulatorPrefsNotify(const tovana::Notification& notification);
    void CalCulatorShowNotify(const tovana::Notification& notification);

    // The launch, step by step.
    void checkEarlierVersion(std::function<void()> next);
    void copyEarlierOptionMasks();
    void loadClockExtra(std::function<void()> next);
    void firstTimeSetup(std::function<void()> next);
    void loadRequestedExtras(std::function<void()> next);
    void openPrefsWithoutDockOrClock(std::function<void()> next);
    void postLaunchNotice();
    // Loads the extra of the resource (type "menu") in the bundle unless it
    // is loaded; a missing resource is logged.
    void loadSuiteExtra(const QString& resource, const QString& identifier, std::function<void()> next);
    QString extraPath(const QString& resource) const;
    void chooseCalendarPicture();
    void welcome();

    // Reset.
    void showTovanaFiles();
    void deleteTovanaFiles();
    QStringList resetPaths() const;

    // Shows window in front, as a tool window while there is no tray icon.
    void present(QWidget* window);

    // The shared windows and panes, made on first use.
    PrefsMenuDelegate& prefsMenu();
    PrefsTimersDelegate& prefsTimers();
    PrefsFloatingDelegate& prefsFloating();
    PrefsCalDelegate& prefsCalendar();
    URLEditorWinController& urlEditor();
    AboutPanelController& aboutPanel();
    PrefsUpdateDelegate& prefsUpdate();
    MyStopWatchObj& stopWatch();
    TovanaStockController& stockController();

    Tovana2Services m_services;
    MenuExtraDelegate m_extras;
    // LSUIElement as this launch read it.
    int m_uiElement = 0;
    // Commands that arrive before this copy knows it is the one that stays;
    // a copy that hands over drops them.
    bool m_launching = false;
    QList<tovana::Notification> m_held;

    // The calendar window and its controller; the calculator's controller.
    QPointer<QWidget> calWin;
    std::unique_ptr<MyCal> calController;
    AbaxController* CalController;

    std::unique_ptr<PrefsMenuDelegate> m_prefsMenu;
    std::unique_ptr<PrefsTimersDelegate> m_prefsTimers;
    std::unique_ptr<PrefsFloatingDelegate> m_prefsFloating;
    std::unique_ptr<PrefsCalDelegate> m_prefsCalendar;
    std::unique_ptr<URLEditorWinController> m_urlEditor;
    std::unique_ptr<AboutPanelController> m_aboutPanel;
    std::unique_ptr<PrefsUpdateDelegate> m_prefsUpdate;
    std::unique_ptr<MyStopWatchObj> m_stopWatch;
    std::unique_ptr<TovanaStockController> m_stockController;
};
