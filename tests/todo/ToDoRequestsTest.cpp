#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "ToDoRequests.h"
#include "ToDoExtraFakes.h"

#include "TovanaNotifications.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "dialogs/RecordingFilePanel.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Handling one event may queue another, so a single pass could stop too early. The fixed number of
// rounds keeps a test from hanging when events go on for ever.
void settle()
{
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}

class ToDoRequestsTest : public ::testing::Test {
protected:
    // Replaces the object of an earlier call, so a reference from that call is no longer valid.
    ToDoRequests& requestsFrom(const QString& extraPath)
    {
        requests = std::make_unique<ToDoRequests>(services, extraPath);
        return *requests;
    }
    // A main application bundle in the test's folder, with or without the
    // to-do help page; the extra's path inside it.
    QString mainApplication(bool withHelp)
    {
        // The path is the same on each call. Calling with false after true would still find the
        // page, so a test has to ask for the bundle without help first.
        const QString path = dir.path() + u"/Tovana 2.app"_s;
        EXPECT_TRUE(QDir().mkpath(path + u"/Contents/Resources/Tovana Help"_s));
        EXPECT_TRUE(tovana::PropertyList::writeFile(path + u"/Contents/Info.plist"_s,
                                                    QVariantMap{{u"CFBundleIdentifier"_s, u"com.norvane.Tovana2"_s}})
                        .ok());
        if (withHelp) {
            // Opening for writing creates the page; it can stay empty because the desktop service
            // only records the request.
            QFile page(path + u"/Contents/Resources/Tovana Help/TovanaTodoIndex.html"_s);
            EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        }
        return path + u"/Contents/Resources/VeskMenuExtra.menu"_s;
    }

    // The store needs dir and clock, services refers to the fakes above it, and the recorder
    // listens on the centre. The object under test comes last and is destroyed first.
    QTemporaryDir dir;
    tovana::VirtualClock clock;
    tovana::SettingsStore store{dir.path() + u"/Preferences"_s, clock};
    tovana::RecordingAlertPanel alerts;
    tovana::RecordingFilePanel panels;
    tovana::FakeKeyboardState keyboard;
    std::unique_ptr<tovana::DistributedNotificationCenter> centre = tovana::DistributedNotificationCenter::createInProcess();
    tovana::FakeWorkspaceServices workspace;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound{clock};
    ToDoExtraFakes extra;
    ToDoServices services{clock, store.domain(u"host"_s), alerts, panels, keyboard, *centre, workspace, desktop, sound,
                          store.domain(u"com.norvane.Tovana2"_s), extra.clipboard, extra.print,
                          extra.addressBook, extra.defaultApplications};
    tovana::test::NotificationRecorder posted{*centre, TovanaShowCalculatorCommand};
    std::unique_ptr<ToDoRequests> requests;
};

TEST_F(ToDoRequestsTest, TheCalculatorRequestStartsTheMainApplicationAndIsPostedAfterItsLaunchNotice)
{
    // The suffix is in capitals to show that the bundle is found whatever the case, and that its
    // path is passed on as written.
    ToDoRequests& r = requestsFrom(u"/opt/tovana 2.APP/Contents/Resources/VeskMenuExtra.menu"_s);
    r.TovanaCalculator();
    settle();
    EXPECT_EQ(workspace.opened, QStringList{u"/opt/tovana 2.APP"_s});
    // Opening the application is not enough: the command waits for the launch notice, or it would
    // be posted before anyone listens.
    EXPECT_EQ(posted.count(), 0);
    workspace.launch(u"Tovana 2"_s);
    settle();
    ASSERT_TRUE(posted.waitForCount(1));
}

TEST_F(ToDoRequestsTest, TheCalculatorRequestBringsARunningMainApplicationForwardAndPostsAtOnce)
{
    // An application that already runs is activated instead of opened, and there is no launch
    // notice to wait for.
    workspace.addRunning(u"Tovana 2"_s);
    requestsFrom(u"/opt/Tovana 2.app/Contents/Resources/VeskMenuExtra.menu"_s).TovanaCalculator();
    settle();
    ASSERT_TRUE(posted.waitForCount(1));
    EXPECT_EQ(workspace.activated, QStringList{u"Tovana 2 (front)"_s});
    EXPECT_TRUE(workspace.opened.isEmpty());
}

TEST_F(ToDoRequestsTest, WithoutTheMainApplicationTheRequestIsPostedAfterFiftySeconds)
{
    tovana::test::LogCapture log;
    requestsFrom(u"/usr/lib/tovana/VeskMenuExtra.menu"_s).TovanaCalculator();
    settle();
    EXPECT_TRUE(workspace.opened.isEmpty());
    // Stops one poll before the limit, where nothing may be posted yet; the single interval below
    // crosses it.
    clock.advance(ApplicationLauncher::pollInterval * (ApplicationLauncher::maxPolls - 1));
    settle();
    EXPECT_EQ(posted.count(), 0);
    clock.advance(ApplicationLauncher::pollInterval);
    settle();
    EXPECT_TRUE(posted.waitForCount(1));
    EXPECT_TRUE(log.containsPart(u"is not inside a \"Tovana 2.app\" bundle"_s));
}

TEST_F(ToDoRequestsTest, HelpOpensTheToDoPageOfTheMainApplicationOrLogsAndBeeps)
{
    tovana::test::LogCapture log;
    requestsFrom(u"/usr/lib/tovana/VeskMenuExtra.menu"_s).TovanaHelp();
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_TRUE(log.containsPart(u"Help missing: "_s));

    // Here the bundle exists but the page does not, which must beep just as a missing bundle does
    // and open nothing.
    requestsFrom(mainApplication(false)).TovanaHelp();
    EXPECT_EQ(sound.beeps().size(), 2);
    EXPECT_TRUE(desktop.requests().isEmpty());

    requestsFrom(mainApplication(true)).TovanaHelp();
    // The count is still two, so the successful request did not beep.
    EXPECT_EQ(sound.beeps().size(), 2);
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_TRUE(desktop.requests()[0].path.endsWith(u"/Tovana 2.app/Contents/Resources/Tovana Help/TovanaTodoIndex.html"_s));
}

} // namespace
