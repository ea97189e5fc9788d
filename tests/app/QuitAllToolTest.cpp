/*
 * Runs the built quit-all tool as a child process and judges it from outside: by its exit code,
 * its error output, the extras left in the menu bar and the quit-all notices that a recorder
 * hears. The recorder has to be listening before the tool starts, since a notice sent earlier is
 * lost to it.
 */
#include "SuiteProcesses.h"

#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include <QTest>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;
using tovana::test::NotificationRecorder;

namespace {

QString tool() { return SuiteProcesses::executableOf(QStringLiteral(TOVANA_ALERT_TOOL_BUNDLE)); }

using QuitAllTool = SuiteProcesses;

TEST_F(QuitAllTool, EmptiesTheBarAndIsHeardExactlyOnceEveryRun)
{
    startServer();
    const QStringList extras = {
        makeProbeBundle(u"VeskMenuExtra"_s, u"com.norvane.TovanaCAL"_s),
        makeProbeBundle(u"PordMenu"_s, u"com.norvane.TovanaVob2"_s),
        builtApplication() + u"/Contents/Resources/TovanaMenu.menu"_s,
    };
    NotificationRecorder heard(*notifications, TovanaQuitAllNotification);
    ASSERT_TRUE(heard.status());
    constexpr int runs = 20;
    // The recorder is kept across the runs, so after run 7 it must have heard seven notices; a
    // single lost one stops the test there.
    for (int run = 1; run <= runs; ++run) {
        SCOPED_TRACE(run);
        for (const QString& extra : extras)
            ASSERT_EQ(add(extra), tovana::MenuBarStatus::Ok) << extra.toStdString();
        ASSERT_EQ(loadedExtras().size(), 3);

        ChildProcess quitAll(tool());
        ASSERT_TRUE(quitAll.waitForExit(std::chrono::seconds(20))) << quitAll.errors().toStdString();
        EXPECT_EQ(quitAll.exitCode(), 0) << quitAll.errors().toStdString();
        EXPECT_TRUE(loadedExtras().isEmpty());
        ASSERT_TRUE(heard.waitForCount(run)) << quitAll.errors().toStdString();
    }
    // waitForCount returns as soon as the number is reached. The pause lets a surplus notice
    // arrive before the exact count is checked.
    QTest::qWait(300);
    EXPECT_EQ(heard.count(), runs);
    for (const tovana::Notification& notice : heard.notifications()) {
        EXPECT_TRUE(notice.object.isNone());
        EXPECT_FALSE(notice.userInfo.isValid());
    }
}

TEST_F(QuitAllTool, WithNothingRunningItStillTellsTheSuite)
{
    NotificationRecorder heard(*notifications, TovanaQuitAllNotification);
    ChildProcess quitAll(tool());
    ASSERT_TRUE(quitAll.waitForExit(std::chrono::seconds(20))) << quitAll.errors().toStdString();
    EXPECT_EQ(quitAll.exitCode(), 0) << quitAll.errors().toStdString();
    ASSERT_TRUE(heard.waitForCount(1));
    QTest::qWait(200);
    EXPECT_EQ(heard.count(), 1);
}

TEST_F(QuitAllTool, ANoticeThatCannotBeSentIsAFailure)
{
    QProcessEnvironment noBus;
    // Only the child is given this address, where nothing listens, so its notice cannot go out.
    noBus.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=%1/no-bus-here"_s.arg(scratch.path()));
    ChildProcess quitAll(tool(), {}, noBus);
    ASSERT_TRUE(quitAll.waitForExit(std::chrono::seconds(20)));
    EXPECT_NE(quitAll.exitCode(), 0);
    EXPECT_TRUE(quitAll.errors().contains(u"Tovana AlertTool: "_s)) << quitAll.errors().toStdString();
}

} // namespace
