// The screen-effect engine as the menu starts it: one module run in a
// desktop window of a private X server, ended by "Stop".

#include "ChildProcess.h"
#include "Environment.h"
#include "PrivateDisplay.h"
#include "TestSupport.h"

#include "machine/ProcessSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The path comes from the build as a macro, so the tests run the engine that was built with them.
const QString engine = QString::fromUtf8(TOVANA_SCREEN_EFFECT_ENGINE);

// Gives each test its own home folder, X display and environment, so that the real engine can run
// as a child process without touching the user's desktop.
class ScreenSaverEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no engine is started without a
        // display.
        ASSERT_TRUE(display.ok()) << display.error().toStdString();
        // Child processes inherit both variables: DISPLAY leads engine and xprop to the private
        // server, the other tells the module's script where to write.
        environment.set("DISPLAY", display.name().toUtf8());
        environment.set("TOVANA_MODULE_RECORD", record().toUtf8());
    }

    QString hacks() const { return home.dataHome() + u"/xscreensaver/hacks"_s; }
    QString record() const { return home.root() + u"/module-ran"_s; }

    // A module that writes down its process id, its program and its
    // arguments, and waits.
    void addModule(const QString& name)
    {
        const QString configurations = home.dataHome() + u"/xscreensaver/config"_s;
        ASSERT_TRUE(QDir().mkpath(hacks()) && QDir().mkpath(configurations));
        QFile program(QDir(hacks()).filePath(name));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The script writes process id, own path and arguments one to a line, then renames the
        // file, so a reader finds either no record or a whole one. exec keeps the process id, so
        // the number written is still that of the waiting program.
        program.write("#!/bin/sh\n"
                      "printf '%s\\n' \"$$\" \"$0\" \"$@\" > \"$TOVANA_MODULE_RECORD.part\"\n"
                      "mv \"$TOVANA_MODULE_RECORD.part\" \"$TOVANA_MODULE_RECORD\"\n"
                      "exec sleep 60\n");
        // Must come before the module is run: it writes out the buffer, and Linux refuses to
        // execute a file that is open for writing.
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile configuration(QDir(configurations).filePath(name + u".xml"_s));
        ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write("<screensaver/>\n");
    }

    // A missing file gives an empty list, so callers can poll until the module has run. Skipping
    // empty parts drops the piece after the last line break.
    QStringList recorded() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString windowType(const QString& window) const
    {
        tovana::test::ChildProcess xprop(u"xprop"_s, {u"-id"_s, window, u"_NET_WM_WINDOW_TYPE"_s});
        xprop.waitForExit();
        return xprop.output();
    }

    // Members are destroyed in reverse order: environment goes before the display it names, and
    // home goes last.
    tovana::test::ScopedXdgHome home;
    tovana::test::PrivateDisplay display;
    tovana::test::ScopedEnvironment environment;
};

TEST_F(ScreenSaverEngineTest, RunsTheNamedModuleInADesktopWindowUntilStopped)
{
    // Starts with a dash and holds quotes, a semicolon and a command substitution, so any step
    // through a shell or a second option parser would change it.
    const QString name = u"-odd \"name\"; it's $(x)"_s;
    addModule(name);
    // A program whose name merely begins like the engine's.
    QTemporaryDir decoyFolder;
    // Linux keeps only 15 characters of a process's short name, "ScreenSaverEngi" for both
    // programs, so matching that alone would end the bystander too.
    const QString decoy = decoyFolder.filePath(u"ScreenSaverEngineHelper"_s);
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, decoy));
    tovana::test::ChildProcess bystander(decoy, {u"60"_s});
    ASSERT_TRUE(bystander.started());

    tovana::test::ChildProcess running(engine, {u"-background"_s, u"-module"_s, name});
    ASSERT_TRUE(running.started());
    // Four lines are expected: process id, program, -window-id and the window's number.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded().size() == 4; }, 10000)) << running.errors().toStdString();
    const QStringList ran = recorded();
    EXPECT_EQ(ran.at(1), QDir(hacks()).filePath(name));
    EXPECT_EQ(ran.at(2), u"-window-id"_s);
    ASSERT_TRUE(ran.at(3).startsWith(u"0x"_s));
    EXPECT_TRUE(windowType(ran.at(3)).contains(u"_NET_WM_WINDOW_TYPE_DESKTOP"_s)) << windowType(ran.at(3)).toStdString();
    const QString module = u"/proc/"_s + ran.at(0);
    EXPECT_TRUE(QFileInfo::exists(module));

    // "Stop": the engine ends, and its module with it; the bystander lives.
    EXPECT_EQ(tovana::ProcessSignals::system().terminateAll(u"ScreenSaverEngine"_s), 1);
    ASSERT_TRUE(running.waitForExit(std::chrono::seconds(10)));
    // QProcess reports a process killed by a signal as a crash, so a normal exit with code 0 means
    // the engine handled the request and left by itself.
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
    // The module may outlast the engine by a moment, hence the wait for its /proc entry to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(module); }, 5000));
    // False means still running after 200 ms, time enough for a stray signal to show.
    EXPECT_FALSE(bystander.waitForExit(std::chrono::milliseconds(200)));
}

TEST_F(ScreenSaverEngineTest, RunsNothingOutsideTheModuleFolders)
{
    addModule(u"known"_s);
    const QString outside = home.root() + u"/elsewhere"_s;
    // A working copy of a module: if the engine did run it, it would leave a record.
    ASSERT_TRUE(QFile::copy(QDir(hacks()).filePath(u"known"_s), outside));
    for (const QString& name : {u"../../../elsewhere"_s, outside, u"sh"_s, u"unknown"_s}) {
        SCOPED_TRACE(name.toStdString());
        tovana::test::ChildProcess running(engine, {u"-background"_s, u"-module"_s, name});
        ASSERT_TRUE(running.waitForExit());
        // Code 1 stands for a module that was not found, code 2 below for a command line that
        // cannot be read.
        EXPECT_EQ(running.exitCode(), 1);
        EXPECT_TRUE(running.errors().contains(u"no screen-effect module"_s)) << running.errors().toStdString();
    }
    tovana::test::ChildProcess usage(engine, {u"-module"_s});
    ASSERT_TRUE(usage.waitForExit());
    EXPECT_EQ(usage.exitCode(), 2);
    // Covers all the runs above at once, since nothing removes the record in between.
    EXPECT_TRUE(recorded().isEmpty());
}

TEST_F(ScreenSaverEngineTest, WithoutANameRunsTheModuleRunLast)
{
    addModule(u"alpha"_s);
    // Two modules are installed and the second is run, so an engine that simply took the first in
    // the folder would fail.
    addModule(u"beta"_s);
    {
        tovana::test::ChildProcess first(engine, {u"-background"_s, u"-module"_s, u"beta"_s});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded().isEmpty(); }, 10000));
        ::kill(pid_t(first.processId()), SIGTERM);
        ASSERT_TRUE(first.waitForExit());
    }
    // Without this the wait below would end at once on the record of the first run.
    QFile::remove(record());
    tovana::test::ChildProcess again(engine, {u"-background"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded().isEmpty(); }, 10000));
    EXPECT_EQ(recorded().value(1), QDir(hacks()).filePath(u"beta"_s));
    ::kill(pid_t(again.processId()), SIGTERM);
    ASSERT_TRUE(again.waitForExit());
}

} // namespace
