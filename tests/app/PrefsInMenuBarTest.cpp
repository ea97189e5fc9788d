// The menu-bar preferences window in this process with the clock in a real
// menu-bar server on a bus of the test's own: a change made in the window
// reaches the bar through the settings file and the bus, as it does between
// the main application and the clock.

#include "AppFixture.h"
#include "FirstRunSettings.h"
#include "MenuExtraDelegate.h"
#include "SuiteExtras.h"
#include "prefs/LocationTableModel.h"
#include "prefs/PrefsLocationsPane.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsMenuWindow.h"
#include "prefs/PrefsTimersDelegate.h"
#include "prefs/PrefsTimersWindow.h"

#include "AlarmRecord.h"

#include "Environment.h"
#include "LocalOutsideServices.h"
#include "PrivateBus.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using tovana::test::CommandResult;
using tovana::test::runCommand;

namespace {

const QString clockBundle = QStringLiteral(TOVANA_MENU_BUNDLE);
constexpr int barChangeMs = 8000;

struct Bar {
    QString accessibleName;
    QImage picture;
};

class PrefsInMenuBar : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        ASSERT_TRUE(scratch.isValid());
        // TOVANA_KEEP_SNAPSHOTS keeps the bar's pictures to look at.
        scratch.setAutoRemove(qEnvironmentVariableIsEmpty("TOVANA_KEEP_SNAPSHOTS"));
        locale.set("LC_ALL", "C.UTF-8");

        FirstRunSettings::writeMyDefaults(suite());
        tovana::test::keepOutsideServicesLocal();
        const tovana::Status written = suite().synchronise();
        ASSERT_TRUE(written.ok()) << written.error().toStdString();

        server = std::make_unique<tovana::test::ServerProcess>(bus, scratch.path() + u"/server.log"_s);
        ASSERT_TRUE(server->start({u"--no-restore"_s})) << server->output().toStdString();
        const CommandResult added = runCommand(server->environment(), {u"--add"_s, clockBundle});
        ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server->output().toStdString();

        barNotifications = tovana::DistributedNotificationCenter::createOnBus(bus.address());
        const Tovana2Services local = services();
        onTheBus.emplace(Tovana2Services{local.clock,       *barNotifications, local.localNotifications,
                                         local.workspace,   local.bundle,      local.settings,
                                         local.menuBar,     local.hotKeys,     local.alerts,
                                         local.keyboard,    local.desktop,     local.sound,
                                         local.loginItems,  local.addressBook, local.printing,
                                         local.colourPanel, local.fontPanel,   local.keyRepeat,
                                         local.clipboard,   local.statusNotifier, local.http,
                                         local.reachability, local.filePanels});
        prefs = std::make_unique<PrefsMenuDelegate>(*onTheBus, extras);
    }

    Bar readBar(const QString& name)
    {
        Bar bar;
        const CommandResult printed = runCommand(server->environment(), {u"--print-menus"_s});
        EXPECT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
        static const QRegularExpression nameLine(u"^  accessible name: \"(.*)\"$"_s,
                                                 QRegularExpression::MultilineOption);
        bar.accessibleName = nameLine.match(printed.standardOutput).captured(1);
        const QString path = scratch.path() + u'/' + name + u".png"_s;
        const CommandResult shot = runCommand(server->environment(), {u"--snapshot"_s, path});
        EXPECT_EQ(shot.exitCode, 0) << shot.standardError.toStdString();
        bar.picture = QImage(path);
        return bar;
    }

    Bar waitForBar(const QString& name, const std::function<bool(const Bar&)>& shows)
    {
        const QDeadlineTimer deadline(barChangeMs);
        Bar bar = readBar(name);
        while (!shows(bar) && !deadline.hasExpired()) {
            QTest::qWait(100);
            bar = readBar(name);
        }
        return bar;
    }

    tovana::test::ScopedTimeZone zone{"UTC"};
    tovana::test::ScopedEnvironment locale;
    tovana::test::PrivateBus bus;
    QTemporaryDir scratch;
    std::unique_ptr<tovana::test::ServerProcess> server;
    std::unique_ptr<tovana::DistributedNotificationCenter> barNotifications;
    MenuExtraDelegate extras{menuBar, clock, extraPath(SuiteExtras::enablerResource)};
    // The application's services, its distributed centre on the bar's bus.
    std::optional<Tovana2Services> onTheBus;
    std::unique_ptr<PrefsMenuDelegate> prefs;
};

// The first run's formats: "%H:%M %Z" and "%a %1d %b", the time left of the date.
const QRegularExpression timeAndDate(u"^\\d\\d:\\d\\d UTC \\w{3} \\d{1,2} \\w{3}$"_s);
const QRegularExpression timeOnly(u"^\\d\\d:\\d\\d UTC$"_s);

TEST_F(PrefsInMenuBar, TheBarFollowsAChangeMadeInTheWindow)
{
    const Bar before = waitForBar(u"before"_s, [](const Bar& bar) { return timeAndDate.match(bar.accessibleName).hasMatch(); });
    ASSERT_TRUE(timeAndDate.match(before.accessibleName).hasMatch()) << before.accessibleName.toStdString();
    const int widthBefore = tovana::test::inkWidth(before.picture);
    ASSERT_GT(widthBefore, 0) << "nothing is drawn in the bar";

    prefs->showPanel();
    prefs->window().bShowDate->click();

    const Bar after = waitForBar(u"after"_s, [](const Bar& bar) { return timeOnly.match(bar.accessibleName).hasMatch(); });
    EXPECT_TRUE(timeOnly.match(after.accessibleName).hasMatch()) << after.accessibleName.toStdString();
    const int widthAfter = tovana::test::inkWidth(after.picture);
    EXPECT_GT(widthAfter, 0);
    EXPECT_LT(widthAfter, widthBefore) << "the date is gone from the drawing";
    // What another process reads: the window stored the change before it
    // was announced.
    tovana::SettingsStore another(store.folder(), clock);
    EXPECT_EQ(another.domain(u"com.norvane.Tovana2"_s).integer(u"MenuBarOptBits"_s), qint64(1));
}

// An alarm for once sent from the alarms pane reaches the clock's alarm
// status item in the bar.
TEST_F(PrefsInMenuBar, AnAlarmForOnceSentFromTheAlarmsPaneShowsInTheClocksStatusItem)
{
    const auto menus = [&] { return runCommand(server->environment(), {u"--print-menus"_s}).standardOutput; };
    PrefsTimersDelegate pane(*onTheBus);
    EXPECT_FALSE(menus().contains(u"status item"_s));
    // The clock runs on the real time; the alarm is for an hour from now.
    const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);
    clock.setNow(QDateTime::currentDateTimeUtc());
    PrefsTimersWindow& w = pane.window();
    w.Repeat->setCurrentIndex(w.Repeat->findData(AlarmRepeat::Once));
    w.TDialogShow->setChecked(true);
    w.TTitleDialog->setCurrentIndex(w.TTitleDialog->findText(u"Meeting"_s));
    w.WarnmeAtTime->setText(inAnHour.toString(u"HH:mm"_s) + (inAnHour.date() != clock.now().date() ? u" tomorrow"_s : QString()));
    w.addButton->click();

    const QDeadlineTimer deadline(barChangeMs);
    QString shown = menus();
    while (!shown.contains(u"status item"_s) && !deadline.hasExpired()) {
        QTest::qWait(100);
        shown = menus();
    }
    EXPECT_TRUE(shown.contains(u"status item com.norvane.TovanaMenu2\n"_s)) << shown.toStdString();
    // The entry shows the fire time in the clock's own time format.
    const QString entry = u"\"%1 UTC - Meeting\""_s.arg(inAnHour.toString(u"HH:mm"_s));
    EXPECT_TRUE(shown.contains(entry)) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(RecurringAlarmsFile())) << "an alarm for once is not kept";
}

// A location edited in the window reaches the clock's menu: the list is
// written, announced on the bus, and read again by the clock.
TEST_F(PrefsInMenuBar, TheClockMenuFollowsAnEditedLocation)
{
    const auto menus = [this] {
        const CommandResult printed = runCommand(server->environment(), {u"--print-menus"_s});
        EXPECT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
        return printed.standardOutput;
    };
    const auto waitForMenus = [&](const QString& text) {
        const QDeadlineTimer deadline(barChangeMs);
        QString printed = menus();
        while (!printed.contains(text) && !deadline.hasExpired()) {
            QTest::qWait(100);
            printed = menus();
        }
        return printed;
    };
    const QString before = waitForMenus(u"New York"_s);
    ASSERT_TRUE(before.contains(u"New York"_s)) << before.toStdString();

    LocationTableModel& locations = prefs->locations().model();
    ASSERT_EQ(locations.cellText(0, u"1"_s), u"New York"_s);
    ASSERT_TRUE(locations.setData(locations.index(0, locations.columnOf(u"1"_s)), u"Gotham"_s, Qt::EditRole));

    const QString after = waitForMenus(u"Gotham"_s);
    EXPECT_TRUE(after.contains(u"Gotham"_s)) << after.toStdString();
    EXPECT_FALSE(after.contains(u"New York"_s)) << after.toStdString();
}

} // namespace
