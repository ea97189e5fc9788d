// Shows the menu-bar preferences window (or the about box, or the custom
// format sheet) of the built "Tovana 2.app", on a throw-away home with a menu
// bar in this process, so it can be looked at without the suite running:
//   build/tests/app/tovana_prefs_demo --tab 1
//   build/tests/app/tovana_prefs_demo --about
//   build/tests/app/tovana_prefs_demo --sheet
//   build/tests/app/tovana_prefs_demo --floating [--hot-key]
//   build/tests/app/tovana_prefs_demo --stocks [--stock-options]
//   build/tests/app/tovana_prefs_demo --links StocksURL
//   build/tests/app/tovana_prefs_demo --tab 2 --add-location --search Jo
//   build/tests/app/tovana_prefs_demo --alarms      (or --chimes, --durations, --titles)
//   build/tests/app/tovana_prefs_demo --update newer   (or same, error: the update check)
// Nothing it changes reaches another program.

#include "FakeMenuExtraServer.h"
#include "FirstRunSettings.h"
#include "LoginItemSource.h"
#include "MenuExtraDelegate.h"
#include "SuiteExtras.h"
#include "Tovana2Services.h"
#include "prefs/AboutPanelController.h"
#include "prefs/PrefsFloatingDelegate.h"
#include "prefs/PrefsFloatingWindow.h"
#include "prefs/PrefsLocationsPane.h"
#include "prefs/MyAddressPanel.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsMenuWindow.h"
#include "prefs/URLEditorWinController.h"
#include "StockOptionsPanel.h"
#include "TovanaStockController.h"
#include "TovanaStockTools.h"
#include "prefs/PrefsUpdateDelegate.h"
#include "prefs/PrefsTimersDelegate.h"
#include "prefs/PrefsTimersWindow.h"

#include "AlarmRecord.h"
#include "paths/Paths.h"

#include "bundle/Bundle.h"
#include "contacts/VCardFolderAddressBook.h"
#include "clipboard/RecordingClipboard.h"
#include "desktop/RecordingDesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "dialogs/FilePanel.h"
#include "hotkeys/RecordingHotKeyCenter.h"
#include "http/FakeHttpClient.h"
#include "network/FakeReachability.h"
#include "input/KeyRepeatSettings.h"
#include "input/KeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "notify/WindowCloseNotices.h"
#include "panels/ColourPanel.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "print/RecordingPrintService.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "statusnotifier/RecordingStatusNotifier.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the session's login items: the list comes back empty and a removal reports success
// without doing anything, so the services below reach none of the user's own.
class NoLoginItems final : public LoginItemSource {
public:
    tovana::Result<QList<Item>> items() override { return QList<Item>(); }
    tovana::Status remove(const Item&) override { return {}; }
};

} // namespace

// One run shows one thing. The options are tried in the order about, floating, stocks, links,
// update, then the four alarm options together, and the first one set wins: --about --stocks shows
// the about box. With none of them the preferences window comes up. Each branch builds its
// controller as a local and returns the result of its own event loop, so the controller lives as
// long as that loop runs.
int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the folder and all in it go away only after the
    // stores, centres and panels below are gone.
    QTemporaryDir home;
    // Both variables have to be set before the application object and the settings store exist,
    // since a path looked up earlier would lead to the user's real folders.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    QApplication app(argc, argv);
    // Closing the last window does not end the event loop, so the process stays until it is
    // stopped.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption tab(u"tab"_s, u"The tab to show: 0, 1 or 2."_s, u"tab"_s, u"0"_s);
    const QCommandLineOption about(u"about"_s, u"Show the about box instead."_s);
    const QCommandLineOption sheet(u"sheet"_s, u"Open the custom time format sheet."_s);
    const QCommandLineOption colours(u"colours"_s, u"Open the colour panel for the time."_s);
    const QCommandLineOption fonts(u"fonts"_s, u"Open the font panel for the date."_s);
    const QCommandLineOption open(u"open"_s, u"Open a format list: date, time or location."_s, u"list"_s);
    const QCommandLineOption floating(u"floating"_s, u"Show the floating clocks pane instead."_s);
    const QCommandLineOption hotKey(u"hot-key"_s, u"With --floating: open the hot key's sheet."_s);
    const QCommandLineOption update(u"update"_s, u"Check for updates; the stand-in server answers: newer, same, error or none."_s,
                                    u"answer"_s);
    const QCommandLineOption addLocation(u"add-location"_s, u"Open the add-location sheet."_s);
    const QCommandLineOption contacts(u"contacts"_s, u"The folder of vCard files to search."_s, u"folder"_s,
                                      QStringLiteral(TOVANA_TEST_CONTACTS));
    const QCommandLineOption search(u"search"_s, u"With --add-location: search first names, choose the first found."_s,
                                    u"text"_s);
    const QCommandLineOption alarms(u"alarms"_s, u"Show the alarms pane, with a few alarms."_s);
    const QCommandLineOption chimes(u"chimes"_s, u"Show the chimes pane."_s);
    const QCommandLineOption durations(u"durations"_s, u"Open the warn-me durations editor."_s);
    const QCommandLineOption titles(u"titles"_s, u"Open the warning titles editor."_s);
    const QCommandLineOption stocks(u"stocks"_s, u"Show the stock portfolio editor instead."_s);
    const QCommandLineOption stockOptions(u"stock-options"_s, u"Open the stock menu's options on it."_s);
    const QCommandLineOption links(u"links"_s, u"Show the web-link editor on a list instead."_s, u"list"_s);
    // An option missing from this list would be unknown to the parser, and process() ends the
    // program with an error on an unknown option, just as it ends it after printing the help.
    options.addOptions({tab, about, sheet, colours, fonts, open, floating, hotKey, addLocation, contacts, search,
                        alarms, chimes, durations, titles, update, stocks, stockOptions, links});
    options.process(app);

    // The store keeps its files under the temporary home. The standard domain is named before
    // store.standard() is first used, which the first-run defaults below and the stock editor both
    // do.
    tovana::SettingsStore store(home.path() + u"/Preferences"_s, tovana::SystemClock::system());
    store.setStandardName(u"com.norvane.Tovana2"_s);
    // The application has to be built first: without its bundle at the compiled-in path the demo
    // prints the reason and ends with 1 before any window opens.
    const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE));
    if (!bundle) {
        qWarning("%s", qPrintable(bundle.error()));
        return 1;
    }
    // The settings of the application's first run.
    FirstRunSettings::writeMyDefaults(store.standard());

    FakeMenuExtraServer menuBar;
    menuBar.loaded = {SuiteExtras::clockIdentifier, SuiteExtras::switcherIdentifier};
    tovana::SystemClock& clock = tovana::SystemClock::system();
    // The centre delivers only inside this process, so a saved portfolio or a changed setting is
    // announced to the windows here and not to a running suite.
    const std::unique_ptr<tovana::DistributedNotificationCenter> notifications =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::NotificationCenter localNotifications;
    const tovana::WindowCloseNotices windowCloses(localNotifications);
    // The address names a socket that does not exist, which keeps the workspace off the bus of the
    // user's session.
    const std::unique_ptr<tovana::Workspace> workspace =
        tovana::Workspace::createOnBus(u"unix:path=/nonexistent/tovana-demo-bus"_s);
    tovana::RecordingHotKeyCenter hotKeys;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound(clock);
    NoLoginItems loginItems;
    tovana::VCardFolderAddressBook addressBook(options.value(contacts));
    tovana::RecordingPrintService printing;
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    tovana::FakeHttpClient http;
    tovana::FakeReachability reachability;
    tovana::RecordingClipboard clipboard;
    tovana::RecordingStatusNotifier statusNotifier;
    // The values are matched to the members by position, so their order has to follow the
    // declaration of Tovana2Services. The alert panel, keyboard state, key repeat settings and
    // file panel are the system's; the rest are objects made above, which are declared before
    // every controller and therefore outlive it.
    const Tovana2Services services{clock,        *notifications, localNotifications, *workspace,
                                   *bundle,      store,          menuBar,            hotKeys,
                                   tovana::AlertPanel::system(), tovana::KeyboardState::system(), desktop, sound,
                                   loginItems,   addressBook,    printing,           colourPanel,
                                   fontPanel,    tovana::KeyRepeatSettings::system(), clipboard, statusNotifier,
                                   http,         reachability,
                                   tovana::FilePanel::system()};
    MenuExtraDelegate extras(menuBar, clock, QString());

    if (options.isSet(about)) {
        AboutPanelController panel(*bundle, clock);
        panel.setShowsScroller(false);
        panel.showPanel();
        return app.exec();
    }
    if (options.isSet(floating)) {
        PrefsFloatingDelegate pane(services, [] {});
        pane.showPanel();
        // The click is put off by 300 ms so that it arrives with the event loop running and the
        // window up. The pane is the timer's context, so the call is dropped if the pane goes
        // first. The other 300 ms timers below follow the same pattern.
        if (options.isSet(hotKey))
            QTimer::singleShot(300, &pane, [&] { pane.window().FloaterHotKeyEnabled->click(); });
        return app.exec();
    }
    if (options.isSet(stocks)) {
        // Builds one row as the portfolio stores it, with numbers as text for keys: 1 is the
        // symbol, 10 the name, 2 the price, 3 the change, 7 the volume, 8 and 9 the date and time.
        // The values are text too, except for checked, which is a real bool.
        const auto quote = [](const char* symbol, const char* name, const char* price, const char* change,
                              const char* volume, bool checked) {
            return StockRecord{{u"1"_s, QString::fromUtf8(symbol)}, {u"10"_s, QString::fromUtf8(name)},
                               {u"2"_s, QString::fromUtf8(price)},  {u"3"_s, QString::fromUtf8(change)},
                               {u"7"_s, QString::fromUtf8(volume)}, {u"8"_s, u"5/1/2006"_s},
                               {u"9"_s, u"4:00pm"_s},               {u"checked"_s, checked}};
        };
        // The rows reach the editor through the portfolio file: they are saved first and
        // ReloadPortofioNow then reads them. They cover a fall, two rises and no change, and one
        // row, IBM, is unchecked.
        TovanaStockTools::TovanaSaveStockFile(
            {quote("^DJI", "Dow Jones Industrial Average", "11234.5", "-12.30", "0", true),
             quote("AAPL", "Apple Computer, Inc.", "70.10", "+1.10", "24003200", true),
             quote("IBM", "International Business Machines", "82.35", "0", "5123400", false),
             quote("GE", "General Electric Company", "34.60", "+0.25", "18122100", true)},
            clock, *notifications);
        const StockEditorServices stockServices{clock,  *notifications, store.standard(), http,
                                                reachability, desktop, sound, *bundle,
                                                tovana::KeyRepeatSettings::system(), colourPanel, fontPanel};
        TovanaStockController editor(stockServices);
        editor.ReloadPortofioNow();
        editor.orderFrontRegardless();
        editor.window()->move(40, 40);
        if (options.isSet(stockOptions))
            QTimer::singleShot(300, &editor, [&] { editor.OptionsStock(); });
        return app.exec();
    }
    if (options.isSet(links)) {
        URLEditorWinController editor(services);
        editor.showPanel(options.value(links));
        editor.window()->move(40, 40);
        return app.exec();
    }
    if (options.isSet(update)) {
        PrefsUpdateDelegate panel(services);
        panel.showPanel();
        // The check has to be started first, because the fake client can only answer a request
        // that has been made. The answer follows 500 ms later, or not at all with none.
        panel.CheckForUpdates();
        const QString answer = options.value(update);
        QTimer::singleShot(500, &panel, [&] {
            if (answer == u"none"_s)
                return;
            // The word same repeats the bundle's own version; any other, newer included, gives
            // 2.1. With error the version is not used: an HTML page goes out instead, still with
            // status 200 and an XML type, so only the body shows that it is no property list.
            const QByteArray version = answer == u"same"_s ? bundle->version().toUtf8() : QByteArray("2.1");
            http.answerWith(200,
                            answer == u"error"_s
                                ? QByteArray("<html>Welcome to the hotel network</html>")
                                : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>productVersion</key><string>" + version + "</string>"
                                  "<key>productReleaseNotes</key><string>Network information in the clock's tool tip; "
                                  "100% fewer frozen bars.</string></dict></plist>",
                            "text/xml");
        });
        return app.exec();
    }
    if (options.isSet(alarms) || options.isSet(chimes) || options.isSet(durations) || options.isSet(titles)) {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const QDate today = QDate::currentDate();
        // The time of day is taken as local time today and stored in UTC: 7:00 in a zone two hours
        // ahead of UTC becomes 5:00. Each record gets day of month 15 and month 3 whatever its
        // type.
        const auto alarm = [&](int type, QTime time, const QString& days, const QString& title) {
            return AlarmRecord{{AlarmKey::RepeatEventType, type},
                               {AlarmKey::warnmeat, QDateTime(today, time, zone).toUTC()},
                               {AlarmKey::Days, days},
                               {AlarmKey::DayOfMonth, 15},
                               {AlarmKey::Month, 3},
                               {AlarmKey::TimerShowDialog, true},
                               {AlarmKey::TimerTitle, title},
                               {AlarmKey::TimerMessages, u"Time for it"_s},
                               {AlarmKey::CustomSoundPath, tovana::Paths::suiteSounds() + u"/Alarm.ogg"_s},
                               {AlarmKey::TimerPlaySoundxTimes, 1},
                               {AlarmKey::TimerOpenThisPath, QString()}};
        };
        // The alarms are written before the window is built, so they are there when it first reads
        // them. Days is a comma-separated list in the first two and empty in the others.
        writeRecurringAlarms({alarm(AlarmRepeat::Weekdays, QTime(7, 0), u"1,2,3,4,5"_s, u"Time to go"_s),
                              alarm(AlarmRepeat::OnDays, QTime(18, 30), u"2,4"_s, u"Take a break"_s),
                              alarm(AlarmRepeat::Monthly, QTime(9, 15), QString(), u"Medicine"_s),
                              alarm(AlarmRepeat::Wake, QTime(12, 0), QString(), u"Meeting"_s)},
                             clock);
        PrefsTimersDelegate timers(services);
        timers.showPanel();
        timers.window().resize(900, 680);
        if (options.isSet(chimes))
            timers.window().tabs->setCurrentIndex(1);
        if (options.isSet(durations))
            QTimer::singleShot(300, &timers, [&] { timers.EditTimes(); });
        if (options.isSet(titles))
            QTimer::singleShot(300, &timers, [&] { timers.EditTitles(); });
        return app.exec();
    }
    PrefsMenuDelegate prefs(services, extras);
    // A value that is no number turns into 0, the first tab.
    prefs.window().theTabs->setCurrentIndex(options.value(tab).toInt());
    prefs.showPanel();
    if (options.isSet(sheet)) {
        QTimer::singleShot(300, &prefs, [&] {
            QComboBox* popUp = prefs.window().timeFormat;
            // The custom format is the last item, index 4 in a list of five. Choosing it from code
            // emits no activated signal, which is kept for the user's own choice, so the handler
            // is called directly with the list.
            popUp->setCurrentIndex(popUp->count() - 1);
            prefs.SetMenuBarOptions(popUp);
        });
    }
    if (options.isSet(open)) {
        QTimer::singleShot(300, &prefs, [&] {
            // Only date and time are compared; any other word, location included, opens the
            // location's format list.
            const QString list = options.value(open);
            PrefsMenuWindow& window = prefs.window();
            (list == u"date"_s ? window.dateFormat : list == u"time"_s ? window.timeFormat : window.timeLocFormat)
                ->showPopup();
        });
    }
    if (options.isSet(addLocation))
        QTimer::singleShot(300, &prefs, [&] {
            PrefsLocationsPane& pane = prefs.locations();
            // The text and search kind 0, first names, are filled in before AddLocation opens the
            // sheet; the first row can be selected only afterwards. If nothing was found,
            // selectRow(0) selects nothing.
            if (options.isSet(search)) {
                pane.Search->setText(options.value(search));
                pane.SearchType->setCurrentIndex(0);
            }
            pane.AddLocation();
            if (options.isSet(search))
                pane.addressSheet().addressTable->selectRow(0);
        });
    if (options.isSet(fonts))
        QTimer::singleShot(300, &prefs, [&] { prefs.window().dateFontButton->click(); });
    if (options.isSet(colours))
        QTimer::singleShot(300, &prefs, [&] { prefs.window().ColorTimeBar->click(); });
    return app.exec();
}
