// The road of one alarm end to end, on a bus of the test's own: "Warn me in"
// in the clock extra shipped inside the built main application, the minute
// passing on the clock's virtual clock, the hand-over to the real alarm
// window program, and its window coming up with the alarm.

#include "ClockServiceFakes.h"
#include "TovanaMenu.h"

#include "ChildProcess.h"
#include "Environment.h"
#include "LogCapture.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "desktop/RecordingDesktopServices.h"
#include "menubar/MenuItemTag.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::DistributedNotificationCenter;
using tovana::Workspace;
using tovana::test::ChildProcess;

namespace {

// The canonical path has symbolic links resolved. It is empty if the bundle does not exist, and
// the paths built from it then fail to lead into the application.
QString mainBundlePath()
{
    return QFileInfo(QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE)).canonicalFilePath();
}

// Member order matters: the fakes take the clock, so it comes first, and the workspace, centre and
// launching services come after the bus, so they are destroyed before it.
class AlarmWindowOnABus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp and the test body does not run, so the three pointers left
        // null here are not dereferenced.
        if (!bus.ok())
            GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
        workspace = Workspace::createOnBus(bus.address());
        centre = DistributedNotificationCenter::createOnBus(bus.address());
        launching = tovana::WorkspaceServices::of(*workspace);
    }

    tovana::test::ScopedXdgHome home;
    tovana::test::PrivateBus bus{tovana::test::PrivateBus::SessionBus::PointsHere};
    tovana::test::LogCapture quiet;
    tovana::VirtualClock clock{QDateTime::currentDateTimeUtc()};
    tovana::RecordingDesktopServices desktop;
    ClockServiceFakes fakes{clock};
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DistributedNotificationCenter> centre;
    std::unique_ptr<tovana::WorkspaceServices> launching;

    // The virtual clock and the workspace on the test's bus, fakes for the rest.
    TovanaMenuServices services()
    {
        // The values are matched by position, so their order must follow the fields of
        // TovanaMenuServices. Call this only after SetUp, since it dereferences centre and
        // launching.
        return {clock,        *centre,       desktop,       *launching,  fakes.questions, fakes.sounds,
                fakes.speech, fakes.keyboard, fakes.network, fakes.sleep, fakes.statusBar,
                fakes.http,   fakes.identity, fakes.clipboard, fakes.alerts,
                fakes.clipboardApplication, fakes.machine, fakes.processes, fakes.reachability};
    }
};

TEST_F(AlarmWindowOnABus, AWarnMeInAlarmAMinuteAheadComesUpInTheRealWindow)
{
    const QString lists = tovana::Paths::userApplicationSupport();
    QDir().mkpath(lists);
    // The list must be on disk before the extra is built. Its one entry, 60, is the tag looked for
    // in the menu later and the number of seconds until the alarm.
    ASSERT_TRUE(tovana::PropertyList::writeFile(lists + u"/WarnMeTimes.plist"_s, QVariantList{u"60"_s}).ok());
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    suite.setValue(u"WelcomeDisplayed"_s, true);
    suite.setValue(u"TimerTitle"_s, u"Tea is ready"_s);
    suite.setValue(u"TimerMessages"_s, u"<b>Steep</b> it 4 min"_s);
    suite.setValue(u"TimerShowDialog"_s, true);
    suite.setValue(u"CustomSoundPath"_s, u""_s);
    // The alarm window is a separate process and cannot see values held in this one's memory, so
    // they are stored before it starts.
    ASSERT_TRUE(suite.synchronise().ok());

    // The alarm window program runs already, from its place in the main
    // application, with this test's home and bus.
    const QString warnings = mainBundlePath() + u"/Contents/Resources/TovanaWarnings.app"_s;
    tovana::test::ScopedEnvironment offscreen;
    // Set before the child is started, so that it inherits the setting and its window needs no
    // display.
    offscreen.set("QT_QPA_PLATFORM", "offscreen");
    tovana::NotificationCenter& notices = workspace->notificationCenter();
    bool announced = false;
    QObject context;
    // Registered before the program starts, otherwise a quick launch could be announced unheard.
    // The flag only ever turns true, so a later launch of another application does not undo it.
    notices.addObserver(&context, Workspace::didLaunchApplicationNotification(), [&](const tovana::Notification& n) {
        announced = announced || n.userInfo.toMap().value(Workspace::applicationNameKey()) == u"Tovana 2 Warnings"_s;
    });
    ChildProcess window(tovana::Bundle::atPath(warnings).valueOr(tovana::Bundle()).executablePath());
    ASSERT_TRUE(window.started()) << window.startError().toStdString();
    // qWaitFor keeps the event loop running, which lets the notification arrive. The limit is 20
    // seconds of real time, as a real process is starting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced; }, 20000)) << window.errors().toStdString();

    TovanaMenu extra(mainBundlePath() + u"/Contents/Resources/TovanaMenu.menu"_s,
                     services());
    // Stays null if no item carries the tag, and the assertion then stops the test before the
    // trigger.
    QAction* aMinute = nullptr;
    for (QAction* item : extra.warnMenu()->actions())
        if (tovana::menuTag(item) == 60)
            aMinute = item;
    ASSERT_NE(aMinute, nullptr);
    aMinute->trigger();
    ASSERT_EQ(extra.pendingAlarms().size(), 1);

    // 59 + 1 makes the 60 seconds exactly, which pins the alarm to its due moment: still pending
    // one second early, gone on time. No real time is spent waiting.
    clock.advance(59s);
    EXPECT_EQ(extra.pendingAlarms().size(), 1) << "not due yet";
    clock.advance(1s);
    EXPECT_TRUE(extra.pendingAlarms().isEmpty());
    // From here the alarm is in another process that the virtual clock does not drive, so this
    // waits in real time for a line in its error output.
    EXPECT_TRUE(window.waitForErrors(u"alarm window shows \"Tea is ready\""_s, 20s)) << window.errors().toStdString();
    EXPECT_TRUE(window.errors().contains(u"received an alarm \"Tea is ready\""_s));
}

} // namespace
