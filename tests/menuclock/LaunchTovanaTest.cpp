/*
 * Runs the clock extra against real programs: it starts the built main application and the alarm
 * window application, sends them commands and alarms, and watches what is announced. The test, the
 * extra and the started programs all meet on one private bus, so nothing reaches the user's
 * session. Recorders are set up on that bus and the event loop is run until the awaited notice
 * arrives or a timeout passes. What a test leaves running is stopped in TearDown().
 */
#include "ClockServiceFakes.h"
#include "TovanaMenu.h"

#include "Environment.h"
#include "LocalOutsideServices.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "AlarmRecord.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "menubar/MenuItemTag.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::DistributedNotificationCenter;
using tovana::RunningApplication;
using tovana::Workspace;
using tovana::test::NotificationRecorder;

namespace {

const QString mainProcessName = u"Tovana 2"_s;
const QString warningsProcessName = u"Tovana 2 Warnings"_s;

// The canonical path has its symbolic links resolved, so that it can be compared with the bundle
// path a running program reports.
QString mainBundlePath()
{
    return QFileInfo(QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE)).canonicalFilePath();
}

// Runs the event loop until done() holds or the timeout has passed.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s)
{
    // qWaitFor() handles events between its checks, which is what lets bus replies and notices
    // arrive at all. It returns as soon as done() holds, so a generous timeout costs time only
    // when a test fails.
    return QTest::qWaitFor(done, int(timeout.count()));
}

// The clock extra shipped inside the built main application, on a bus of the
// test's own that the programs it starts meet on too.
class LaunchTovanaTest : public ::testing::Test {
protected:
    // The order matters: services() dereferences the centre and the launching services, so both
    // must exist before the menu is built. Without a bus the set-up stops at the skip and leaves
    // these pointers null.
    void SetUp() override
    {
        if (!bus.ok())
            GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
        workspace = Workspace::createOnBus(bus.address());
        centre = DistributedNotificationCenter::createOnBus(bus.address());
        launching = tovana::WorkspaceServices::of(*workspace);
        // Nothing is opened on its own at start-up.
        tovana::SettingsDomain::named(appTovanaPrefs).setValue(u"WelcomeDisplayed"_s, true);
        // Has to come before the menu is created, so that the extra never starts out with the
        // outside services in reach.
        tovana::test::keepOutsideServicesLocal();
        extra = std::make_unique<TovanaMenu>(mainBundlePath() + u"/Contents/Resources/TovanaMenu.menu"_s,
                                             services());
    }

    // Runs after a skipped set-up too, hence the check for a workspace. The fixture's members are
    // still alive here, so find() can still ask the bus.
    void TearDown() override
    {
        // Programs left running (by the alarm tests, or by a failed test) are
        // stopped here.
        if (workspace)
            for (const QString& name : {mainProcessName, warningsProcessName})
                if (const std::optional<RunningApplication> left = find(name))
                    ::kill(pid_t(left->processId), SIGTERM);
    }

    // The real clock and the workspace on the test's bus, fakes for the rest.
    TovanaMenuServices services()
    {
        // Filled in by position, so the order has to follow the members of TovanaMenuServices.
        return {clock,        *centre,       desktop,       *launching,  fakes.questions, fakes.sounds,
                fakes.speech, fakes.keyboard, fakes.network, fakes.sleep, fakes.statusBar,
                fakes.http,   fakes.identity, fakes.clipboard, fakes.alerts,
                fakes.clipboardApplication, fakes.machine, fakes.processes, fakes.reachability};
    }

    // Turns the workspace's later answer into a return value by running the event loop for up to 5
    // s. No answer in that time reads the same as a program that is not running.
    std::optional<RunningApplication> find(const QString& processName = mainProcessName)
    {
        // The outer optional says whether an answer has come, the inner one whether the program
        // was found. With a single optional, "not running" would look like "no answer yet" and
        // each such call would wait the full 5 s.
        std::optional<std::optional<RunningApplication>> answer;
        QObject context;
        workspace->findApplication(processName, &context,
                                   [&](const std::optional<RunningApplication>& found) { answer = found; });
        waitUntil([&] { return answer.has_value(); }, 5s);
        return answer.value_or(std::nullopt);
    }

    tovana::test::ScopedXdgHome home;
    // Declared ahead of the workspace and the centre, which connect to it, and so destroyed after
    // them.
    tovana::test::PrivateBus bus{tovana::test::PrivateBus::SessionBus::PointsHere};
    tovana::test::LogCapture quiet;
    tovana::Clock& clock = tovana::SystemClock::system();
    tovana::RecordingDesktopServices desktop;
    ClockServiceFakes fakes{clock};
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DistributedNotificationCenter> centre;
    std::unique_ptr<tovana::WorkspaceServices> launching;
    // Declared last and so destroyed first, while the services it was given still exist.
    std::unique_ptr<TovanaMenu> extra;
};

TEST_F(LaunchTovanaTest, PostsTheCommandAtOnceWhenTheMainApplicationRuns)
{
    ASSERT_TRUE(Workspace::openApplication(mainBundlePath()).ok());
    // Opening a program returns before it has registered on the bus. Without this wait the extra
    // could take it as not running and go the way of a launch.
    ASSERT_TRUE(waitUntil([&] { return find().has_value(); }));
    // The recorder listens before the command is given, so the notification cannot slip past it.
    NotificationRecorder posted(*centre, u"TovanaOpen-CalPrefsNotification"_s);
    ASSERT_TRUE(posted.status().ok());
    extra->OpenCalPrefs();
    // Well inside the 50 s a launch may take.
    EXPECT_TRUE(posted.waitForCount(1, 10s));
}

// A command posted before the program listens would be lost, so the extra must hold it back until
// the launch notice. A recorder without a name takes down everything in order of arrival, and so
// lets the two positions be compared.
TEST_F(LaunchTovanaTest, StartsTheMainApplicationAndPostsTheCommandRightAfterItsLaunchNotice)
{
    ASSERT_FALSE(find().has_value());
    NotificationRecorder everything(*centre);
    ASSERT_TRUE(everything.status().ok());
    extra->openTovana();
    ASSERT_TRUE(everything.waitUntil([&] { return everything.names().contains(u"com.norvane.Tovana2"_s); }, 20s));
    const QStringList names = everything.names();
    const qsizetype notice = names.indexOf(WorkspaceDidLaunchApplicationNotification);
    // indexOf() gives -1 for a missing name, which would pass the comparison below as "earlier";
    // this rules that out.
    ASSERT_GE(notice, 0) << names.join(u", "_s).toStdString();
    EXPECT_LT(notice, names.indexOf(u"com.norvane.Tovana2"_s));
    const std::optional<RunningApplication> running = find();
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->bundlePath, mainBundlePath());
}

// The command is not dropped because nobody is there to quit: the program is first launched for
// it. The test therefore waits for the launch notice and then for the name to vanish from the
// registry.
TEST_F(LaunchTovanaTest, QuitTovanaStartsAMainApplicationThatWasNotRunningAndItQuits)
{
    ASSERT_FALSE(find().has_value());
    extra->QUITTovana();
    std::optional<RunningApplication> seen;
    // It announces itself, takes the command and leaves the registry.
    NotificationRecorder notices(workspace->notificationCenter(), Workspace::didLaunchApplicationNotification());
    ASSERT_TRUE(notices.waitForCount(1, 20s));
    EXPECT_EQ(notices.notifications().front().userInfo.toMap().value(Workspace::applicationNameKey()).toString(),
              mainProcessName);
    EXPECT_TRUE(waitUntil([&] { return !find().has_value(); }, 20s));
}

// The road of one alarm: chosen in "Warn me in", due a second later, handed
// to the alarm window application, which is started first when it does not
// run, and announced with its record intact.
TEST_F(LaunchTovanaTest, AnAlarmFromWarnMeInReachesTheAlarmWindowApplication)
{
    // A user's list with a duration short enough for a test.
    const QString lists = tovana::Paths::userApplicationSupport();
    QDir().mkpath(lists);
    ASSERT_TRUE(tovana::PropertyList::writeFile(lists + u"/WarnMeTimes.plist"_s, QVariantList{u"1"_s}));
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    suite.setValue(u"TimerTitle"_s, u"Tea is ready"_s);
    suite.setValue(u"TimerShowDialog"_s, true);
    ASSERT_TRUE(suite.synchronise().ok());
    // The menu from SetUp() was created before the list and the settings above were written, so it
    // is replaced by one that starts with them in place.
    extra = std::make_unique<TovanaMenu>(mainBundlePath() + u"/Contents/Resources/TovanaMenu.menu"_s,
                                         services());

    // The order is part of the test: the first pass starts the alarm window application and leaves
    // it running, which is the state the second pass needs.
    for (const bool alreadyRunning : {false, true}) {
        SCOPED_TRACE(alreadyRunning ? "the alarm window application runs" : "it has to be started");
        EXPECT_EQ(find(warningsProcessName).has_value(), alreadyRunning);
        NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
        ASSERT_TRUE(fired.status().ok());
        QAction* oneSecond = nullptr;
        // The duration "1" from the list shows up as the item with tag 1.
        for (QAction* item : extra->warnMenu()->actions())
            if (tovana::menuTag(item) == 1)
                oneSecond = item;
        ASSERT_NE(oneSecond, nullptr);
        oneSecond->trigger();
        // Copied before the event loop runs again, since the alarm leaves the pending list once it
        // has fired and there would be nothing left to compare with.
        const QList<AlarmRecord> pending = extra->pendingAlarms();
        ASSERT_EQ(pending.size(), 1);

        ASSERT_TRUE(fired.waitForCount(1, 30s));
        const QVariantMap handedOver = fired.notifications().first().userInfo.toMap();
        // A QVariantMap gives its keys sorted, so this finds any key lost or added on the way,
        // whatever the order of sending.
        EXPECT_EQ(handedOver.keys(), pending.first().keys());
        EXPECT_EQ(alarmText(handedOver, AlarmKey::TimerTitle), u"Tea is ready"_s);
        // Dates travel in property lists to the second.
        EXPECT_EQ(alarmFireDate(handedOver).toSecsSinceEpoch(), alarmFireDate(pending.first()).toSecsSinceEpoch());
        EXPECT_EQ(alarmRepeatType(handedOver), 7);
        EXPECT_TRUE(find(warningsProcessName).has_value()) << "it was started and runs on";
        // The fired alarm must be gone, or the next pass would count two pending alarms instead of
        // one.
        EXPECT_TRUE(extra->pendingAlarms().isEmpty());
    }
}

} // namespace
