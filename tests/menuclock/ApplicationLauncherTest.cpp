/*
 * Follows a command from the clock extra to the application that has to carry it out. A running
 * application is brought forward and gets the command at once; otherwise it is started, and the
 * command waits for the launch notice or for the end of the polling. The first tests drive
 * ApplicationLauncher directly and record its callbacks, the later ones go through TovanaMenu and
 * read what arrives on the distributed centre. The clock is virtual and the workspace a fake, so a
 * wait ends only when a test advances the time or posts a notice, and queued events must be run
 * before the result is checked.
 */
#include "ApplicationLauncher.h"
#include "ClockServiceFakes.h"
#include "TovanaMenu.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"
#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "menubar/MenuItemTag.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::DistributedNotificationCenter;
using tovana::RunningApplication;
using tovana::Workspace;

namespace {

using tovana::FakeWorkspaceServices;

// Runs what the fakes queued (and whatever that queues in turn).
void settle()
{
    // Handling one event can queue another, so a single pass may stop halfway through a chain. The
    // fixed number of rounds also ends when something keeps queueing events.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}

ApplicationLauncher::Target mainApplication()
{
    // The empty third field is the reason for a missing bundle, which is needed only when there is
    // no path to start.
    return {u"Tovana 2"_s, u"/Applications/Tovana 2.app"_s, {}, Workspace::Windows::Front, true};
}

ApplicationLauncher::Target alarmWindows()
{
    // The alarm application lives inside the main bundle, so its path can be known only when the
    // main bundle is.
    return {u"Tovana 2 Warnings"_s, u"/Applications/Tovana 2.app/Contents/Resources/TovanaWarnings.app"_s, {},
            Workspace::Windows::All, false};
}

// Shares one launcher between the requests of a test and collects the labels in the order they are
// handed over, so that a lost, doubled or reordered command shows up in a single list comparison.
class ApplicationLauncherTest : public ::testing::Test {
protected:
    void request(const QString& label, const ApplicationLauncher::Target& target = mainApplication())
    {
        // The label is copied into the callback because delivery may come long after this call has
        // returned. The launcher gets it too, to name the command in its log lines.
        launcher.request(target, label, [this, label] { delivered << label; });
        settle();
    }

    tovana::VirtualClock clock;
    std::unique_ptr<DistributedNotificationCenter> centre = DistributedNotificationCenter::createInProcess();
    FakeWorkspaceServices services;
    // The launcher is built from the three members above, so it has to stay below them: members
    // are constructed in this order and destroyed in reverse.
    ApplicationLauncher launcher{clock, *centre, services};
    QStringList delivered;
};

TEST(EnclosingTovanaPath, IsTheFirstTovanaBundleInThePathWithItsCapitalsKept)
{
    // The match ignores case but needs the space in the name, so "Tovana2.app" gives nothing. With
    // two nested bundles the outer one wins, and the result is cut from the path as written, so
    // "TOVANA 2.APP" stays in capitals.
    const struct {
        const char* path;
        std::optional<QString> want;
    } cases[] = {
        {"/Applications/Tovana 2.app/Contents/Resources/TovanaMenu.menu", u"/Applications/Tovana 2.app"_s},
        {"/Applications/TOVANA 2.APP/Contents/Resources/TovanaMenu.menu", u"/Applications/TOVANA 2.APP"_s},
        {"/opt/tovana 2.App/Contents/Resources/TovanaMenu.menu", u"/opt/tovana 2.App"_s},
        {"/a/Tovana 2.app/b/Tovana 2.app/TovanaMenu.menu", u"/a/Tovana 2.app"_s},
        {"/usr/lib/tovana/TovanaMenu.menu", std::nullopt},
        {"/Applications/Tovana2.app/Contents/Resources/TovanaMenu.menu", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ApplicationLauncher::enclosingTovanaPath(QString::fromUtf8(c.path)), c.want);
    }
}

TEST_F(ApplicationLauncherTest, BringsARunningApplicationToTheFrontAndDeliversWithoutWaiting)
{
    services.addRunning(u"Tovana 2"_s);
    services.addRunning(u"Tovana 2 Warnings"_s);
    request(u"main"_s);
    request(u"alarm"_s, alarmWindows());
    // The clock has not moved and no launch notice was posted, so both commands went out without a
    // wait.
    EXPECT_EQ(delivered, (QStringList{u"main"_s, u"alarm"_s}));
    EXPECT_EQ(services.activated, (QStringList{u"Tovana 2 (front)"_s, u"Tovana 2 Warnings (all windows)"_s}));
    EXPECT_TRUE(services.opened.isEmpty());
}

TEST_F(ApplicationLauncherTest, StartsAMissingApplicationAndDeliversRightAfterItsLaunchNotice)
{
    request(u"prefs"_s);
    EXPECT_EQ(services.opened, QStringList{u"/Applications/Tovana 2.app"_s});
    // The start alone is not enough: the new application could not hear a command before it has
    // finished launching.
    EXPECT_TRUE(delivered.isEmpty());
    services.launch(u"Tovana 2"_s);
    settle();
    // The clock still stands at the time of the request, so this delivery comes from the notice
    // and not from a poll.
    EXPECT_EQ(delivered, QStringList{u"prefs"_s});
    EXPECT_FALSE(launcher.isWaitingFor(u"Tovana 2"_s));
}

TEST_F(ApplicationLauncherTest, DeliversAfterTwoHundredPollsWhenNoLaunchNoticeComes)
{
    request(u"prefs"_s);
    // The 200 polls span 50 s, one every 250 ms, so 199 of them end at 49.75 s and the command
    // must still be held.
    clock.advance(ApplicationLauncher::pollInterval * (ApplicationLauncher::maxPolls - 1));
    settle();
    EXPECT_TRUE(delivered.isEmpty()) << "not before 50 s";
    clock.advance(ApplicationLauncher::pollInterval);
    settle();
    EXPECT_EQ(delivered, QStringList{u"prefs"_s}) << "at 50 s";
    // A launch that comes after the wait has run out must not deliver the same command a second
    // time, and the extra minute would show a timer left running.
    services.launch(u"Tovana 2"_s);
    clock.advance(60s);
    settle();
    EXPECT_EQ(delivered, QStringList{u"prefs"_s}) << "once";
}

TEST_F(ApplicationLauncherTest, OverlappingRequestsStartOneCopyAndAreEachDeliveredOnceInOrder)
{
    request(u"first"_s);
    clock.advance(3s);
    request(u"second"_s);
    // The second request comes 3 s into the wait of the first and joins it. Starting again here
    // would open a second copy of the application.
    EXPECT_EQ(services.opened.size(), 1);
    services.launch(u"Tovana 2"_s);
    // The main application's own distributed notice follows its workspace notice.
    ASSERT_TRUE(centre->post(WorkspaceDidLaunchApplicationNotification).ok());
    tovana::test::NotificationRecorder notice(*centre, WorkspaceDidLaunchApplicationNotification);
    ASSERT_TRUE(centre->post(WorkspaceDidLaunchApplicationNotification).ok());
    // Seeing this post arrive shows that distributed notices have been passed on, so the check
    // below would catch a second delivery caused by them.
    ASSERT_TRUE(notice.waitForCount(1));
    settle();
    // A minute is longer than either wait, so a poll left over from one of the requests would have
    // fired by now.
    clock.advance(60s);
    settle();
    EXPECT_EQ(delivered, (QStringList{u"first"_s, u"second"_s}));
}

TEST_F(ApplicationLauncherTest, ALaterRequestDoesNotRestartTheWaitOfAnEarlierOne)
{
    request(u"first"_s);
    // The first wait ends at 50 s and the second at 40 + 50 = 90 s. If the second request
    // restarted a shared wait, nothing would be delivered at 50 s.
    clock.advance(40s);
    request(u"second"_s);
    clock.advance(10s);
    settle();
    EXPECT_EQ(delivered, QStringList{u"first"_s}) << "the first waits 50 s from its own start";
    clock.advance(40s);
    settle();
    EXPECT_EQ(delivered, (QStringList{u"first"_s, u"second"_s}));
}

TEST_F(ApplicationLauncherTest, ARequestThatFindsTheApplicationRunningWaitsForTheEarlierOnes)
{
    request(u"first"_s);
    // Started from elsewhere; its notice is still on the way.
    services.addRunning(u"Tovana 2"_s);
    // The application already runs, so this command could go out at once, but it would then
    // overtake the first. It is queued behind it, and one notice releases both.
    request(u"second"_s);
    EXPECT_TRUE(delivered.isEmpty());
    services.notices.post(Workspace::didLaunchApplicationNotification(), {},
                          QVariantMap{{Workspace::applicationNameKey(), u"Tovana 2"_s}});
    settle();
    EXPECT_EQ(delivered, (QStringList{u"first"_s, u"second"_s}));
}

TEST_F(ApplicationLauncherTest, AcceptsOnlyTheLaunchNoticesOfItsOwnApplication)
{
    // A notice that names an application counts only for that application. One without a name is
    // accepted for the main application if it is running by then, but not for the alarm windows,
    // even while they run.
    const struct {
        const char* name;
        ApplicationLauncher::Target target;
        QStringList runningAtTheNotice;
        std::optional<QString> noticeNames; // none: a notice without dictionary
        bool accepted;
    } cases[] = {
        {"another application, the main one not running", mainApplication(), {u"Some Editor"_s}, u"Some Editor"_s,
         false},
        {"a nameless notice while the main application runs", mainApplication(), {u"Tovana 2"_s}, std::nullopt, true},
        {"a nameless notice, nothing running", mainApplication(), {}, std::nullopt, false},
        {"the main application's notice for the alarm window", alarmWindows(), {u"Tovana 2"_s, u"Tovana 2 Warnings"_s},
         u"Tovana 2"_s, false},
        {"a nameless notice for the alarm window", alarmWindows(), {u"Tovana 2 Warnings"_s}, std::nullopt, false},
        {"the alarm window's own notice", alarmWindows(), {u"Tovana 2 Warnings"_s}, u"Tovana 2 Warnings"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own clock, workspace and launcher, so a request still waiting in one
        // row cannot be released by the notice of the next.
        tovana::VirtualClock rowClock;
        FakeWorkspaceServices rowServices;
        ApplicationLauncher rowLauncher(rowClock, *centre, rowServices);
        bool done = false;
        rowLauncher.request(c.target, u"command"_s, [&] { done = true; });
        settle();
        // The applications are added only after the request. Added earlier, they would make it
        // deliver at once, and the notice would decide nothing.
        for (const QString& name : c.runningAtTheNotice)
            rowServices.addRunning(name);
        rowServices.notices.post(Workspace::didLaunchApplicationNotification(), {},
                                 c.noticeNames ? QVariant(QVariantMap{{Workspace::applicationNameKey(), *c.noticeNames}})
                                               : QVariant());
        settle();
        EXPECT_EQ(done, c.accepted);
        // Turning a notice down only costs time. The full wait still ends in a delivery, so no row
        // loses its command.
        rowClock.advance(50s);
        EXPECT_TRUE(done) << "delivered at the end of the wait anyway";
    }
}

TEST_F(ApplicationLauncherTest, ARequestThatCannotStartTheApplicationSaysSoThenWaitsItsTimeAndIsHandedOverAnyway)
{
    // Without a path nothing can be started, and the log has to give the reason stored with the
    // target instead.
    ApplicationLauncher::Target unplaced = mainApplication();
    unplaced.bundlePath.reset();
    unplaced.whyNoBundle = u"no bundle here"_s;
    // The starts column counts attempts and not successes: a refused start was still tried once,
    // while a target without a bundle never reaches the workspace.
    const struct {
        const char* name;
        ApplicationLauncher::Target target;
        std::optional<QString> refusal;
        QString line;
        int starts;
    } cases[] = {
        {"no bundle to start", unplaced, std::nullopt, u"Not launching Tovana 2 for \"doomed\": no bundle here"_s, 0},
        {"the start refused", mainApplication(), u"not executable"_s,
         u"Not launching Tovana 2 for \"doomed\": not executable"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tovana::VirtualClock rowClock;
        FakeWorkspaceServices rowServices;
        rowServices.refusal = c.refusal;
        ApplicationLauncher rowLauncher(rowClock, *centre, rowServices);
        QStringList rowDelivered;
        tovana::test::LogCapture log;
        rowLauncher.request(c.target, u"doomed"_s, [&] { rowDelivered << u"doomed"_s; });
        settle();
        EXPECT_TRUE(log.contains(c.line)) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(rowServices.opened.size(), c.starts);
        // The command is still held, but a failed start must not count as one under way, or later
        // requests would wait for it instead of trying again.
        EXPECT_FALSE(rowLauncher.isWaitingFor(u"Tovana 2"_s)) << "it started nothing to wait for";
        EXPECT_TRUE(rowDelivered.isEmpty()) << "not dropped at once";
        // A later request still tries to start the application, and is
        // handed over after the earlier one.
        rowServices.refusal.reset();
        rowLauncher.request(mainApplication(), u"next"_s, [&] { rowDelivered << u"next"_s; });
        settle();
        // One more attempt than before shows that the held command did not keep the later request
        // from starting the application.
        EXPECT_EQ(rowServices.opened.size(), c.starts + 1);
        // The clock did not move between the two requests, so both waits run out together at 50 s
        // and only the queue order decides which goes first.
        rowClock.advance(ApplicationLauncher::pollInterval * ApplicationLauncher::maxPolls);
        settle();
        EXPECT_EQ(rowDelivered, (QStringList{u"doomed"_s, u"next"_s})) << "both at the end of the wait";
    }
}

// The extra's commands, each posted on the distributed centre to a main
// application that runs, in the order they were chosen.
class TovanaMenuCommandTest : public ::testing::Test {
protected:
    // Nothing is opened on its own two seconds after loading.
    void suiteWelcomed() { tovana::SettingsDomain::named(appTovanaPrefs).setValue(u"WelcomeDisplayed"_s, true); }

    tovana::test::LogCapture quiet;
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock;
    std::unique_ptr<DistributedNotificationCenter> centre = DistributedNotificationCenter::createInProcess();
    tovana::RecordingDesktopServices desktop;
    ClockServiceFakes fakes{clock};
    // This refers to the workspace inside the fakes, the one the extra is given, so it must stay
    // declared after them.
    FakeWorkspaceServices& services = fakes.workspace;
};

TEST_F(TovanaMenuCommandTest, ForwardsEachCommandToTheMainApplicationInOrder)
{
    const TovanaMenuServices with = fakes.with(clock, *centre, desktop);
    TovanaMenu extra(u"/nowhere/TOVANA 2.APP/Contents/Resources/TovanaMenu.menu"_s, with);
    EXPECT_EQ(extra.getTovanaPath(), u"/nowhere/TOVANA 2.APP"_s);
    // With the main application running, each command below is posted without a launch wait and
    // the clock can stand still.
    services.addRunning(u"Tovana 2"_s);
    tovana::test::NotificationRecorder posted(*centre);

    // Nearly all names are written out as text instead of taken from the constants, so a changed
    // constant fails here. Each chooser captures nothing, which lets it be stored as a plain
    // function pointer.
    const struct {
        void (*choose)(TovanaMenu&);
        const char* name;
    } commands[] = {
        {[](TovanaMenu& m) { m.openTovana(); }, "com.norvane.Tovana2"},
        {[](TovanaMenu& m) { m.OpenTimersChimesPrefs(); }, "TovanaOpen-TimerPrefsNotification"},
        {[](TovanaMenu& m) { m.OpenCalPrefs(); }, "TovanaOpen-CalPrefsNotification"},
        {[](TovanaMenu& m) { m.OpenFloatingClocksPrefs(); }, "TovanaOpen-FloatingClockPrefsNotification"},
        {[](TovanaMenu& m) { m.OpenCalculatorPrefs(); }, "TovanaShowCalculatorPrefsNotification"},
        {[](TovanaMenu& m) { m.OpenCalculator(); }, "TovanaShowCalculatorNotification"},
        {[](TovanaMenu& m) { m.menuSelectedEditProfolio(); }, "TovanaEditStockPortfolioNotification"},
        {[](TovanaMenu& m) { m.menuSelectedEditURL(u"StocksURL"_s); }, "StocksURL"},
        {[](TovanaMenu& m) { m.menuSelectedEditURL(u"MenuURL"_s); }, "MenuURL"},
        {[](TovanaMenu& m) { m.menuSelectedShowStopWatch(); }, "Tovana-Start-StopWatchNotification"},
        {[](TovanaMenu& m) { m.menuSelectedShowCal(TovanaCalCloseNotification); }, "TovanaCalCloseNotification"},
        {[](TovanaMenu& m) { m.QUITTovana(); }, "TovanaQuitAll"},
    };
    QStringList wanted;
    for (const auto& c : commands) {
        c.choose(extra);
        wanted << QString::fromUtf8(c.name);
    }
    // The extra also announces the day when it starts.
    const auto commandsPosted = [&] {
        QStringList names = posted.names();
        names.removeAll(TovanaUpdateCalNotification);
        return names;
    };
    // The posts arrive later, so the test waits until there are enough of them. The exact
    // comparison that follows still catches a surplus or a wrong order.
    ASSERT_TRUE(posted.waitUntil([&] { return commandsPosted().size() >= wanted.size(); }));
    EXPECT_EQ(commandsPosted(), wanted);
    EXPECT_TRUE(services.opened.isEmpty());
}

TEST_F(TovanaMenuCommandTest, TheCalendarItemOpensThenClosesTheCalendar)
{
    const TovanaMenuServices with = fakes.with(clock, *centre, desktop);
    TovanaMenu extra(u"/nowhere/Tovana 2.app/Contents/Resources/TovanaMenu.menu"_s, with);
    services.addRunning(u"Tovana 2"_s);
    tovana::test::NotificationRecorder posted(*centre);
    // The item is found by its tag and not its title, so the test goes through the same action a
    // user would choose.
    QAction* calendar = tovana::itemWithTag(extra.menu(), TovanaMenu::calendarItemTag);
    ASSERT_NE(calendar, nullptr) << "the calendar item is on by default";
    calendar->trigger();
    // Nothing has to answer in between: the second choice closes the calendar even though no
    // application reported it open.
    calendar->trigger();
    const auto calendarCommands = [&] {
        QStringList names = posted.names();
        names.removeAll(TovanaUpdateCalNotification);
        return names;
    };
    ASSERT_TRUE(posted.waitUntil([&] { return calendarCommands().size() >= 2; }));
    EXPECT_EQ(calendarCommands(), (QStringList{TovanaCalOpenCommand, TovanaCalCloseNotification}));
}

TEST_F(TovanaMenuCommandTest, ADueAlarmIsAnnouncedEvenWhenTheAlarmWindowCannotBeStarted)
{
    const TovanaMenuServices with = fakes.with(clock, *centre, desktop);
    TovanaMenu unplaced(u"/usr/lib/tovana/TovanaMenu.menu"_s, with);
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    const QVariantMap record{{u"TimerTitle"_s, u"Tea"_s}};
    unplaced.sendWarnMeAlert(record);
    // Running the queue without advancing the clock is enough here. An alarm is worth announcing
    // only when it is due, so it does not sit through the 50 s that an ordinary command waits.
    settle();
    EXPECT_TRUE(services.opened.isEmpty());
    EXPECT_TRUE(quiet.contains(u"Tovana 2 Warnings cannot be started (the clock extra "
                             u"(/usr/lib/tovana/TovanaMenu.menu) is not inside a \"Tovana 2.app\" bundle); "
                             u"handing over \"Tovana-WarnmeFired\" anyway"_s))
        << quiet.lines().join(u'\n').toStdString();
    ASSERT_TRUE(fired.waitForCount(1));
    // The record travels as the user info and must arrive unchanged, because it is what describes
    // the alarm to the receiver.
    EXPECT_EQ(fired.notifications().first().userInfo.toMap(), record);
}

TEST_F(TovanaMenuCommandTest, ACommandForAMainApplicationThatCannotBeStartedIsPostedAfterTheWait)
{
    // This has to be stored before the extra is created. The test advances the clock far beyond
    // two seconds, and the welcome step would otherwise come due during the wait.
    suiteWelcomed();
    const TovanaMenuServices with = fakes.with(clock, *centre, desktop);
    TovanaMenu unplaced(u"/usr/lib/tovana/TovanaMenu.menu"_s, with);
    tovana::test::NotificationRecorder posted(*centre, TovanaOpenCalPrefsCommand);
    unplaced.OpenCalPrefs();
    settle();
    EXPECT_TRUE(services.opened.isEmpty());
    EXPECT_TRUE(quiet.contains(u"Not launching Tovana 2 for \"TovanaOpen-CalPrefsNotification\": the clock extra "
                             u"(/usr/lib/tovana/TovanaMenu.menu) is not inside a \"Tovana 2.app\" bundle"_s))
        << quiet.lines().join(u'\n').toStdString();
    // At 49.75 s one poll is left, so a count above zero here would mean that the command was let
    // go early.
    clock.advance(ApplicationLauncher::pollInterval * (ApplicationLauncher::maxPolls - 1));
    settle();
    EXPECT_EQ(posted.count(), 0) << "not before 50 s";
    clock.advance(ApplicationLauncher::pollInterval);
    ASSERT_TRUE(posted.waitForCount(1)) << "then posted anyway";
}

} // namespace
