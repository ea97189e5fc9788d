// Shows the clock of the built TovanaMenu bundle in a bar window, on a
// throw-away home, with its network information and the update check
// answered by a stand-in server, so they can be looked at without a menu bar:
//   build/tests/menuclock/tovana_network_demo            (the tool tip)
//   build/tests/menuclock/tovana_network_demo --update   (the update alert)
//   build/tests/menuclock/tovana_network_demo --error    (a failed update check)
// Nothing it changes reaches another program.

#include "ClockServiceFakes.h"
#include "TovanaMenu.h"

#include "NetworkAddresses.h"
#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "menubar/MenuExtraView.h"
#include "network/NetworkChangeSource.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/SystemClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

using namespace Qt::StringLiterals;

// Builds the clock on fakes inside a plain window, queues two timed steps and then runs the event
// loop. The timers' lambdas hold references to the locals of this function, which stay alive
// because exec() returns before they are destroyed.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the preferences path is asked for below, so that the settings land in the
    // temporary folder, which is removed when main returns.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    QApplication app(argc, argv);
    // Closing the alert or the bar does not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption update(u"update"_s, u"Check for updates; a newer version answers."_s);
    const QCommandLineOption error(u"error"_s, u"Check for updates; a page that is no version reply answers."_s);
    options.addOptions({update, error});
    options.process(app);

    tovana::SystemClock& clock = tovana::SystemClock::system();
    tovana::SettingsStore store(tovana::Paths::userPreferences(), clock);
    // The store is installed before the first domain is looked up by name, and the settings are
    // written before the clock is built, since it starts from them.
    tovana::SettingsStore::install(store);
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    suite.setValue(u"MenuBarOptBits"_s, 0x43);
    suite.setValue(u"NetInfoEnabled"_s, true);
    suite.setValue(u"WelcomeDisplayed"_s, true);
    suite.setValue(u"CustomDate"_s, u"%A %1d %B %Y"_s);
    suite.synchronise();

    const std::unique_ptr<tovana::DistributedNotificationCenter> centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingDesktopServices desktop;
    ClockServiceFakes fakes(clock);
    // With this set, alerts appear as real windows that can be looked at and clicked.
    fakes.realAlerts = &tovana::AlertPanel::system();
    fakes.identity.user = u"anna"_s;
    fakes.identity.computer = u"Anna's Laptop"_s;
    fakes.identity.host = u"anna-laptop"_s;
    const QString eth0 = tovana::NetworkChangeSource::keyFor(u"eth0", false);
    // This only puts the addresses in place. The clock hears of them when the change is announced
    // by the first timer.
    fakes.network.values.insert(eth0, QVariantMap{{u"Addresses"_s, QStringList{u"192.168.1.9"_s, u"192.168.1.4"_s}}});

    // Declared after the clock, the notification centre, the desktop and the fakes it works with,
    // so it is destroyed before them.
    TovanaMenu extra(QStringLiteral(TOVANA_MENU_BUNDLE), fakes.with(clock, *centre, desktop));

    QWidget bar;
    bar.setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QHBoxLayout(&bar);
    layout->setContentsMargins(0, 0, 8, 0);
    // The stretch takes up the free width and pushes the clock to the right end, as in a real menu
    // bar.
    layout->addStretch();
    layout->addWidget(extra.view());
    bar.setGeometry(0, 0, bar.screen()->geometry().width(), tovana::MenuExtra::barThickness());
    bar.show();

    // The interface gets its addresses, and the external page answers.
    QTimer::singleShot(300, &extra, [&] {
        // The announcement comes first, because it is what makes the clock ask for its external
        // address; the answer needs that request to be open.
        fakes.network.change({eth0});
        fakes.http.answerWith(200, "203.0.113.7\n");
    });
    QTimer::singleShot(700, &extra, [&] {
        // Builds the tool tip at once instead of waiting for its next refresh. By now, 400
        // milliseconds after the first step, the addresses have come in.
        extra.SetTovanaToolTip();
        if (options.isSet(update) || options.isSet(error)) {
            extra.CheckForUpdates();
            // The answer goes to the request the line above started. If both options are given,
            // --error decides, and the reply is a web page instead of a version list.
            fakes.http.answerWith(
                200, options.isSet(error) ? QByteArray("<html>Welcome to the hotel network</html>")
                                          : QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                                                       "<dict><key>productVersion</key><string>2.1</string>"
                                                       "<key>productReleaseNotes</key><string>Network information in "
                                                       "the tool tip; 100% fewer frozen bars.</string>"
                                                       "<key>productDownloadURL</key><string>https://www.norvane.com/"
                                                       "tovana-2.1.deb</string></dict></plist>"),
                "text/xml");
            // With an alert on screen the tool tip is not shown.
            return;
        }
        QWidget* view = extra.view();
        // The lower left corner of the clock in screen coordinates, so the tool tip opens just
        // below it.
        QToolTip::showText(view->mapToGlobal(QPoint(0, view->height())), extra.toolTip(), view);
    });
    return app.exec();
}
