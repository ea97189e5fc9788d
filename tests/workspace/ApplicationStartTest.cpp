/*
 * Starts the built applications as real child processes on a session bus of the test's own and
 * checks how they announce themselves, answer commands, quit and give way to a copy that already
 * runs. Each parameterized test takes one SuiteApplication row; the fixture supplies the bus, a
 * Workspace that hears launches and answers lookups, and a notification center that carries
 * commands. Recorders must listen before a child starts, and commands go out after its launch
 * notice. A separate test reads the bundles on disk without starting them.
 */
#include "ChildProcess.h"
#include "Environment.h"
#include "NotificationRecorder.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

using tovana::Bundle;
using tovana::DistributedNotificationCenter;
using tovana::RunningApplication;
using tovana::Workspace;
using tovana::test::ChildProcess;
using tovana::test::NotificationRecorder;

namespace {

// canonicalFilePath() resolves symbolic links, so the result can be compared with the path a
// running program reports. It is empty if nothing exists there.
QString mainBundlePath()
{
    return QFileInfo(QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE)).canonicalFilePath();
}

// The bundle the clock extra launches the alarm window application from.
QString warningsBundlePath()
{
    return mainBundlePath() + u"/Contents/Resources/TovanaWarnings.app"_s;
}

// A bundle that cannot be read falls back to a default Bundle; the launch test asserts that the
// path is not empty before it starts anything.
QString executableOf(const QString& bundlePath)
{
    return Bundle::atPath(bundlePath).valueOr(Bundle()).executablePath();
}

// One row of the parameterized tests: an application and the behaviour expected of it.
struct SuiteApplication {
    const char* label;
    QString bundlePath;
    QString processName;
    // Whether it also posts the distributed launch notice, without object.
    bool postsDistributedNotice;
    // A command it answers, and what it logs on its arrival.
    QString command;
    // Left empty, the command is posted without user info rather than with an empty map.
    QVariantMap commandInfo;
    QString logged;
    // Whether "TovanaQuitAll" ends it. The alarm window application stays:
    // an alarm on the screen goes only when the user closes its window.
    bool quitsOnQuitAll;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
// instead of the object's raw bytes.
void PrintTo(const SuiteApplication& app, std::ostream* os)
{
    *os << app.label;
}

// Each test gets a fixture with a bus of its own. Members are destroyed in reverse order, so the
// notification center and the workspace go before the bus they were created on.
class SuiteApplicationTest : public ::testing::TestWithParam<SuiteApplication> {
protected:
    void SetUp() override
    {
        // GTEST_SKIP() in SetUp() keeps the test body from running, so the bodies may use both
        // pointers without checking them.
        if (!bus.ok())
            GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
        workspace = Workspace::createOnBus(bus.address());
        notifications = DistributedNotificationCenter::createOnBus(bus.address());
    }

    std::optional<RunningApplication> find(const QString& processName)
    {
        // The outer optional tells whether an answer came, the inner one whether the application
        // was found. A timeout fails the test and returns nullopt, which the caller sees as not
        // found.
        std::optional<std::optional<RunningApplication>> answer;
        QObject context;
        workspace->findApplication(processName, &context,
                                   [&](const std::optional<RunningApplication>& app) { answer = app; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        return answer.value_or(std::nullopt);
    }

    tovana::test::ScopedXdgHome home;
    tovana::test::PrivateBus bus{tovana::test::PrivateBus::SessionBus::PointsHere};
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DistributedNotificationCenter> notifications;
};

TEST_P(SuiteApplicationTest, AnnouncesItselfAndAnswersQuitAll)
{
    const SuiteApplication& row = GetParam();
    NotificationRecorder launchNotices(workspace->notificationCenter(), Workspace::didLaunchApplicationNotification());
    NotificationRecorder distributedNotices(*notifications, Workspace::didLaunchApplicationNotification());
    // A failed subscription would otherwise look like an application that posts nothing.
    ASSERT_TRUE(distributedNotices.status());

    const QString program = executableOf(row.bundlePath);
    ASSERT_FALSE(program.isEmpty()) << "no program in " << row.bundlePath.toStdString();
    ChildProcess app(program);
    ASSERT_TRUE(app.started()) << app.startError().toStdString();

    ASSERT_TRUE(launchNotices.waitForCount(1)) << app.errors().toStdString();
    const QVariantMap info = launchNotices.notifications().constFirst().userInfo.toMap();
    EXPECT_EQ(info.value(Workspace::applicationNameKey()), QVariant(row.processName));
    EXPECT_EQ(info.value(Workspace::applicationPathKey()), QVariant(row.bundlePath));
    if (row.postsDistributedNotice) {
        ASSERT_TRUE(distributedNotices.waitForCount(1));
        const tovana::Notification& notice = distributedNotices.notifications().constFirst();
        EXPECT_TRUE(notice.object.isNone());
        EXPECT_FALSE(notice.userInfo.isValid());
        // Those who hear it look the application up by name, so it must be
        // there by then.
    }
    const std::optional<RunningApplication> found = find(row.processName);
    ASSERT_TRUE(found);
    // The process id shows that the lookup found this very child.
    EXPECT_EQ(found->processId, app.processId());

    ASSERT_TRUE(notifications->post(row.command, std::nullopt,
                                    row.commandInfo.isEmpty() ? std::nullopt : std::optional(row.commandInfo)));
    EXPECT_TRUE(app.waitForErrors(row.logged)) << app.errors().toStdString();

    ASSERT_TRUE(notifications->post(u"TovanaQuitAll"_s));
    if (!row.quitsOnQuitAll) {
        // Still there to take the next command, which comes after the quit.
        ASSERT_TRUE(notifications->post(row.command, std::nullopt,
                                        row.commandInfo.isEmpty() ? std::nullopt : std::optional(row.commandInfo)));
        // errors() accumulates, so the line from the first command is still in it; a second
        // occurrence is what proves that the application took the command posted after the quit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.errors().count(row.logged) >= 2; }, 10000))
            << app.errors().toStdString();
        EXPECT_TRUE(find(row.processName).has_value());
        return;
    }
    ASSERT_TRUE(app.waitForExit()) << app.errors().toStdString();
    // A program ended by a signal reports CrashExit, so this tells a quit from a crash.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

TEST_P(SuiteApplicationTest, ASecondCopyHandsOverToTheFirstAndLeaves)
{
    const SuiteApplication& row = GetParam();
    NotificationRecorder launchNotices(workspace->notificationCenter(), Workspace::didLaunchApplicationNotification());
    ChildProcess first(executableOf(row.bundlePath));
    // The first copy must have announced itself before the second starts; otherwise either of them
    // could win the name.
    ASSERT_TRUE(launchNotices.waitForCount(1)) << first.errors().toStdString();

    ChildProcess second(executableOf(row.bundlePath));
    ASSERT_TRUE(second.waitForExit()) << second.errors().toStdString();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.errors().contains(u"runs already"_s)) << second.errors().toStdString();

    const std::optional<RunningApplication> found = find(row.processName);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processId, first.processId());
    // Still the first copy's notice: the second left without announcing a launch.
    EXPECT_EQ(launchNotices.count(), 1);
}

// The last argument names the instances by their labels, for example
// Deliverables/SuiteApplicationTest.AnnouncesItselfAndAnswersQuitAll/MainApplication. GoogleTest
// needs these suffixes to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Deliverables, SuiteApplicationTest,
    ::testing::Values(
        SuiteApplication{"MainApplication", mainBundlePath(), u"Tovana 2"_s, true,
                         // The editor reads the portfolio as it opens; this home has none yet.
                         u"TovanaEditStockPortfolioNotification"_s, {},
                         u"Loading default stock list"_s, true},
        SuiteApplication{"AlarmWindowApplication", warningsBundlePath(), u"Tovana 2 Warnings"_s, false,
                         u"Tovana-WarnmeFired"_s, {{u"TimerTitle"_s, u"Tea"_s}},
                         u"received an alarm \"Tea\""_s, false}),
    [](const ::testing::TestParamInfo<SuiteApplication>& row) { return std::string(row.param.label); });

TEST(SuiteBundles, TheMainApplicationCarriesTheAlarmWindowAndTheClockExtra)
{
    const tovana::Result<Bundle> main = Bundle::atPath(mainBundlePath());
    ASSERT_TRUE(main) << main.error().toStdString();
    EXPECT_EQ(main->identifier(), u"com.norvane.Tovana2"_s);
    EXPECT_FALSE(main->executablePath().isEmpty());

    struct Shipped {
        const char* name;
        const char* type;
        const char* identifier;
    };
    std::vector<Shipped> shipped = {{"TovanaWarnings", "app", "com.norvane.TovanaWarnings"}};
#ifdef TOVANA_SHIPS_CLOCK_EXTRA
    // Expected only in builds that ship the clock extra; in others its absence is not checked.
    shipped.push_back({"TovanaMenu", "menu", "com.norvane.TovanaMenu2"});
#endif
    for (const Shipped& s : shipped) {
        SCOPED_TRACE(s.name);
        const QString path = main->pathForResource(QString::fromUtf8(s.name), QString::fromUtf8(s.type));
        ASSERT_FALSE(path.isEmpty());
        const tovana::Result<Bundle> bundle = Bundle::atPath(path);
        ASSERT_TRUE(bundle) << bundle.error().toStdString();
        EXPECT_EQ(bundle->identifier(), QString::fromUtf8(s.identifier));
        EXPECT_FALSE(bundle->executablePath().isEmpty());
        // The programs inside find the main application through their own path.
        EXPECT_TRUE(bundle->bundlePath().startsWith(mainBundlePath() + u'/'));
    }
}

} // namespace
