/*
 * Merges a list of window-system applications with a list of the suite's own programs through
 * runningEntries, and compares the result field by field with a hand-written list. The fixture
 * desktop goes into a private home first, because the catalogue takes its settings from the
 * environment that home sets up. Loading is asynchronous, so the merge waits until the catalogue
 * reports that it is loaded.
 */
#include "Environment.h"
#include "SwitcherDesktop.h"
#include "TestSupport.h"

#include "SwitcherApplications.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/RunningApplicationsSource.h"
#include "workspace/RunningApplication.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::LaunchedApplication;
using tovana::RunningApplication;

namespace {

TEST(RunningEntries, NameWindowsThroughTheCatalogueAndJoinTheSuitesProgramsByProcess)
{
    tovana::test::ScopedXdgHome home;
    tovana::test::SwitcherDesktop desktop(home);
    tovana::DesktopEntryCatalog catalogue(tovana::DesktopEntryCatalog::Settings::fromEnvironment());
    catalogue.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.isLoaded(); }, 10000));

    const QList<LaunchedApplication> launched{
        {u"x11:1:zed"_s, {}, u"zed"_s, 1, desktop.program("zed"), u"Zed window"_s},   // instance only
        {u"x11:2:AlphaWin"_s, u"AlphaWin"_s, u"alpha"_s, 2, {}, {}},                 // StartupWMClass
        {u"x11:3:beta"_s, u"Beta"_s, u"beta"_s, 3, {}, {}},                          // the user's Beta shadows
        {u"x11:4:Warnings"_s, u"Warnings"_s, u"warnings"_s, 4, {}, {}},              // a suite program's window
        {u"x11:0:#77"_s, {}, {}, 0, {}, u"untitled"_s},                              // only a title
    };
    const QList<RunningApplication> suite{
        {u"Tovana 2 Warnings"_s, u"/suite/TovanaWarnings.app"_s, u"com.norvane.TovanaWarnings"_s, {}, 4},
        {u"Tovana 2"_s, u"/suite/Tovana 2.app"_s, u"com.norvane.Tovana2"_s, {}, 5},
    };
    // Process 4 is in both lists and gives one row, with the suite's name and path and the
    // window's identifier. Process 5 has no window, so its identifier stays empty, and its path is
    // the main application path passed here, not the one under /suite.
    const QList<RunningEntry> entries = runningEntries(launched, suite, catalogue, u"/main/Tovana 2.app"_s);
    // Rows come out by name, not in launch order: zed goes in first and comes out last.
    const QList<RunningEntry> wanted{
        {u"Alpha"_s, desktop.entry("alpha"), u"x11:2:AlphaWin"_s, 2},
        {u"Beta"_s, desktop.entry("beta"), u"x11:3:beta"_s, 3},
        {u"Tovana 2"_s, u"/main/Tovana 2.app"_s, {}, 5},
        {u"Tovana 2 Warnings"_s, u"/suite/TovanaWarnings.app"_s, u"x11:4:Warnings"_s, 4},
        {u"untitled"_s, {}, u"x11:0:#77"_s, 0},
        {u"zed"_s, desktop.program("zed"), u"x11:1:zed"_s, 1},
    };
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(entries.size(), wanted.size());
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE(wanted[i].name.toStdString());
        EXPECT_EQ(entries[i].name, wanted[i].name);
        EXPECT_EQ(entries[i].path, wanted[i].path);
        EXPECT_EQ(entries[i].identifier, wanted[i].identifier);
    }
}

} // namespace
