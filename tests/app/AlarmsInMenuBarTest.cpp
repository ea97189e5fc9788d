// The alarms pane in this process with the clock in a real menu-bar server
// on a bus of the test's own: an alarm sent from the pane reaches the
// clock's alarm status item, as it does between the main application and
// the clock.

#include "AppFixture.h"
#include "FirstRunSettings.h"
#include "prefs/PrefsTimersDelegate.h"
#include "prefs/PrefsTimersWindow.h"

#include "PrivateBus.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include "AlarmRecord.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using tovana::test::CommandResult;
using tovana::test::runCommand;

namespace {

const QString clockBundle = QStringLiteral(TOVANA_MENU_BUNDLE);
constexpr int barChangeMs = 8000;

// Two processes take part: the pane here and the clock in the server, joined by the private bus.
// Members are destroyed from last to first, so the pane goes before the notification centre it
// posts to, and the server before its bus.
class AlarmsInMenuBar : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        ASSERT_TRUE(scratch.isValid());
        locale.set("LC_ALL", "C.UTF-8");
        FirstRunSettings::writeMyDefaults(suite());
        // The settings must be on disk before the server starts, because another process sees only
        // the file.
        ASSERT_TRUE(suite().synchronise().ok());

        server = std::make_unique<tovana::test::ServerProcess>(bus, scratch.path() + u"/server.log"_s);
        ASSERT_TRUE(server->start({u"--no-restore"_s})) << server->output().toStdString();
        const CommandResult added = runCommand(server->environment(), {u"--add"_s, clockBundle});
        ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server->output().toStdString();

        // The harness's own centre works inside this process alone; the pane needs one on the
        // server's bus for its alarm to get out.
        barNotifications = tovana::DistributedNotificationCenter::createOnBus(bus.address());
        Tovana2Services onTheBus = services();
        const Tovana2Services withBus{onTheBus.clock,       *barNotifications,    onTheBus.localNotifications,
                                      onTheBus.workspace,   onTheBus.bundle,      onTheBus.settings,
                                      onTheBus.menuBar,     onTheBus.hotKeys,     onTheBus.alerts,
                                      onTheBus.keyboard,    onTheBus.desktop,     onTheBus.sound,
                                      onTheBus.loginItems,  onTheBus.colourPanel, onTheBus.fontPanel,
                                      onTheBus.keyRepeat,   onTheBus.filePanels};
        pane = std::make_unique<PrefsTimersDelegate>(withBus);
    }

    QString menus() { return runCommand(server->environment(), {u"--print-menus"_s}).standardOutput; }
    // Returns the last text read even when the time ran out, so callers still have to check it.
    // Between reads qWait keeps this process's event loop running.
    QString waitForMenus(const std::function<bool(const QString&)>& holds)
    {
        const QDeadlineTimer deadline(barChangeMs);
        QString text = menus();
        while (!holds(text) && !deadline.hasExpired()) {
            QTest::qWait(100);
            text = menus();
        }
        return text;
    }

    tovana::test::ScopedTimeZone zone{"UTC"};
    tovana::test::ScopedEnvironment locale;
    tovana::test::PrivateBus bus;
    QTemporaryDir scratch;
    std::unique_ptr<tovana::test::ServerProcess> server;
    std::unique_ptr<tovana::DistributedNotificationCenter> barNotifications;
    std::unique_ptr<PrefsTimersDelegate> pane;
};

TEST_F(AlarmsInMenuBar, AnAlarmForOnceSentFromThePaneShowsInTheClocksStatusItem)
{
    // Without this, a status item already there would end the wait below at once and prove
    // nothing.
    EXPECT_FALSE(menus().contains(u"status item"_s));
    // The clock runs on the real time; the alarm is for an hour from now.
    const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);
    // The pane reckons with the virtual clock; set to the real time, it agrees with the clock in
    // the server about when the alarm is due.
    clock.setNow(QDateTime::currentDateTimeUtc());
    PrefsTimersWindow& w = pane->window();
    w.Repeat->setCurrentIndex(w.Repeat->findData(AlarmRepeat::Once));
    w.TDialogShow->setChecked(true);
    w.TTitleDialog->setCurrentIndex(w.TTitleDialog->findText(u"Meeting"_s));
    // Past midnight the time needs its day: at 23:30 the alarm is for 00:30 tomorrow, while at
    // 10:00 plain 11:00 will do. The zone is set to UTC, so these UTC figures are also local time.
    w.WarnmeAtTime->setText(inAnHour.toString(u"HH:mm"_s) + (inAnHour.date() != clock.now().date() ? u" tomorrow"_s : QString()));
    w.addButton->click();

    const QString shown = waitForMenus([](const QString& text) { return text.contains(u"status item"_s); });
    // The line break is part of the match, so a longer identifier that merely begins this way does
    // not pass.
    EXPECT_TRUE(shown.contains(u"status item com.norvane.TovanaMenu2\n"_s)) << shown.toStdString();
    // The entry shows the fire time in the clock's own time format.
    const QString entry = u"\"%1 UTC - Meeting\""_s.arg(inAnHour.toString(u"HH:mm"_s));
    EXPECT_TRUE(shown.contains(entry)) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(RecurringAlarmsFile())) << "an alarm for once is not kept";
}

} // namespace
