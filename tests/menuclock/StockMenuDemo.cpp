// Opens the clock's menu with Option held, as the user does, on a throw-away
// home with a sample portfolio, so the stock menu can be looked at without
// the suite running:
//   build/tests/menuclock/tovana_stock_menu_demo [--failed] [--timer] [--links]
// --failed answers the quote query with an error page (the retry item shows),
// --timer sets a refresh period (the refresh item shows), --links opens the
// plain menu with its "Web Information" submenu instead. Nothing reaches
// another program.

#include "ClockServiceFakes.h"
#include "TovanaMenu.h"

#include "ColourString.h"
#include "TovanaPrefs.h"
#include "TovanaStockTools.h"

#include "desktop/RecordingDesktopServices.h"
#include "menubar/MenuItemTag.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // The throw-away home and the three variables come before QApplication and the settings
    // domain, so whatever looks up a directory later finds this one. Being the first local, it is
    // also destroyed last, and its directory goes with it.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (home.path() + u"/share"_s).toLocal8Bit());
    QApplication app(argc, argv);

    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption failed(u"failed"_s, u"Answer the quote query with an error page."_s);
    const QCommandLineOption timer(u"timer"_s, u"Refresh every 15 minutes."_s);
    const QCommandLineOption links(u"links"_s, u"Open the plain menu with its web links."_s);
    options.addOptions({failed, timer, links});
    options.process(app);

    // Time stands at 16:30 UTC on 1 May 2006, and main moves it on only by the two seconds below.
    tovana::VirtualClock clock(QDateTime(QDate(2006, 5, 1), QTime(16, 30), Qt::UTC));
    const auto centre = tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingDesktopServices desktop;
    ClockServiceFakes fakes(clock);

    // Settings and portfolio are stored before TovanaMenu is built, so that they are already there
    // when it loads.
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    suite.setValue(u"WelcomeDisplayed"_s, true);
    suite.setValue(u"MenuBarOptBits"_s, 0x3);
    suite.setValue(u"MenuItemOptBits"_s, 0x58D9);
    suite.setValue(u"stockRefreshIndex"_s, qint64(options.isSet(timer) ? 15 : 0));
    // 7 is also the key under which the quote lambda below stores the volume.
    suite.setValue(u"stockValueIndex"_s, qint64(7));
    suite.setValue(u"stockUpColor"_s, ColourString::format(QColor(0, 160, 0)));
    suite.setValue(u"stockDownColor"_s, ColourString::format(QColor(220, 0, 0)));
    suite.setValue(u"stockItemColor"_s, ColourString::format(QColor(0, 0, 200)));
    suite.synchronise();
    // Builds a record under the raw field keys: 1 symbol, 2 price, 3 change, 7 volume.
    const auto quote = [](const char* symbol, const char* price, const char* change, const char* volume, bool on) {
        return StockRecord{{u"1"_s, QString::fromUtf8(symbol)}, {u"2"_s, QString::fromUtf8(price)},
                           {u"3"_s, QString::fromUtf8(change)}, {u"7"_s, QString::fromUtf8(volume)},
                           {u"checked"_s, on}};
    };
    // The sample mixes a fall, rises and an unchanged price; F is unchecked, so the menu has a
    // stock to leave out.
    TovanaStockTools::TovanaSaveStockFile({quote("^DJI", "11234.50", "-12.30", "0", true),
                                           quote("AAPL", "70.10", "+1.10", "24003200", true),
                                           quote("IBM", "82.35", "0", "5123400", true),
                                           quote("F", "7.05", "-0.30", "9100000", false),
                                           quote("GE", "34.60", "+0.25", "18122100", true)},
                                          clock, *centre);

    // Declared after the clock, centre, desktop and fakes it is given, so it is destroyed before
    // them.
    TovanaMenu extra(QStringLiteral(TOVANA_MENU_BUNDLE), fakes.with(clock, *centre, desktop));
    clock.advance(std::chrono::seconds(2)); // the start-up actions
    // Runs once app.exec() turns the event loop; with the extra as context the call is dropped if
    // the extra is gone.
    QTimer::singleShot(300, &extra, [&] {
        // The modifier is set before the popup, so the menu opens with Option already held.
        fakes.keyboard.set(options.isSet(links) ? Qt::NoModifier : Qt::AltModifier);
        extra.menu()->popup(QPoint(40, 30));
        // The answer follows the popup because the fake client can only answer a request that has
        // been made.
        if (options.isSet(failed))
            fakes.http.answerWith(404, "<html><body>Not Found</body></html>", "text/html");
        // A second wait lets the menu be shown first, since the submenu is placed from its
        // geometry.
        if (options.isSet(links))
            QTimer::singleShot(300, &extra, [&] {
                if (QAction* web = tovana::itemWithTag(extra.menu(), TovanaMenu::webLinksItemTag)) {
                    extra.menu()->setActiveAction(web);
                    // Opens at the menu's right edge, level with the item: an item 60 pixels down
                    // puts the submenu 60 pixels below the top right corner.
                    web->menu()->popup(extra.menu()->geometry().topRight() +
                                       QPoint(0, extra.menu()->actionGeometry(web).top()));
                }
            });
    });
    return app.exec();
}
