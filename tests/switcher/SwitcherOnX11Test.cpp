// The switcher on a real X server with a real window manager (Xvfb and
// openbox) and two real programs (xterm and xclock): it lists both, hides
// one and shows it again, as a person would through its menu.

#include "ChildProcess.h"
#include "Environment.h"
#include "TestSupport.h"
#include "ManagedDisplay.h"
#include "SwitcherServiceFakes.h"

#include "PordMenu.h"

#include "applications/DesktopRunningApplications.h"

#include <QMenu>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;

namespace {

// An upper limit in milliseconds; the waits return as soon as their condition holds.
constexpr int waitMs = 10000;

class SwitcherOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = std::make_unique<tovana::test::ManagedDisplay>(QStringList{u"xterm"_s, u"xclock"_s});
        // A machine without a usable display skips the test instead of failing it. The skip leaves
        // SetUp here, so the pointers below stay null, and the test body does not run.
        if (!display->ok())
            GTEST_SKIP() << display->error().toStdString();
        // The clock first: the terminal, shown last, is the active one.
        start(u"xclock"_s, u"XClock"_s);
        start(u"xterm"_s, u"XTerm"_s);

        // Built from the inside out: the services take a reference to the running applications,
        // and the extra takes one to the services.
        running = std::make_unique<tovana::X11RunningApplications>(display->name());
        services = std::make_unique<PordMenuServices>(fakes.services(*running));
        extra = std::make_unique<PordMenu>(QStringLiteral(TOVANA_SWITCHER_BUNDLE), *services);
    }

    void start(const QString& program, const QString& windowClass)
    {
        QString why;
        // The programs are kept in starting order, so the first is xclock, which the quitting test
        // relies on.
        programs.push_back(display->startClient(program, {}, windowClass, why));
        ASSERT_NE(programs.back(), nullptr) << why.toStdString();
    }

    QStringList titles() const
    {
        QStringList out;
        // A separator has no text of its own, so it is written as dashes to make its place
        // checkable.
        for (const QAction* item : extra->menu()->actions())
            out << (item->isSeparator() ? u"---"_s : item->text());
        return out;
    }
    void choose(const QString& title)
    {
        for (QAction* item : extra->menu()->actions()) {
            // Returns right after the trigger, since the action may change the menu whose items
            // this loop is walking.
            if (item->text() == title) {
                item->trigger();
                return;
            }
        }
        FAIL() << "no item " << title.toStdString() << " in " << titles().join(u", "_s).toStdString();
    }
    QString stateOf(const QString& windowClass) const
    {
        // No window gives an empty state, which equals no state the tests wait for, so becomes()
        // goes on polling.
        const QList<quint32> windows = display->windowsOfClass(windowClass);
        return windows.isEmpty() ? QString() : display->windowState(windows.constFirst());
    }
    bool becomes(const QString& windowClass, const QString& state) const
    {
        return QTest::qWaitFor([&] { return stateOf(windowClass) == state; }, waitMs);
    }

    // The fakes' catalogue reads the environment when it is made, so the home has to come first.
    // The extra is last and is destroyed before the services, the running applications and the
    // display it depends on.
    tovana::test::ScopedXdgHome home;
    std::unique_ptr<tovana::test::ManagedDisplay> display;
    std::vector<std::unique_ptr<ChildProcess>> programs;
    tovana::test::SwitcherServiceFakes fakes;
    std::unique_ptr<tovana::X11RunningApplications> running;
    std::unique_ptr<PordMenuServices> services;
    std::unique_ptr<PordMenu> extra;
};

TEST_F(SwitcherOnX11, ListsBothProgramsHidesOneAndShowsItAgain)
{
    // The separator in third place shows that the two programs are the only running ones listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles().mid(0, 3) == QStringList{u"XClock"_s, u"XTerm"_s, u"---"_s}; },
                                waitMs))
        << titles().join(u", "_s).toStdString();
    // Hide and Hide Other act relative to the front program, so the test waits until that is the
    // terminal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return extra->accessibleName() == u"XTerm"_s; }, waitMs))
        << "the active program: " << extra->accessibleName().toStdString();
    EXPECT_EQ(stateOf(u"XClock"_s), u"Normal"_s);

    choose(u"Hide Other"_s);
    EXPECT_TRUE(becomes(u"XClock"_s, u"Iconic"_s));
    // Checked once the clock is already iconic, when a wrongly hidden terminal would have had its
    // request too.
    EXPECT_EQ(stateOf(u"XTerm"_s), u"Normal"_s) << "the front program stays";
    EXPECT_EQ(titles().mid(0, 2), (QStringList{u"XClock"_s, u"XTerm"_s})) << "a hidden program still runs";

    choose(u"Show All"_s);
    EXPECT_TRUE(becomes(u"XClock"_s, u"Normal"_s));

    choose(u"Hide"_s);
    EXPECT_TRUE(becomes(u"XTerm"_s, u"Iconic"_s));
    EXPECT_EQ(stateOf(u"XClock"_s), u"Normal"_s);
    choose(u"Show All"_s);
    EXPECT_TRUE(becomes(u"XTerm"_s, u"Normal"_s));
}

TEST_F(SwitcherOnX11, AProgramThatQuitsLeavesTheRunningOnesForTheRecentOnes)
{
    // The clock has to be listed first, or its absence below would hold before the switcher had
    // seen it at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles().contains(u"XClock"_s); }, waitMs));
    programs.erase(programs.begin()); // xclock ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return !titles().contains(u"XClock"_s); }, waitMs))
        << titles().join(u", "_s).toStdString();
    // Without a desktop entry, the program its process ran is what starts it again.
    EXPECT_EQ(extra->recentApplications().pathOf(u"XClock"_s),
              QFileInfo(QStandardPaths::findExecutable(u"xclock"_s)).canonicalFilePath());
}

} // namespace
