/*
 * Exercises Workspace against real probe programs on a private bus: launch and quit notices,
 * lookup by name, activation, announcing and opening bundles. The usual path is to write a bundle
 * around the probe, start it, wait for its output and then ask the workspace about it. Answers
 * arrive through the event loop, so helpers turn the asynchronous calls into return values, and
 * the blocking calls run on a worker thread while this thread keeps the loop going, except where
 * their refusal of the GUI thread is tested. Recorders are made before the events they are to
 * hear. The bus name test at the end needs no bus.
 */
#include "ChildProcess.h"
#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "notify/NotificationCenter.h"
#include "plist/PropertyList.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <signal.h>

using namespace Qt::StringLiterals;

using tovana::Bundle;
using tovana::RunningApplication;
using tovana::Status;
using tovana::Workspace;
using tovana::test::ChildProcess;
using tovana::test::NotificationRecorder;

namespace {

// Runs work on a thread of its own while this thread's event loop goes on,
// as the clock extra's launch threads do.
template <typename Work>
auto onWorkerThread(Work work) -> decltype(work())
{
    // An optional can be filled in later even if the result type has no default constructor.
    std::optional<decltype(work())> result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The result is stored before done is set, so a thread that sees done also sees the
        // result.
        result = work();
        done = true;
    });
    // join() below waits for whatever is left.
    (void)QTest::qWaitFor([&] { return done.load(); }, 30000);
    worker.join();
    return std::move(*result);
}

// A program started behind the test's back (detached) ends with the test.
class StopsWithTheTest {
public:
    explicit StopsWithTheTest(qint64 pid) : m_pid(pid) {}
    ~StopsWithTheTest()
    {
        // kill() takes 0 as the caller's process group and -1 as every process it may signal, so
        // such ids must not reach it.
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGTERM);
    }
    StopsWithTheTest(const StopsWithTheTest&) = delete;
    StopsWithTheTest& operator=(const StopsWithTheTest&) = delete;

private:
    qint64 m_pid;
};

QVariantMap userInfoOf(const tovana::Notification& notification)
{
    return notification.userInfo.toMap();
}

// Announces bundle as processName and waits for the answer, which never
// comes from inside the call.
Status announce(Workspace& workspace, const Bundle& bundle, const QString& processName)
{
    // Stays empty until the callback runs, which lets the check below tell a later answer from one
    // given inside the call.
    std::optional<Status> answer;
    QObject context;
    workspace.announceLaunched(bundle, processName, &context, [&](const Status& status) { answer = status; });
    EXPECT_FALSE(answer.has_value()) << "answered from inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000)) << "no answer";
    // After a timeout the caller still gets a Status, a failure, instead of an empty optional.
    return answer.value_or(Status::failure(u"no answer"_s));
}

// Members are destroyed in reverse order, and the order matters: the probes are killed first, then
// the workspace goes, then the folder with their bundles, and only then the bus they were talking
// on.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, so the bodies can use workspace without
        // a null check.
        if (!bus.ok())
            GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
        workspace = Workspace::createOnBus(bus.address());
    }

    // A bundle at path whose program is the probe, announcing itself as
    // processName. Returns the bundle's resolved path.
    QString makeProbeBundle(const QString& path, const QString& processName, const QString& identifier,
                            const QString& executable = u"probe"_s)
    {
        EXPECT_TRUE(QDir().mkpath(path + u"/Contents/MacOS"_s));
        EXPECT_TRUE(tovana::PropertyList::writeFile(path + u"/Contents/Info.plist"_s,
                                                    QVariantMap{{u"CFBundleExecutable"_s, executable},
                                                                {u"CFBundleIdentifier"_s, identifier},
                                                                {u"CFBundleName"_s, processName}}));
        const QString program = path + u"/Contents/MacOS/"_s + executable;
        // QFile::copy() does not overwrite, so within one test a path and executable name can be
        // used for one bundle only.
        EXPECT_TRUE(QFile::copy(QStringLiteral(TOVANA_WORKSPACE_PROBE), program));
        // Gives the copy the owner's execute bit whatever permissions the source has;
        // openApplication() refuses a program without it.
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Programs are found under their resolved path, so a temporary folder reached through a
        // symbolic link would not compare equal otherwise.
        return QFileInfo(path).canonicalFilePath();
    }

    QString probeBundle(const QString& processName, const QString& identifier)
    {
        // "Probe Alpha" lands in "Probe Alpha.app" in the temporary folder, so process names must
        // differ within a test.
        return makeProbeBundle(dir.path() + u'/' + processName + u".app"_s, processName, identifier);
    }

    // AtOnce lets the probe announce as soon as its event loop runs. OnRequest makes it print
    // "ready" and wait for the line "announce", for a test that looks at the time in between.
    enum class Announce { AtOnce, OnRequest };

    // The reference stays valid when more probes are started: the vector may move its unique_ptrs,
    // but not the ChildProcess objects they own. It dangles after children.clear().
    ChildProcess& startProbe(const QString& bundlePath, Announce announce = Announce::AtOnce)
    {
        QProcessEnvironment extra;
        if (announce == Announce::OnRequest)
            extra.insert(u"TOVANA_PROBE_ANNOUNCE"_s, u"on-request"_s);
        const QString program = Bundle::atPath(bundlePath).valueOr(Bundle()).executablePath();
        children.push_back(std::make_unique<ChildProcess>(program, QStringList(), extra));
        EXPECT_TRUE(children.back()->started()) << children.back()->startError().toStdString();
        return *children.back();
    }

    ChildProcess& startAnnouncedProbe(const QString& bundlePath)
    {
        ChildProcess& probe = startProbe(bundlePath);
        // A refused probe prints "announce failed", which does not contain "announced", so it runs
        // into the timeout here instead of passing.
        EXPECT_TRUE(probe.waitForOutput(u"announced"_s)) << probe.output().toStdString();
        return probe;
    }

    // Returns nullopt for a name that is not found and, after a failed check, for an answer that
    // never came.
    std::optional<RunningApplication> find(const QString& processName)
    {
        std::optional<std::optional<RunningApplication>> answer;
        QObject context;
        workspace->findApplication(processName, &context,
                                   [&](const std::optional<RunningApplication>& app) { answer = app; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000)) << "no answer about " << processName.toStdString();
        return answer.value_or(std::nullopt);
    }

    Status activate(const QString& processName, Workspace::Windows windows)
    {
        std::optional<Status> answer;
        QObject context;
        workspace->activateApplication(processName, windows, &context, [&](const Status& s) { answer = s; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        return answer.value_or(Status::failure(u"no answer"_s));
    }

    tovana::test::ScopedXdgHome home;
    tovana::test::PrivateBus bus{tovana::test::PrivateBus::SessionBus::PointsHere};
    QTemporaryDir dir;
    std::unique_ptr<Workspace> workspace;
    std::vector<std::unique_ptr<ChildProcess>> children;
};

TEST_F(WorkspaceTest, FindsAProgramOnlyOnceItHasAnnounced)
{
    const QString bundle = probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s);
    ChildProcess& probe = startProbe(bundle, Announce::OnRequest);
    ASSERT_TRUE(probe.waitForOutput(u"ready"_s));

    // The process is running by now, as "ready" shows; what it lacks is the announcement, so
    // neither lookup may find it.
    EXPECT_FALSE(find(u"Probe Alpha"_s));
    EXPECT_FALSE(onWorkerThread([&] { return workspace->isRunningBlocking(u"Probe Alpha"_s); }));

    // The probe acts on whole lines, so the newline is needed.
    probe.write("announce\n");
    ASSERT_TRUE(probe.waitForOutput(u"announced"_s)) << probe.output().toStdString();
    const std::optional<RunningApplication> found = find(u"Probe Alpha"_s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundlePath, bundle);
    EXPECT_EQ(found->bundleIdentifier, u"com.norvane.tests.Alpha"_s);
    EXPECT_EQ(found->busName, Workspace::busNameFor(u"com.norvane.tests.Alpha"_s));
    EXPECT_EQ(found->processId, probe.processId());
}

TEST_F(WorkspaceTest, TellsProgramsApartByTheirExactProcessName)
{
    const QString alpha = probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s);
    const QString beta = probeBundle(u"Probe Beta"_s, u"com.norvane.tests.Beta"_s);
    startAnnouncedProbe(alpha);
    startAnnouncedProbe(beta);

    // A row without a bundle is a name that must not be found.
    const struct {
        const char* name;
        std::optional<QString> bundle;
    } rows[] = {
        {"Probe Alpha", alpha},
        {"Probe Beta", beta},
        {"probe alpha", std::nullopt}, // case counts
        {"Probe", std::nullopt},       // no prefix matches
        {"Probe Alpha ", std::nullopt},
        {"Probe Gamma", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromUtf8(row.name);
        const std::optional<RunningApplication> asynchronous = find(name);
        const std::optional<RunningApplication> blocking =
            onWorkerThread([&] { return workspace->findApplicationBlocking(name); });
        EXPECT_EQ(asynchronous.has_value(), row.bundle.has_value());
        // Compares whole optionals: both ways of asking must find the same application, or both
        // find none.
        EXPECT_EQ(blocking, asynchronous);
        if (asynchronous && row.bundle) {
            EXPECT_EQ(asynchronous->bundlePath, *row.bundle);
        }
    }
}

TEST_F(WorkspaceTest, BringsTheNamedProgramToTheFront)
{
    ChildProcess& alpha = startAnnouncedProbe(probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s));
    ChildProcess& beta = startAnnouncedProbe(probeBundle(u"Probe Beta"_s, u"com.norvane.tests.Beta"_s));

    EXPECT_TRUE(activate(u"Probe Beta"_s, Workspace::Windows::All));
    EXPECT_TRUE(beta.waitForOutput(u"activated all"_s));

    const Status front = onWorkerThread(
        [&] { return workspace->activateApplicationBlocking(u"Probe Alpha"_s, Workspace::Windows::Front); });
    EXPECT_TRUE(front) << front.error().toStdString();
    EXPECT_TRUE(alpha.waitForOutput(u"activated front"_s));

    // Each program heard its own request only: a misdirected one would have
    // reached it before the request it answered last.
    EXPECT_EQ(alpha.output().count(u"activated"_s), 1) << alpha.output().toStdString();
    EXPECT_EQ(beta.output().count(u"activated"_s), 1) << beta.output().toStdString();

    // No program has this name, so the call has to answer with an error that mentions it.
    const Status missing = activate(u"Probe Gamma"_s, Workspace::Windows::Front);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(u"Probe Gamma"_s)) << missing.error().toStdString();
}

TEST_F(WorkspaceTest, PostsOneLaunchNoticeWithTheProgramsNameAndPath)
{
    NotificationRecorder notices(workspace->notificationCenter(), Workspace::didLaunchApplicationNotification());
    const QString bundle = probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s);
    ChildProcess& probe = startProbe(bundle);

    ASSERT_TRUE(notices.waitForCount(1));
    const tovana::Notification& notice = notices.notifications().constFirst();
    const QVariantMap info = userInfoOf(notice);
    EXPECT_EQ(info.value(Workspace::applicationNameKey()), QVariant(u"Probe Alpha"_s));
    EXPECT_EQ(info.value(Workspace::applicationPathKey()), QVariant(bundle));
    EXPECT_EQ(info.value(Workspace::applicationBundleIdentifierKey()), QVariant(u"com.norvane.tests.Alpha"_s));
    EXPECT_EQ(info.value(Workspace::applicationProcessIdentifierKey()).toLongLong(), probe.processId());
    EXPECT_EQ(notice.object, tovana::NotificationObject(workspace.get()));
    // By the launch notice the name is taken.
    EXPECT_TRUE(find(u"Probe Alpha"_s));

    // A round trip to the probe: whatever it sent before answering has arrived.
    ASSERT_TRUE(activate(u"Probe Alpha"_s, Workspace::Windows::Front));
    EXPECT_EQ(notices.count(), 1);
}

TEST_F(WorkspaceTest, PostsAQuitNoticeForAProgramItHeardOfWhenItLeaves)
{
    NotificationRecorder quits(workspace->notificationCenter(), Workspace::didTerminateApplicationNotification());
    const QString bundle = probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s);
    startAnnouncedProbe(bundle);
    // One workspace heard the launch; another, made later, only finds the
    // program in the registry.
    std::unique_ptr<Workspace> later = Workspace::createOnBus(bus.address());
    NotificationRecorder laterQuits(later->notificationCenter(), Workspace::didTerminateApplicationNotification());
    std::optional<std::optional<RunningApplication>> listed;
    QObject context;
    later->findApplication(u"Probe Alpha"_s, &context, [&](const std::optional<RunningApplication>& app) { listed = app; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.has_value(); }, 10000));
    ASSERT_TRUE(listed->has_value());
    // Shows that the notices counted below come from the end of the probe, not from its launch or
    // the lookup.
    EXPECT_EQ(quits.count(), 0);

    // Destroying the ChildProcess kills the probe outright, so the notice cannot depend on the
    // program signing off itself.
    children.clear(); // the probe dies
    ASSERT_TRUE(quits.waitForCount(1));
    ASSERT_TRUE(laterQuits.waitForCount(1));
    for (const NotificationRecorder* recorder : {&quits, &laterQuits}) {
        const QVariantMap info = userInfoOf(recorder->notifications().constFirst());
        EXPECT_EQ(info.value(Workspace::applicationNameKey()), QVariant(u"Probe Alpha"_s));
        EXPECT_EQ(info.value(Workspace::applicationPathKey()), QVariant(bundle));
    }
}

TEST_F(WorkspaceTest, ASecondCopyCannotAnnounceWhileTheFirstRuns)
{
    NotificationRecorder notices(workspace->notificationCenter(), Workspace::didLaunchApplicationNotification());
    const QString bundle = probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s);
    // Returns once the first copy has announced itself, which settles who holds the name before
    // the second starts.
    ChildProcess& first = startAnnouncedProbe(bundle);
    ChildProcess& second = startProbe(bundle);

    ASSERT_TRUE(second.waitForOutput(u"announce failed"_s)) << second.output().toStdString();
    EXPECT_TRUE(second.output().contains(u"another copy"_s)) << second.output().toStdString();
    // The probe keeps running after a refusal, so two live processes share the name's bundle and
    // the lookup must give the first.
    const std::optional<RunningApplication> found = find(u"Probe Alpha"_s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processId, first.processId());
    // A round trip through the bus, which gives a wrongly sent second notice time to arrive before
    // the count.
    ASSERT_TRUE(activate(u"Probe Alpha"_s, Workspace::Windows::Front));
    EXPECT_EQ(notices.count(), 1);
}

TEST_F(WorkspaceTest, AnswersForItsOwnProgramFromAWorkerThread)
{
    // Here the test process itself plays the application: the bundle is on disk, but its probe is
    // not started.
    const Bundle self = Bundle::atPath(probeBundle(u"Self Probe"_s, u"com.norvane.tests.Self"_s)).valueOr(Bundle());
    std::vector<Workspace::Windows> requests;
    bool onMainThread = true;
    workspace->setActivationHandler([&](Workspace::Windows windows) {
        // Once false it stays false, so a single call on another thread fails the test.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        requests.push_back(windows);
    });
    const Status announced = announce(*workspace, self, u"Self Probe"_s);
    ASSERT_TRUE(announced) << announced.error().toStdString();
    // This process holds the name by now, and announcing it again has to fail even for the holder.
    EXPECT_FALSE(announce(*workspace, self, u"Self Probe"_s));

    const std::optional<RunningApplication> found =
        onWorkerThread([&] { return workspace->findApplicationBlocking(u"Self Probe"_s); });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processId, QCoreApplication::applicationPid());
    EXPECT_EQ(found, workspace->announced());

    // The request comes back to this same process and its handler runs on the main thread, so the
    // event loop must go on while the worker waits.
    const Status activated = onWorkerThread(
        [&] { return workspace->activateApplicationBlocking(u"Self Probe"_s, Workspace::Windows::All); });
    EXPECT_TRUE(activated) << activated.error().toStdString();
    // Allows for a handler that runs after the worker has received its status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.empty(); }, 10000));
    EXPECT_EQ(requests, std::vector<Workspace::Windows>{Workspace::Windows::All});
    EXPECT_TRUE(onMainThread);
}

TEST_F(WorkspaceTest, OpensABundleWithItsArgumentsAsTheyAre)
{
    // This file would appear if a shell expanded the $(...) or backquoted arguments below, since
    // both run touch on it.
    const QString canary = dir.path() + u"/a shell ran"_s;
    // The path holds spaces, a semicolon, an ampersand, a dollar sign and parentheses, and the
    // program's name a space: a command line put together as one string would break on them.
    const QString bundle = makeProbeBundle(dir.path() + u"/Folder with spaces; & $HOME/Probe (copy).app"_s,
                                           u"Probe Opened"_s, u"com.norvane.tests.Opened"_s, u"probe program"_s);
    const QString recorded = dir.path() + u"/arguments.json"_s;
    tovana::test::ScopedEnvironment environment;
    // The call below passes just the bundle and the arguments; the probe finds this variable in
    // the environment it inherits, so it must be set before the start.
    environment.set("TOVANA_PROBE_RECORD", recorded.toUtf8());
    NotificationRecorder notices(workspace->notificationCenter(), Workspace::didLaunchApplicationNotification());

    const QStringList arguments = {
        u"plain"_s,
        u"two words"_s,
        u"$(touch '%1')"_s.arg(canary),
        u"`touch '%1'`"_s.arg(canary),
        u"a;b|c&&d>e<f"_s,
        u"'single' \"double\" \\back"_s,
        u"*"_s,
        QString(),
        u"line\nbreak"_s,
        u"ünïcödé ✓"_s,
    };
    const tovana::Result<qint64> started = Workspace::openApplication(bundle, arguments);
    ASSERT_TRUE(started) << started.error().toStdString();
    const StopsWithTheTest stop(*started);

    // The probe records its arguments before it announces itself.
    ASSERT_TRUE(notices.waitForCount(1));
    EXPECT_EQ(userInfoOf(notices.notifications().constFirst()).value(Workspace::applicationPathKey()),
              QVariant(bundle));
    // The probe writes through QSaveFile, so the file appears under this name only when it is
    // complete.
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList received;
    // A JSON array carries the empty argument and the one with a line break without ambiguity.
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array())
        received << value.toString();
    EXPECT_EQ(received, arguments);
    EXPECT_FALSE(QFile::exists(canary));
}

TEST_F(WorkspaceTest, RefusesToOpenWhatIsNoRunnableBundle)
{
    const QString root = dir.path();
    // Writes a bundle folder with the given Info.plist and no program in it; a case that needs
    // something in the program's place adds it afterwards.
    auto bundleWith = [&](const QString& name, const QVariantMap& info) {
        QDir().mkpath(root + u'/' + name + u"/Contents/MacOS"_s);
        tovana::PropertyList::writeFile(root + u'/' + name + u"/Contents/Info.plist"_s, info);
        return root + u'/' + name;
    };
    auto named = [](const char* executable) {
        return QVariantMap{{u"CFBundleExecutable"_s, QString::fromUtf8(executable)},
                           {u"CFBundleIdentifier"_s, u"com.norvane.tests.Broken"_s}};
    };

    // Opening for writing creates an empty file, which is closed again when the temporary QFile
    // goes at the end of the statement.
    QFile(root + u"/File.app"_s).open(QIODevice::WriteOnly);
    QDir().mkpath(root + u"/Empty.app/Contents"_s);
    const QString notExecutable = bundleWith(u"NotExecutable.app"_s, named("program"));
    // A file created this way gets no execute permission, which is the case wanted here.
    QFile(notExecutable + u"/Contents/MacOS/program"_s).open(QIODevice::WriteOnly);
    const QString folderProgram = bundleWith(u"FolderProgram.app"_s, named("program"));
    // A folder normally carries execute bits of its own, so a check of the permission alone would
    // let it through.
    QDir().mkpath(folderProgram + u"/Contents/MacOS/program"_s);

    // The reason is a part of the expected error text, so a row also fails if its path is refused
    // on other grounds.
    const struct {
        const char* label;
        QString path;
        const char* reason;
    } rows[] = {
        {"nothing there", root + u"/Missing.app"_s, "there is no application"},
        {"a plain file", root + u"/File.app"_s, "not an application bundle"},
        {"a folder without Info.plist", root + u"/Empty.app"_s, "not an application bundle"},
        {"no executable named", bundleWith(u"Unnamed.app"_s, {{u"CFBundleName"_s, u"Unnamed"_s}}),
         "names no executable"},
        {"the executable missing", bundleWith(u"Gone.app"_s, named("gone")), "has no executable"},
        {"a program without execute permission", notExecutable, "is not executable"},
        {"a folder where the program belongs", folderProgram, "is not executable"},
        {"a name leading out of the bundle", bundleWith(u"Escape.app"_s, named("../../../../bin/sh")),
         "not a file name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const tovana::Result<qint64> opened = Workspace::openApplication(row.path);
        ASSERT_FALSE(opened);
        EXPECT_TRUE(opened.error().contains(QString::fromUtf8(row.reason))) << opened.error().toStdString();
    }
}

TEST_F(WorkspaceTest, WithoutABusFindsNothingAndCannotAnnounce)
{
    // Nothing listens at this path in the temporary folder, so no connection can be made.
    const auto nowhere = Workspace::createOnBus(u"unix:path="_s + dir.path() + u"/no-bus-here"_s);
    const Bundle bundle = Bundle::atPath(probeBundle(u"Lonely"_s, u"com.norvane.tests.Lonely"_s)).valueOr(Bundle());

    EXPECT_FALSE(announce(*nowhere, bundle, u"Lonely"_s));
    // The blocking calls go to a worker thread here too: on the GUI thread they would be refused
    // for that reason, and the missing bus would go untested.
    EXPECT_FALSE(onWorkerThread([&] { return nowhere->findApplicationBlocking(u"Lonely"_s); }));
    EXPECT_FALSE(onWorkerThread([&] { return nowhere->activateApplicationBlocking(u"Lonely"_s, Workspace::Windows::Front); }));
    bool answered = false;
    QObject context;
    nowhere->runningApplications(&context, [&](const QList<RunningApplication>& apps) {
        answered = true;
        EXPECT_TRUE(apps.isEmpty());
    });
    // Checked before the event loop runs again, so an answer given inside the call is caught.
    EXPECT_FALSE(answered) << "answers come later, never from inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
}

// Waiting on the GUI thread is a programming error: a debug build stops at
// the assertion (see the platform's GuiThread test); a release build refuses
// at once, with a log line, even with a program running that would answer.
// What the GUI thread asks answers later instead.
TEST_F(WorkspaceTest, TheWaitingCallsRefuseTheGuiThreadAndTheOthersAnswerLater)
{
    startAnnouncedProbe(probeBundle(u"Probe Alpha"_s, u"com.norvane.tests.Alpha"_s));
#ifdef QT_NO_DEBUG
    {
        tovana::test::LogCapture log;
        EXPECT_TRUE(workspace->runningApplicationsBlocking().isEmpty());
        EXPECT_FALSE(workspace->findApplicationBlocking(u"Probe Alpha"_s));
        EXPECT_FALSE(workspace->isRunningBlocking(u"Probe Alpha"_s));
        const Status activated = workspace->activateApplicationBlocking(u"Probe Alpha"_s, Workspace::Windows::Front);
        ASSERT_FALSE(activated);
        EXPECT_TRUE(activated.error().contains(u"GUI thread"_s)) << activated.error().toStdString();
        for (const char* call : {"runningApplicationsBlocking", "findApplicationBlocking", "activateApplicationBlocking"}) {
            SCOPED_TRACE(call);
            EXPECT_TRUE(log.containsPart(u"Refused: Workspace::"_s + QString::fromLatin1(call)))
                << log.lines().join(u'\n').toStdString();
        }
    }
#endif
    EXPECT_TRUE(onWorkerThread([&] { return workspace->isRunningBlocking(u"Probe Alpha"_s); }))
        << "off the GUI thread it waits for the answer";

    QObject context;
    bool listed = false;
    bool activated = false;
    // Both requests are under way together; their flags must still be false when the calls return
    // and become true once the loop runs.
    workspace->runningApplications(&context, [&](const QList<RunningApplication>&) { listed = true; });
    workspace->activateApplication(u"Probe Alpha"_s, Workspace::Windows::Front, &context,
                                   [&](const Status&) { activated = true; });
    EXPECT_FALSE(listed || activated) << "answered from inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed && activated; }, 10000));
}

// busNameFor() puts the prefix before the identifier and replaces characters a bus name cannot
// hold with underscores. In "com.exa mple.ünï-code" the space, the ü and the ï each become "_"
// while the hyphen stays, which gives "com.exa_mple._n_-code".
TEST(WorkspaceBusNames, AreValidBusNamesMadeFromTheBundleIdentifier)
{
    const QString prefix = Workspace::busNamePrefix();
    // An element of a D-Bus name may not start with a digit or be empty, hence "_2go" and the lone
    // "_" between two dots. An empty identifier gives no name, and neither do 300 letters, since a
    // bus name is limited to 255 characters.
    const struct {
        QString identifier;
        QString busName;
    } rows[] = {
        {u"com.norvane.Tovana2"_s, prefix + u"com.norvane.Tovana2"_s},
        {u"com.norvane.TovanaWarnings"_s, prefix + u"com.norvane.TovanaWarnings"_s},
        {u"com.norvane.2go"_s, prefix + u"com.norvane._2go"_s},
        {u"com.exa mple.ünï-code"_s, prefix + u"com.exa_mple._n_-code"_s},
        {u"com..norvane"_s, prefix + u"com._.norvane"_s},
        {QString(), QString()},
        {QString(300, u'a'), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identifier.toStdString());
        EXPECT_EQ(Workspace::busNameFor(row.identifier), row.busName);
    }
}

} // namespace
