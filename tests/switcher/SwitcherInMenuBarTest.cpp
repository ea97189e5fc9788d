// The switcher inside a real menu-bar server process, read through the
// server's own printout (`tovana-menubar --print-menus`). Its running
// applications, desktop, workspace and keyboard are fakes the test drives
// over the session bus (tests/switcher/probe); the applications, icons and
// recently-used list are the fixture desktop's files, and the settings go
// to disk as they do for the real extra.

#include "Environment.h"
#include "PrivateBus.h"
#include "ServerProcess.h"
#include "SwitcherDesktop.h"
#include "TestSupport.h"

#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::test::CommandResult;
using tovana::test::runCommand;

namespace {

const QString probeBundle = QStringLiteral(TOVANA_SWITCHER_PROBE_BUNDLE);
const QString probeIdentifier = u"com.norvane.tests.PordMenu"_s;

// Gives each test its own home, bus and server process, with the probe loaded and three
// applications launched. A test then acts through call() or choose() over the bus and reads the
// outcome from a fresh printout, from requests() or from the settings on disk. Nothing is shared
// in memory with the server, so a change in the menu has to be waited for.
class SwitcherInMenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        ASSERT_TRUE(scratch.isValid());
        server = std::make_unique<tovana::test::ServerProcess>(bus, scratch.path() + u"/server.log"_s);
        ASSERT_TRUE(server->start({u"--no-restore"_s})) << server->output().toStdString();
        add();
        // The two applications the window system shows first, Alpha active.
        launch(u"x11:101:AlphaWin"_s, u"AlphaWin"_s, u"alpha"_s, 101, {});
        // Zed matches no desktop entry, so it is the one launched with an executable. Alpha and
        // Beta are found in the catalogue by their window class or instance.
        launch(u"x11:102:Zed"_s, u"Zed"_s, u"zed"_s, 102, desktop.program("zed"));
        launch(u"x11:103:beta"_s, u"Beta"_s, u"beta"_s, 103, {});
        // Activated after all three launches, so Alpha is the front application whatever the
        // launch order did.
        call(u"Activate"_s, {u"x11:101:AlphaWin"_s});
    }

    // Loads the probe and waits until its catalogue is read (the recent list
    // is seeded from it).
    void add()
    {
        // The command gets the server's environment so that it reaches the server on the private
        // bus. Loading goes by bundle path, while remove() goes by identifier.
        const CommandResult added = runCommand(server->environment(), {u"--add"_s, probeBundle});
        ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server->output().toStdString();
        // Qt hands back the existing connection when a name is already taken, so the counter gives
        // each load its own: switcher-test-1 in SetUp, switcher-test-2 after a remove() and add().
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.address(), u"switcher-test-%1"_s.arg(++connections)));
        // During SetUp nothing has been launched yet, so this line can only come from the recent
        // list. Tests that load the probe again rely on this wait and read the menu straight
        // afterwards.
        ASSERT_TRUE(waitForMenu([](const QString& text) { return text.contains(u"\"Alpha\" tag 0"_s); }))
            << switcherMenu().toStdString();
    }

    void remove()
    {
        const CommandResult removed = runCommand(server->environment(), {u"--remove"_s, probeIdentifier});
        ASSERT_EQ(removed.exitCode, 0) << removed.standardError.toStdString();
    }

    QVariant call(const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(u"org.norvane.Tovana.Tests.PordMenuProbe"_s,
                                                              u"/PordMenuProbe"_s,
                                                              u"org.norvane.Tovana.Tests.PordMenuProbe"_s, method);
        message.setArguments(arguments);
        // Blocks for at most 10 s. A failed call is recorded without ending the test, and an error
        // reply yields no usable result: a reply without arguments gives an invalid QVariant,
        // which reads as false in choose() and as an empty list in requests().
        const QDBusMessage reply = connection->call(message, QDBus::Block, 10000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString() << ": "
                                                            << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    void launch(const QString& identifier, const QString& windowClass, const QString& instance, qint64 pid,
                const QString& executable)
    {
        // The pid parameter is a qint64, so even a small literal such as 101 travels as a 64-bit
        // D-Bus integer.
        call(u"Launch"_s, {identifier, windowClass, instance, pid, executable});
    }
    void choose(const QStringList& titles)
    {
        // The inner braces make the whole list one argument instead of one argument per title. The
        // titles run from the outer menu inwards, so {"Show", "Icon only"} picks an item of the
        // Show submenu.
        EXPECT_TRUE(call(u"Choose"_s, {titles}).toBool()) << titles.join(u" > "_s).toStdString();
    }
    QStringList requests() { return call(u"Requests"_s).toStringList(); }

    // The switcher's part of the printout.
    QString switcherMenu()
    {
        const CommandResult printed = runCommand(server->environment(), {u"--print-menus"_s});
        EXPECT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
        // The newline makes the match end where the identifier's line ends. Without the extra in
        // the printout the result is empty, which lets waitForMenu() keep polling until it
        // appears.
        const qsizetype start = printed.standardOutput.indexOf(probeIdentifier + u'\n');
        if (start < 0)
            return {};
        // A blank line ends an extra's part. The extra 1 in the length keeps the newline of the
        // last item, so the text ends as the expected literal does; the last part has no blank
        // line after it and is taken to the end.
        const qsizetype end = printed.standardOutput.indexOf(u"\n\n"_s, start);
        return printed.standardOutput.mid(start, end < 0 ? -1 : end - start + 1);
    }
    // The printout once it satisfies shows (5 s at most); the last one either way.
    bool waitForMenu(const std::function<bool(const QString&)>& shows)
    {
        const QDeadlineTimer deadline(5000);
        // The menu is read before the deadline is checked, so it is examined at least once, and
        // each round runs the print command anew.
        while (!shows(switcherMenu())) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }
    // The lines of the submenu titled title in the printout.
    static QStringList submenuLines(const QString& menu, const QString& title)
    {
        QStringList lines;
        bool inside = false;
        for (const QString& line : menu.split(u'\n')) {
            // Items of a submenu are indented by six spaces and those of the menu itself by four,
            // so the first shallower line ends the submenu. The title is tested after this, which
            // keeps the title line out of the result. For "Recent Applications" the lines start
            // with Alpha and stop at the separator before Hide; an unknown title gives an empty
            // list.
            if (inside && !line.startsWith(u"      "_s))
                break;
            if (inside)
                lines << line.trimmed();
            if (line.trimmed().startsWith(u'"' + title + u"\" tag"_s) && line.endsWith(u"submenu:"_s))
                inside = true;
        }
        return lines;
    }
    // The suite's settings as another process reads them from disk.
    tovana::SettingsDomain& suiteOnDisk()
    {
        // Each call opens a new store, so values the server wrote since the last call are seen.
        // The stores are kept because the returned reference belongs to one of them, and holding
        // them by pointer keeps earlier references good when the vector grows.
        stores.push_back(std::make_unique<tovana::SettingsStore>(tovana::Paths::userPreferences(), clock));
        return stores.back()->domain(u"com.norvane.Tovana2"_s);
    }

    // The order of these members matters. The home sets the environment that the desktop, the bus
    // and the server start in, and the desktop keeps a reference to it. Destruction runs
    // backwards, so the connection and the server go before the bus, and the home goes last.
    tovana::test::ScopedXdgHome home;
    tovana::test::SwitcherDesktop desktop{home};
    tovana::test::PrivateBus bus;
    QTemporaryDir scratch;
    std::unique_ptr<tovana::test::ServerProcess> server;
    std::unique_ptr<QDBusConnection> connection;
    int connections = 0;
    tovana::VirtualClock clock{utc(2024, 3, 1, 12, 0)};
    std::vector<std::unique_ptr<tovana::SettingsStore>> stores;
};

TEST_F(SwitcherInMenuBar, ListsTheRunningApplicationsPanelsAndRecentOnesInOrderWithTheDisplayModeTicked)
{
    // Elsewhere Panel is absent because the fixture's desktop is FixtureDesk, and Broken Panel
    // because its TryExec program is missing. The recent tags are places in the stored list,
    // counted before entries that cannot run are left out: Alpha 0, Dev Tool 1, Gone 2, Utility
    // Tool 3. Gone is not shown, hence the jump from 1 to 3.
    const QString wanted = uR"(com.norvane.tests.PordMenu
  title: ""
  accessible name: "Alpha"
  tool tip: "Alpha"
  menu:
    "Alpha" tag 0, enabled
    "Beta" tag 1, enabled
    "Zed" tag 2, enabled
    ---
    "System Preferences" tag 0, enabled, submenu:
      "Display" tag 5, enabled
      "Sound" tag 5, enabled
    "Recent Applications" tag -2200, enabled, submenu:
      "Alpha" tag 0, enabled
      "Dev Tool" tag 1, enabled
      "Utility Tool" tag 3, enabled
    ---
    "Hide" tag -19, enabled
    "Hide Other" tag -2, enabled
    "Hide All" tag -20, enabled
    "Show All" tag -1, enabled
    "Show" tag -3, enabled, submenu:
      "Icon and name" tag -3, enabled, checked
      "Application name only" tag -4, enabled, unchecked
      "Icon only" tag -5, enabled, unchecked
      ---
      "Hide System Preferences" tag -7, enabled
      "Hide Recent" tag -6, enabled
      "Sort By Group/Name" tag -9, enabled
      "Clear Recent Menu" tag -6, enabled
      ---
      "Help" tag -12, enabled
)"_s;
    // Compares the whole text, so an additional item or separator fails too. It polls because the
    // launches reach the menu some time after their calls return.
    EXPECT_TRUE(waitForMenu([&](const QString& menu) { return menu == wanted; })) << switcherMenu().toStdString();

    // Icons only: the fixture theme's icon for Alpha, none for Zed's program.
    choose({u"Show"_s, u"Icon only"_s});
    EXPECT_TRUE(waitForMenu([](const QString& menu) {
        return menu.contains(u"    (image) tag 0, enabled, accessible name \"\", tool tip \"Alpha\"\n"_s) &&
               menu.contains(u"    \"\" tag 2, enabled, tool tip \"Zed\"\n"_s) &&
               menu.contains(u"\"Icon only\" tag -5, enabled, checked"_s) &&
               menu.contains(u"\"Icon and name\" tag -3, enabled, unchecked"_s);
    })) << switcherMenu().toStdString();

    // Without the panels and the recent list: both items and a separator go.
    choose({u"Show"_s, u"Application name only"_s});
    choose({u"Show"_s, u"Hide System Preferences"_s});
    choose({u"Show"_s, u"Hide Recent"_s});
    // The pattern from Zed to Hide allows just one separator between them. The option items now
    // offer the opposite action, Show instead of Hide.
    EXPECT_TRUE(waitForMenu([](const QString& menu) {
        return menu.contains(u"    \"Zed\" tag 2, enabled\n    ---\n    \"Hide\" tag -19"_s) &&
               menu.contains(u"\"Show System Preferences\" tag -7"_s) && menu.contains(u"\"Show Recent\" tag -6"_s) &&
               !menu.contains(u"Recent Applications"_s);
    })) << switcherMenu().toStdString();
    // Read while the extra is still loaded, so the option items have to store their flags at once
    // and not at the unload.
    EXPECT_EQ(suiteOnDisk().integer(u"PrefsFlag"_s), 0);
    EXPECT_EQ(suiteOnDisk().integer(u"RecentFlag"_s), 0);
}

TEST_F(SwitcherInMenuBar, GroupsTheRecentApplicationsWithEachHeaderOnceAndKeepsTheChoice)
{
    choose({u"Show"_s, u"Sort By Group/Name"_s});
    // Alpha's Office category falls under Applications. Gone still takes a number here without
    // being shown, so the tags go 0, 2, 3. Headers are disabled and carry tag 0, which makes the
    // title the only difference between them.
    const QStringList grouped{u"\"Applications\" tag 0, disabled"_s, u"\"Alpha\" tag 0, enabled"_s,
                              u"\"Utilities\" tag 0, disabled"_s,    u"\"Utility Tool\" tag 2, enabled"_s,
                              u"\"Development\" tag 0, disabled"_s,  u"\"Dev Tool\" tag 3, enabled"_s};
    EXPECT_TRUE(waitForMenu([&](const QString& menu) {
        return submenuLines(menu, u"Recent Applications"_s) == grouped &&
               menu.contains(u"\"Sort By Name\" tag -9"_s);
    })) << switcherMenu().toStdString();
    // 100 stands for grouped; the flag is 0 when nothing is stored.
    EXPECT_EQ(suiteOnDisk().integer(u"RecentSortFlag"_s), 100);

    // Unloading drops what the extra held in memory, so the order after the next load has to come
    // from the stored flag.
    remove();
    add();
    EXPECT_EQ(submenuLines(switcherMenu(), u"Recent Applications"_s), grouped) << "read again at the next load";
}

TEST_F(SwitcherInMenuBar, AnApplicationThatQuitsBecomesRecentAndStaysSoAcrossAnUnload)
{
    call(u"Quit"_s, {u"x11:102:Zed"_s});
    // The four applications of the seeded list take tags 0 to 3, Gone included, so the newcomer
    // gets 4.
    EXPECT_TRUE(waitForMenu([](const QString& menu) {
        // Titled by its program's file name.
        return submenuLines(menu, u"Recent Applications"_s).contains(u"\"zed\" tag 4, enabled"_s) &&
               !menu.contains(u"    \"Zed\" tag 2"_s);
    })) << switcherMenu().toStdString();

    // The recent list is written at the unload, so the settings are read only after it.
    remove();
    tovana::SettingsDomain& suite = suiteOnDisk();
    // Fatal, because the lines below dereference the dictionary.
    ASSERT_TRUE(suite.dictionary(u"RecentList"_s)) << "written when the extra was unloaded";
    // The key is the name the application ran under, Zed, although the menu shows zed. The value
    // is what starts it again: the program itself here, the desktop entry for Alpha.
    EXPECT_EQ(suite.dictionary(u"RecentList"_s)->value(u"Zed"_s), QVariant(desktop.program("zed")));
    EXPECT_EQ(suite.dictionary(u"RecentList"_s)->value(u"Alpha"_s), QVariant(desktop.entry("alpha")));
    EXPECT_EQ(suite.integer(u"upgraded"_s), 2);
    EXPECT_EQ(suite.integer(u"VobFlag"_s), -3);

    // The desktop's own list changes meanwhile; the stored list wins.
    tovana::test::SwitcherDesktop::write(home.dataHome() + u"/recently-used.xbel"_s,
                                         tovana::test::SwitcherDesktop::recentlyUsed({"beta"}));
    add();
    // Had the desktop's list been read again, Beta would stand here alone.
    EXPECT_EQ(submenuLines(switcherMenu(), u"Recent Applications"_s),
              (QStringList{u"\"Alpha\" tag 0, enabled"_s, u"\"Dev Tool\" tag 1, enabled"_s,
                           u"\"Utility Tool\" tag 3, enabled"_s, u"\"zed\" tag 4, enabled"_s}));
}

TEST_F(SwitcherInMenuBar, WithOptionHeldAnItemIsShownInTheFileManagerInsteadOfOpened)
{
    // The key stays down until it is released below, so it covers both choices in between.
    call(u"HoldOption"_s, {true});
    choose({u"Alpha"_s});
    choose({u"Recent Applications"_s, u"Dev Tool"_s});
    call(u"HoldOption"_s, {false});
    // The same item as before, now without Option, so the two requests differ only by the key.
    choose({u"Recent Applications"_s, u"Dev Tool"_s});
    choose({u"Zed"_s});
    // Alpha is running, yet Option reveals its desktop file instead of activating it. Zed is
    // running and is activated, while Dev Tool is not and is started.
    EXPECT_EQ(requests(), (QStringList{u"reveal "_s + desktop.entry("alpha"), u"reveal "_s + desktop.entry("devtool"),
                                       u"start devtool"_s, u"activate x11:102:Zed"_s}));
}

TEST_F(SwitcherInMenuBar, HideAndShowReachTheRunningApplications)
{
    const QString alpha = u"x11:101:AlphaWin"_s;
    const QString zed = u"x11:102:Zed"_s;
    const QString beta = u"x11:103:beta"_s;
    choose({u"Hide"_s});
    choose({u"Hide Other"_s});
    call(u"HoldOption"_s, {true});
    choose({u"Hide Other"_s});
    call(u"HoldOption"_s, {false});
    choose({u"Hide All"_s});
    choose({u"Show All"_s});
    // The fakes record a request without changing the front application, so Alpha still counts as
    // the front one after Hide. Requests follow the launch order, Zed before Beta, and not the
    // order by name that the menu uses.
    EXPECT_EQ(requests(), (QStringList{u"hide "_s + alpha,                                   // Hide: the front one
                                       u"hide "_s + zed, u"hide "_s + beta,                 // Hide Other
                                       u"hide "_s + alpha,                                  // with Option
                                       u"hide "_s + alpha, u"hide "_s + zed, u"hide "_s + beta, // Hide All
                                       u"show "_s + alpha, u"show "_s + zed, u"show "_s + beta}));
}

TEST_F(SwitcherInMenuBar, TheSwitcherTheMainApplicationCarriesLoadsIntoTheBar)
{
    // This bundle is loaded next to the probe, under an identifier of its own, and is the real
    // extra with no fakes behind it.
    const QString bundle = QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE "/Contents/Resources/PordMenu.menu");
    const CommandResult added = runCommand(server->environment(), {u"--add"_s, bundle});
    ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server->output().toStdString();
    const CommandResult listed = runCommand(server->environment(), {u"--list"_s});
    EXPECT_TRUE(listed.standardOutput.contains(u"com.norvane.TovanaVob2\t999\t"_s + QFileInfo(bundle).canonicalFilePath()))
        << listed.standardOutput.toStdString();
    const CommandResult printed = runCommand(server->environment(), {u"--print-menus"_s});
    const qsizetype at = printed.standardOutput.indexOf(u"com.norvane.TovanaVob2\n"_s);
    // A missing part would make the position -1, so the test stops here before cutting the text at
    // it.
    ASSERT_GE(at, 0) << printed.standardOutput.toStdString();
    EXPECT_TRUE(printed.standardOutput.mid(at).contains(u"    \"Hide Other\" tag -2, enabled\n"_s));
    // The server runs without a display: the suite's programs only, said once.
    EXPECT_EQ(server->output().count(u"only the suite's own programs are listed"_s), 1) << server->output().toStdString();
}

} // namespace
