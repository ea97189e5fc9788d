/*
 * Sends the application its commands, by notification, by direct call or from its menu, and checks
 * the windows, log lines and outside requests that follow. Every test starts from
 * launchedApplication(), so no window state carries over from another one. The table routes[]
 * holds the simple commands as data, and one loop posts each row and hands the harness, the
 * captured log and the termination flag to that row's own check. Commands whose effect depends on
 * their object, on a window already showing or on a held key have separate tests.
 */
#include "AppFixture.h"
#include "AbaxController.h"
#include "AbaxWindow.h"
#include "PreferenceController.h"
#include "ApplicationMenu.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "settings/SettingsDomain.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// An application whose first run is behind it, launched.
std::unique_ptr<AppHarness> launchedApplication()
{
    // The settings go in and are synchronised before launch(), because the launch is what has to
    // find them; set afterwards they would come too late for it.
    auto app = std::make_unique<AppHarness>();
    app->suite().setValue(u"WelcomeDisplayed"_s, true);
    app->suite().setValue(u"MenuItemOptBits"_s, qint64(0x58D9));
    app->suite().synchronise();
    app->launch();
    return app;
}

// A null window counts as hidden. A check that a window is not visible therefore also holds when
// the window was never created.
bool visible(const QWidget* window) { return window && window->isVisible(); }

// One command and its check. Without a value in object the notification is posted with no object
// at all, which is different from an empty one. An empty before means no preparation and is
// skipped; expect has to be set, since the loop calls it unconditionally.
struct Route {
    const char* label;
    QString name;
    std::optional<QString> object;
    std::function<void(AppHarness&)> before;
    std::function<void(AppHarness&, const tovana::test::LogCapture&, bool terminated)> expect;
};

// Each command the other programs send, one row each, and what it did.
const Route routes[] = {
    {"the address echo is logged at debug level", u"TovanaIPAddress"_s, u"10.0.0.7"_s, {},
     [](AppHarness&, const auto& log, bool) {
         EXPECT_TRUE(log.contains(u"TovanaIPAddress userInfo=(null) self=ApplicationController obj=\"10.0.0.7\""_s));
     }},
    {"hot keys are registered again", TovanaHotKeyCommand, std::nullopt,
     [](AppHarness& app) { app.suite().setValue(u"CalHotKeyEnabled"_s, true); },
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(app.hotKeys.isRegistered(u"TovanaHotKeyCal"_s)); }},
    {"the calendar closed: its window hides", TovanaCalCloseNotification, std::nullopt,
     [](AppHarness& app) { app.controller().orderCalendar(); },
     [](AppHarness& app, const auto&, bool) { EXPECT_FALSE(visible(app.controller().calendarWindow())); }},
    {"the calendar opens", TovanaCalOpenCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(visible(app.controller().calendarWindow())); }},
    {"the calendar preferences", TovanaOpenCalPrefsCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(visible(app.controller().calendarPrefsWindow())); }},
    {"the stopwatch shows (update)", TovanaUpdateStopWatchCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(visible(app.controller().stopWatchWindow())); }},
    {"the stopwatch shows (start)", TovanaStartStopWatchCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(visible(app.controller().stopWatchWindow())); }},
    {"the menu-bar preferences", TovanaOpenMenuBarPrefsCommand, u"defaultsChanged"_s, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(visible(app.controller().menuBarPrefsWindow())); }},
    {"the stock portfolio editor, with the portfolio read", TovanaEditStockPortfolioCommand, std::nullopt, {},
     [](AppHarness& app, const auto& log, bool) {
         EXPECT_TRUE(visible(app.controller().stockPortfolioWindow()));
         // A visible window alone would not prove that the portfolio was read, so the log line is
         // checked as well.
         EXPECT_TRUE(log.contains(u"Loading default stock list"_s));
     }},
    {"the web links of the menu", TovanaMenuURLList, std::nullopt, {},
     [](AppHarness& app, const auto& log, bool) {
         EXPECT_TRUE(log.contains(u"name: MenuURL"_s));
         // Stops this check before the title is read through a null pointer, as visible() is false
         // for null too. The title matters because both web-link commands use the same
         // urlEditorWindow().
         ASSERT_TRUE(visible(app.controller().urlEditorWindow()));
         EXPECT_EQ(app.controller().urlEditorWindow()->windowTitle(), u"Web Information URL Editor"_s);
     }},
    {"the web links of the stocks", TovanaStocksURLList, std::nullopt, {},
     [](AppHarness& app, const auto& log, bool) {
         EXPECT_TRUE(log.containsPart(u"URLFile=StocksURL"_s));
         ASSERT_TRUE(visible(app.controller().urlEditorWindow()));
         EXPECT_EQ(app.controller().urlEditorWindow()->windowTitle(), u"Online Traders Web URL Editor"_s);
     }},
    {"the floating clocks preferences", TovanaOpenFloatingClockPrefsCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(visible(app.controller().floatingPrefsWindow())); }},
    {"the alarms preferences, asked for by the alarm window", TovanaOpenTimerPrefsCommand, u"custom"_s, {},
     [](AppHarness&, const auto&, bool) {
         // The pane is looked up by object name among all top-level widgets. One visible match is
         // enough, and with no match the flag stays false and the check fails.
         bool shown = false;
         for (const QWidget* window : QApplication::topLevelWidgets())
             shown = shown || (window->objectName() == u"PrefsTimers"_s && window->isVisible());
         EXPECT_TRUE(shown) << "the alarms pane is brought up";
     }},
    {"quit all", TovanaQuitAllNotification, std::nullopt, {},
     [](AppHarness&, const auto& log, bool terminated) {
         // This is the one row that must end the application; the loop itself checks that no other
         // row does.
         EXPECT_TRUE(terminated);
         EXPECT_TRUE(log.contains(u"Tovana Quit from Menu"_s));
     }},
    {"the calculator preferences", TovanaShowCalculatorPrefsCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) {
         const PreferenceController* preferences = app.controller().calculator().preferenceController();
         ASSERT_NE(preferences, nullptr);
         EXPECT_TRUE(preferences->isVisible());
     }},
    {"the calculator", TovanaShowCalculatorCommand, std::nullopt, {},
     [](AppHarness& app, const auto&, bool) { EXPECT_TRUE(app.controller().calculator().window().isVisible()); }},
};

TEST(CommandRouting, EveryCommandReachesItsWindowOrPane)
{
    // Stays in force for all rows, because the address echo is expected as a debug message.
    tovana::test::ScopedDebugLevel debug(1);
    for (const Route& route : routes) {
        SCOPED_TRACE(route.label);
        const std::unique_ptr<AppHarness> app = launchedApplication();
        bool terminated = false;
        // Connected before the preparation and the post, so that a termination request cannot slip
        // by before anyone listens.
        QObject::connect(&app->controller(), &ApplicationController::terminateRequested, [&] { terminated = true; });
        if (route.before)
            route.before(*app);
        // Created after launch and preparation, so that a row is judged by what its own command
        // logs.
        tovana::test::LogCapture log;
        ASSERT_TRUE(app->notifications->post(route.name, route.object));
        // Only the quit command fulfils the condition. For the other rows the half second is time
        // for the command to take effect and for an unwanted quit to show up, which is why the
        // result is not checked.
        app->settle([&] { return terminated; }, std::chrono::milliseconds(500));
        route.expect(*app, log, terminated);
        if (route.name != TovanaQuitAllNotification) {
            EXPECT_FALSE(terminated);
        }
    }
}

// The start command without object or user info shows the stopwatch, as the table has it. With an
// object such as "300", or with a time in the user info, the same name must leave the window
// hidden.
TEST(CommandRouting, AStopwatchCountDownIsNotAShowOrHide)
{
    for (const QString& object : {u"0"_s, u"300"_s}) {
        SCOPED_TRACE(object.toStdString());
        const std::unique_ptr<AppHarness> app = launchedApplication();
        ASSERT_TRUE(app->notifications->post(TovanaStartStopWatchCommand, object));
        ASSERT_TRUE(app->notifications->post(TovanaStartStopWatchCommand, std::nullopt, QVariantMap{{u"time"_s, 5}}));
        app->drain();
        EXPECT_FALSE(visible(app->controller().stopWatchWindow()));
    }
}

TEST(CommandRouting, TheStopwatchCommandShowsAndHidesItsWindow)
{
    const std::unique_ptr<AppHarness> app = launchedApplication();
    // One application is kept through all three posts, since each result depends on the one
    // before: hidden at launch, then shown, hidden and shown again.
    for (const bool shown : {true, false, true}) {
        ASSERT_TRUE(app->notifications->post(TovanaStartStopWatchCommand));
        app->drain();
        EXPECT_EQ(visible(app->controller().stopWatchWindow()), shown);
        // The menu command is valid exactly while the window is hidden.
        EXPECT_EQ(app->controller().validateMenuItem(u"Stop Watch Window…"_s), !shown);
    }
}

// Runs the quit with and without the Option key, as the key adds one request to the desktop but
// must not change which menu-bar extras are removed.
TEST(CommandRouting, QuitAllRemovesTheSwitcherAndTheClockButLeavesTheToDoList)
{
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "with Option" : "without Option");
        const std::unique_ptr<AppHarness> app = launchedApplication();
        app->menuBar.loaded = {u"com.norvane.TovanaMenu2"_s, u"com.norvane.TovanaVob2"_s, u"com.norvane.TovanaCAL"_s};
        app->keyboard.set(option ? Qt::AltModifier : Qt::NoModifier);
        bool terminated = false;
        QSet<QString> loadedAtTheEnd;
        QObject::connect(&app->controller(), &ApplicationController::terminateRequested, [&] {
            terminated = true;
            // Copied at the moment of the signal. This proves that the extras are gone before
            // termination is requested, not merely some time later.
            loadedAtTheEnd = app->menuBar.loaded;
        });
        app->controller().TovanaQuitAll();
        ASSERT_TRUE(app->settle([&] { return terminated; }));
        EXPECT_EQ(loadedAtTheEnd, QSet<QString>{u"com.norvane.TovanaCAL"_s});
        // A set has no order, so the recorded calls are compared to pin down the sequence:
        // TovanaVob2 goes first, then TovanaMenu2.
        EXPECT_EQ(app->menuBar.callsOf(u"remove"_s),
                  (QStringList{u"remove com.norvane.TovanaVob2"_s, u"remove com.norvane.TovanaMenu2"_s}));
        // With Option the application's own bundle is revealed once; without it the list is empty.
        // Comparing the whole list also catches any additional request.
        const QList<tovana::RecordingDesktopServices::Request> revealed =
            option ? QList{tovana::RecordingDesktopServices::Request{tovana::RecordingDesktopServices::Kind::Reveal,
                                                                     app->appBundle.bundle().bundlePath()}}
                   : QList<tovana::RecordingDesktopServices::Request>{};
        EXPECT_EQ(app->desktop.requests(), revealed);
    }
}

} // namespace

namespace {

// Checks that the menu follows the windows in both directions, going by the state its items have
// after aboutToShow.
TEST(ApplicationMenu, ItsWindowCommandsAreGreyedOutWhileTheirWindowsShow)
{
    const std::unique_ptr<AppHarness> app = launchedApplication();
    ApplicationMenu menu(app->controller(), app->appBundle.bundle());
    // Finds an item by its exact title. ADD_FAILURE is used because a fatal assertion cannot
    // return from a lambda that yields a value; the caller gets null and has to check it before
    // use.
    const auto item = [&](const QString& title) -> QAction* {
        for (QAction* action : menu.menu()->actions())
            if (action->text() == title)
                return action;
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    };
    QAction* calendar = item(u"Calendar Window…"_s);
    QAction* stopWatch = item(u"Stop Watch Window…"_s);
    ASSERT_TRUE(calendar && stopWatch);

    calendar->trigger();
    stopWatch->trigger();
    // No menu is opened on screen, so the signal is emitted by hand to bring the items up to date.
    // It is needed again after every change of a window.
    emit menu.menu()->aboutToShow();
    EXPECT_FALSE(calendar->isEnabled());
    EXPECT_FALSE(stopWatch->isEnabled());
    // A control: an item whose window is not showing stays enabled, so the menu is not simply
    // greyed out as a whole.
    EXPECT_TRUE(item(u"Alarms & Chimes…"_s)->isEnabled());

    // The calendar is showing by now, so this second order hides it. Only its own item may come
    // back; the stopwatch is still open.
    app->controller().orderCalendar();
    emit menu.menu()->aboutToShow();
    EXPECT_TRUE(calendar->isEnabled());
    EXPECT_FALSE(stopWatch->isEnabled());
}

} // namespace
