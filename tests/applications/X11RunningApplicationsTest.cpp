// The running applications of a real X server with a real window manager
// (Xvfb and openbox) and real programs on it (xterm and xclock).

#include "ChildProcess.h"
#include "Environment.h"
#include "TestSupport.h"
#include "ManagedDisplay.h"

#include "applications/DesktopRunningApplications.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::LaunchedApplication;
using tovana::X11RunningApplications;
using tovana::test::ChildProcess;

namespace {

// Upper bound in milliseconds for the waits below. They return as soon as their condition holds,
// so a generous value costs time only when a test fails.
constexpr int waitMs = 10000;

// Gives each test its own display, the programs started on it and sources that watch it. Members
// are destroyed in reverse order, so the programs end before the display does, and the XDG home
// goes last.
class X11RunningApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests use the display without
        // checking it again.
        display = std::make_unique<tovana::test::ManagedDisplay>(QStringList{u"xterm"_s, u"xclock"_s});
        if (!display->ok())
            GTEST_SKIP() << display->error().toStdString();
    }

    // Starts program on the display and waits until its window is managed;
    // null (a failure) when it shows none.
    ChildProcess* start(const QString& program, const QString& windowClass, const QStringList& arguments = {})
    {
        QString why;
        // The entry is appended even when it is null, so back() is the result of this very call.
        // The vector owns the process; callers get a borrowed pointer that dies with the entry.
        programs.push_back(display->startClient(program, arguments, windowClass, why));
        EXPECT_NE(programs.back(), nullptr) << why.toStdString();
        return programs.back().get();
    }

    // Makes a source whose first listing has arrived. The spy is connected before start(), so a
    // listing that comes early is not missed, and callers may look up applications at once.
    std::unique_ptr<X11RunningApplications> source()
    {
        auto made = std::make_unique<X11RunningApplications>(display->name());
        QSignalSpy listed(made.get(), &X11RunningApplications::listed);
        made->start();
        EXPECT_TRUE(listed.wait(waitMs));
        return made;
    }

    // Returns a copy of the first application with this class, so the result stays valid while the
    // source's list changes.
    static std::optional<LaunchedApplication> withClass(const tovana::RunningApplicationsSource& running,
                                                        const QString& windowClass)
    {
        for (const LaunchedApplication& app : running.launchedApplications())
            if (app.windowClass == windowClass)
                return app;
        return std::nullopt;
    }

    bool waitForState(const QString& windowClass, const QString& state)
    {
        // Asks the display for the window's state instead of the source under test, so that a
        // source cannot confirm its own change. The emptiness check guards constFirst() while no
        // window is found.
        return QTest::qWaitFor(
            [&] {
                const QList<quint32> windows = display->windowsOfClass(windowClass);
                return !windows.isEmpty() && display->windowState(windows.constFirst()) == state;
            },
            waitMs);
    }

    tovana::test::ScopedXdgHome home;
    std::unique_ptr<tovana::test::ManagedDisplay> display;
    std::vector<std::unique_ptr<ChildProcess>> programs;
};

TEST_F(X11RunningApplicationsTest, ListsTheWindowManagersApplicationsAndHearsThemComeAndGo)
{
    const ChildProcess* xterm = start(u"xterm"_s, u"XTerm"_s);
    ASSERT_NE(xterm, nullptr);
    std::unique_ptr<X11RunningApplications> running = source();
    const std::optional<LaunchedApplication> terminal = withClass(*running, u"XTerm"_s);
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->instanceName, u"xterm"_s);
    EXPECT_EQ(terminal->processId, xterm->processId());
    EXPECT_EQ(terminal->executable, QFileInfo(QStandardPaths::findExecutable(u"xterm"_s)).canonicalFilePath());
    EXPECT_EQ(running->launchedApplications().size(), 1) << "the window manager's own windows are no application";

    // Both spies start after the first listing, so the terminal that was already running is not
    // counted as launched.
    QSignalSpy launched(running.get(), &X11RunningApplications::applicationLaunched);
    QSignalSpy terminated(running.get(), &X11RunningApplications::applicationTerminated);
    start(u"xclock"_s, u"XClock"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launched.count() == 1; }, waitMs));
    EXPECT_EQ(launched.at(0).at(0).value<LaunchedApplication>().windowClass, u"XClock"_s);

    // start() appends, so the last entry is the clock; popping it destroys its sole owner and
    // leaves the terminal running.
    programs.pop_back(); // xclock ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminated.count() == 1; }, waitMs));
    EXPECT_EQ(terminated.at(0).at(0).value<LaunchedApplication>().windowClass, u"XClock"_s);
    EXPECT_FALSE(withClass(*running, u"XClock"_s));
    EXPECT_EQ(launched.count(), 1);
}

TEST_F(X11RunningApplicationsTest, ShowsAgainOnlyWhatItHidItself)
{
    start(u"xterm"_s, u"XTerm"_s);
    start(u"xclock"_s, u"XClock"_s);
    std::unique_ptr<X11RunningApplications> running = source();
    // Someone else (the user, say) iconifies the terminal.
    std::unique_ptr<X11RunningApplications> user = source();
    // The lookup may be dereferenced here because start() waited for the window and source() for
    // the listing.
    ASSERT_TRUE(user->hide(withClass(*user, u"XTerm"_s)->identifier));
    ASSERT_TRUE(waitForState(u"XTerm"_s, u"Iconic"_s));

    ASSERT_TRUE(running->hide(withClass(*running, u"XClock"_s)->identifier));
    ASSERT_TRUE(waitForState(u"XClock"_s, u"Iconic"_s));
    QTest::qWait(300); // the state change reaches the source
    // show() has to succeed for the terminal too, although that window stays iconic. Its result
    // therefore does not tell whether a window came back; the window states below do.
    for (const LaunchedApplication& app : running->launchedApplications())
        EXPECT_TRUE(running->show(app.identifier)) << app.identifier.toStdString();
    EXPECT_TRUE(waitForState(u"XClock"_s, u"Normal"_s));
    // Nothing can be waited for when a change must not happen, so a terminal shown by mistake gets
    // half a second to appear.
    QTest::qWait(500);
    EXPECT_EQ(display->windowState(display->windowsOfClass(u"XTerm"_s).constFirst()), u"Iconic"_s)
        << "the terminal was hidden by someone else";
}

TEST_F(X11RunningApplicationsTest, FollowsAndChangesTheActiveApplication)
{
    // Two terminals of two classes: xclock never takes the focus.
    start(u"xterm"_s, u"XTerm"_s);
    start(u"xterm"_s, u"OtherTerm"_s, {u"-class"_s, u"OtherTerm"_s});
    std::unique_ptr<X11RunningApplications> running = source();
    // Polled by the waits below, so it asks the source anew on every call and copes with moments
    // when no application is active.
    const auto isActive = [&](const QString& windowClass) {
        return running->activeApplication() && running->activeApplication()->windowClass == windowClass;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return isActive(u"OtherTerm"_s); }, waitMs)) << "the window manager's choice";
    QSignalSpy changed(running.get(), &X11RunningApplications::activeApplicationChanged);
    ASSERT_TRUE(running->activate(withClass(*running, u"XTerm"_s)->identifier));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isActive(u"XTerm"_s); }, waitMs));
    // The number of signals on the way from one application to the next is left open; at least one
    // must come.
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(running->activate(withClass(*running, u"OtherTerm"_s)->identifier));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isActive(u"OtherTerm"_s); }, waitMs));
}

TEST(X11RunningApplications, WithoutAnXServerListsNothingAndSaysSo)
{
    X11RunningApplications running(u":9999"_s);
    QSignalSpy listed(&running, &X11RunningApplications::listed);
    running.start();
    // The listing is announced even when the server cannot be reached, so a caller that waits for
    // it is not left hanging.
    ASSERT_TRUE(listed.wait(waitMs));
    EXPECT_TRUE(running.launchedApplications().isEmpty());
    EXPECT_FALSE(running.canHideAndShow());
    EXPECT_FALSE(running.hide(u"x11:1:XTerm"_s));
}

} // namespace
