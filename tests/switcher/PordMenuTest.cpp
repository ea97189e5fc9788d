// The switcher extra in this process, with fakes for the running
// applications, the workspace, the desktop and the keyboard, and the real
// catalogue and settings over a private home.

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "SwitcherDesktop.h"
#include "SwitcherServiceFakes.h"
#include "TestSupport.h"

#include "PordMenu.h"
#include "PordMenuView.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/DesktopIcons.h"
#include "applications/FakeRunningApplicationsSource.h"
#include "menubar/MenuItemTag.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::LaunchedApplication;
using Kind = tovana::RecordingDesktopServices::Kind;

namespace {

// The switcher's bundle as the build carries it inside the main application.
const QString embeddedBundle = QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE "/Contents/Resources/PordMenu.menu");
const QString mainApplication = QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE);

// Reads a menu as text, with "---" for a separator, so a test can compare contents and order at
// once. An item that shows just its icon gives an empty string.
QStringList titles(const QMenu* menu)
{
    QStringList out;
    for (const QAction* item : menu->actions())
        out << (item->isSeparator() ? u"---"_s : item->text());
    return out;
}

// Asks for a menu as well as the title, so a plain item of the same name is passed over; null when
// there is none.
QMenu* submenu(const QMenu* menu, const QString& title)
{
    for (const QAction* item : menu->actions())
        if (item->text() == title && item->menu())
            return item->menu();
    return nullptr;
}

// Falls back to the tool tip when the text is empty, which is how items look in icon-only mode, so
// choose() finds them in either mode.
QAction* itemTitled(const QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions())
        if (item->text() == title || (item->text().isEmpty() && item->toolTip() == title))
            return item;
    return nullptr;
}

// Sets up the fakes, the private home and the extra for each test. The order of the fields
// matters: the desktop is built over the home, the references point into fakes, and services is
// made from fakes and running. The extra comes last, so it is destroyed first, while what it was
// given still exists.
class PordMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tovana::useDesktopIconFolders();
        // AlphaWin is launched without a program path and Zed with one. The tests then look for
        // "Alpha", the desktop entry's name, and for "Zed", which has no entry.
        running.launch({u"x11:101:AlphaWin"_s, u"AlphaWin"_s, u"alpha"_s, 101, {}, u"Alpha window"_s});
        running.launch({u"x11:102:Zed"_s, u"Zed"_s, u"zed"_s, 102, desktop.program("zed"), {}});
    }

    // Makes the extra and waits until the applications are read.
    PordMenu& load(const QString& bundle = embeddedBundle)
    {
        // On a second call the new extra is built before the old one is destroyed, as the
        // assignment happens last.
        extra = std::make_unique<PordMenu>(bundle, services);
        // EXPECT rather than ASSERT, because a fatal assertion returns nothing and this method
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitFor([&] { return catalogue.isLoaded(); }, 10000));
        QCoreApplication::processEvents();
        return *extra;
    }
    QMenu& menu() { return *extra->menu(); }
    // Walks the submenus named by all but the last title and triggers the last: {"Show", "Icon
    // only"} finds the menu "Show" and triggers "Icon only" in it. A failed ASSERT leaves this
    // method but not the calling test, which goes on.
    void choose(const QStringList& path)
    {
        const QMenu* in = extra->menu();
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            in = submenu(in, path[i]);
            ASSERT_NE(in, nullptr) << path[i].toStdString();
        }
        QAction* item = itemTitled(in, path.constLast());
        ASSERT_NE(item, nullptr) << path.constLast().toStdString() << " in " << titles(in).join(u", "_s).toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }
    tovana::SettingsDomain& suite() { return store.domain(u"com.norvane.Tovana2"_s); }

    tovana::test::ScopedXdgHome home;
    tovana::test::SwitcherDesktop desktop{home};
    tovana::FakeRunningApplicationsSource running;
    tovana::test::SwitcherServiceFakes fakes;
    tovana::RecordingDesktopServices& desktopServices = fakes.desktop;
    tovana::FakeWorkspaceServices& workspace = fakes.workspace;
    tovana::DesktopEntryCatalog& catalogue = fakes.catalogue;
    tovana::SettingsStore& store = fakes.store;
    tovana::RecordingSoundService& sound = fakes.sound;
    std::unique_ptr<tovana::DistributedNotificationCenter>& notifications = fakes.notifications;
    PordMenuServices services = fakes.services(running);
    std::unique_ptr<PordMenu> extra;
};

TEST_F(PordMenuTest, ListsEachFileOfTheCustomListsOnceAndOpensThemAsDocuments)
{
    const QString machine = tovana::Paths::machineApplicationSupport() + u"/Tovana Vob"_s;
    const QString user = tovana::Paths::userApplicationSupport() + u"/Tovana Vob"_s;
    tovana::test::SwitcherDesktop::write(machine + u"/Notes.txt"_s, "first");
    tovana::test::SwitcherDesktop::write(machine + u"/Notes.rtf"_s, "second");
    tovana::test::SwitcherDesktop::write(machine + u"/.hidden"_s, "");
    tovana::test::SwitcherDesktop::write(user + u"/run.sh"_s, "#!/bin/sh\nrm -rf ~\n");
    // The executable bit is what would let the script be run, so the check for Kind::Open below
    // says something.
    QFile::setPermissions(user + u"/run.sh"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    tovana::test::SwitcherDesktop::write(user + u"/Notes.md"_s, "third");
    load();

    const QMenu* custom = submenu(&menu(), u"Custom"_s);
    ASSERT_NE(custom, nullptr) << titles(&menu()).join(u", "_s).toStdString();
    // Three files share the base name "Notes" and make one item, "run.sh" loses its suffix and
    // ".hidden" is left out.
    EXPECT_EQ(titles(custom), (QStringList{u"Notes"_s, u"run"_s}));
    // Notes.rtf sorts before Notes.txt in the machine's folder. The user's Notes.md would sort
    // before both, so this also fixes that the machine's folder comes first.
    EXPECT_EQ(itemTitled(custom, u"Notes"_s)->data().toString(), QFileInfo(machine + u"/Notes.rtf"_s).canonicalFilePath())
        << "the first found, in name order";

    choose({u"Custom"_s, u"run"_s});
    ASSERT_EQ(desktopServices.requests().size(), 1);
    EXPECT_EQ(desktopServices.requests().constFirst().kind, Kind::Open) << "a script is a document, never run";

    // Without a readable custom folder there is no "Custom" item.
    QDir(machine).removeRecursively();
    QDir(user).removeRecursively();
    // The extra is still the one loaded above; updateVob() has it look at the folders again.
    extra->updateVob();
    EXPECT_EQ(submenu(&menu(), u"Custom"_s), nullptr);
}

TEST_F(PordMenuTest, ListsTheMainApplicationOnceAndChoosingItAsksForItsPreferences)
{
    // Two processes carry the main application's identifier, but just the second runs from the
    // bundle that holds this switcher. The menu has to show that one and leave the copy in
    // /elsewhere out.
    workspace.running << tovana::RunningApplication{u"Tovana 2"_s, u"/elsewhere/Tovana 2.app"_s,
                                                    u"com.norvane.Tovana2"_s, {}, 4242};
    workspace.running << tovana::RunningApplication{u"Tovana 2"_s, mainApplication, u"com.norvane.Tovana2"_s, {}, 4343};
    // Process 103 appears here as a program and below as a window. The names differ, so the shared
    // number is what ties the two together.
    workspace.running << tovana::RunningApplication{u"Tovana 2 Warnings"_s, mainApplication + u"/x.app"_s,
                                                    u"com.norvane.TovanaWarnings"_s, {}, 103};
    // The alarm window application's window, seen by the window system too.
    running.launch({u"x11:103:TovanaWarnings"_s, u"TovanaWarnings"_s, u"tovanawarnings"_s, 103, {}, {}});
    load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles(&menu()).contains(u"Tovana 2"_s); }, 5000));

    const QStringList shown = titles(&menu());
    EXPECT_EQ(shown.mid(0, 5), (QStringList{u"Alpha"_s, u"Tovana 2"_s, u"Tovana 2 Warnings"_s, u"Zed"_s, u"---"_s}));
    const QAction* tovana = itemTitled(&menu(), u"Tovana 2"_s);
    EXPECT_EQ(tovana->data().toString(), mainApplication) << "the bundle that holds the switcher";
    EXPECT_EQ(itemTitled(&menu(), u"Tovana 2 Warnings"_s)->property("tovanaRunningApplication").toString(),
              u"x11:103:TovanaWarnings"_s)
        << "one entry for the program and its window";

    // Made before the choice, so that a notification posted during it is recorded.
    tovana::test::NotificationRecorder asked(*notifications, u"com.norvane.Tovana2"_s);
    choose({u"Tovana 2"_s});
    EXPECT_EQ(workspace.activated, QStringList{u"Tovana 2 (front)"_s}) << "it runs, so it comes forward";
    EXPECT_TRUE(asked.waitForCount(1));
}

TEST_F(PordMenuTest, StartsAnApplicationFromItsExecLineAndBringsARunningOneForward)
{
    load();
    // Dev Tool does not run, while Alpha and Zed do. So one program is started and two windows are
    // activated, each by the ID it was launched with in SetUp().
    choose({u"Recent Applications"_s, u"Dev Tool"_s});
    choose({u"Alpha"_s});
    choose({u"Zed"_s});
    ASSERT_EQ(desktopServices.requests().size(), 1);
    EXPECT_EQ(desktopServices.requests().constFirst(),
              (tovana::RecordingDesktopServices::Request{Kind::StartProgram, u"devtool"_s, {}}));
    EXPECT_EQ(running.requests, (QStringList{u"activate x11:101:AlphaWin"_s, u"activate x11:102:Zed"_s}));

    // A recent application that runs comes forward instead of starting again.
    choose({u"Recent Applications"_s, u"Alpha"_s});
    EXPECT_EQ(running.requests.constLast(), u"activate x11:101:AlphaWin"_s);
    EXPECT_EQ(desktopServices.requests().size(), 1);
}

TEST_F(PordMenuTest, IconOnlyShowsIconsWithTheNamesAsToolTips)
{
    load();
    choose({u"Show"_s, u"Icon only"_s});
    QCoreApplication::processEvents();
    // The items are sorted by name, so Alpha is the first even when its text is gone.
    const QAction* alpha = menu().actions().constFirst();
    EXPECT_TRUE(alpha->text().isEmpty());
    EXPECT_EQ(alpha->toolTip(), u"Alpha"_s);
    EXPECT_FALSE(alpha->icon().isNull()) << "the fixture theme's icon";
    const QAction* recentAlpha = submenu(&menu(), u"Recent Applications"_s)->actions().constFirst();
    EXPECT_TRUE(recentAlpha->text().isEmpty());
    EXPECT_FALSE(recentAlpha->icon().isNull());
    // Checked without a willUnload(), so the option has to be stored when it is chosen.
    EXPECT_EQ(suite().integer(u"VobFlag"_s), -5);

    const QMenu* show = submenu(&menu(), u"Show"_s);
    EXPECT_FALSE(itemTitled(show, u"Icon and name"_s)->isChecked());
    EXPECT_TRUE(itemTitled(show, u"Icon only"_s)->isChecked());
    choose({u"Show"_s, u"Application name only"_s});
    QCoreApplication::processEvents();
    EXPECT_EQ(menu().actions().constFirst()->text(), u"Alpha"_s);
    EXPECT_TRUE(menu().actions().constFirst()->icon().isNull());
}

TEST_F(PordMenuTest, TheBarShowsTheActiveApplicationsIconAndName)
{
    load();
    EXPECT_EQ(extra->accessibleName(), u"Tovana 2"_s) << "nothing is active";
    EXPECT_EQ(extra->currentApplicationPath(), mainApplication);

    // No events are processed before the checks, so the bar has to follow the change during this
    // call.
    running.setActive(u"x11:101:AlphaWin"_s);
    EXPECT_EQ(extra->toolTip(), u"Alpha"_s);
    EXPECT_EQ(extra->accessibleName(), u"Alpha"_s);
    EXPECT_EQ(extra->image().pixelColor(8, 8), QColor(220, 20, 20)) << "the theme's icon";
    EXPECT_EQ(extra->length(), 22);
    EXPECT_TRUE(extra->title().isEmpty());

    // Zed has no icon: the last one stays. In icon-only mode the tool tip
    // stays too.
    choose({u"Show"_s, u"Icon only"_s});
    // The accessible name does follow, so it says "Zed" while the picture and tool tip are still
    // Alpha's.
    running.setActive(u"x11:102:Zed"_s);
    EXPECT_EQ(extra->toolTip(), u"Alpha"_s);
    EXPECT_EQ(extra->accessibleName(), u"Zed"_s);
    EXPECT_EQ(extra->image().pixelColor(8, 8), QColor(220, 20, 20));

    // Nothing active twice: the main application, then an "i" that is seen.
    running.setActive({});
    EXPECT_TRUE(extra->title().isEmpty());
    running.setActive({});
    EXPECT_EQ(extra->title(), u"i"_s);
    // An icon alone takes 22, so a length above 24 shows that the bar made room for the text.
    EXPECT_GT(extra->length(), 24);
}

TEST_F(PordMenuTest, AClickWithAModifierHeldDoesNothing)
{
    load();
    auto* view = qobject_cast<PordMenuView*>(extra->view());
    ASSERT_NE(view, nullptr);
    for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                            Qt::KeyboardModifiers(Qt::ShiftModifier),
                                            Qt::KeyboardModifiers(Qt::AltModifier)}) {
        tovana::MenuExtraMouseEvent click;
        click.modifiers = held;
        view->mouseDown(click);
        EXPECT_FALSE(extra->isMenuDown()) << int(held);
    }
    // The same click without a modifier opens the menu, which shows that the modifier held it back
    // above.
    view->mouseDown({});
    EXPECT_TRUE(extra->isMenuDown());
    extra->closeMenu();
}

TEST_F(PordMenuTest, WritesTheEarlierVersionsValuesOnceAndTheRecentListAtEveryUnload)
{
    // These values must be in place before load(), where the new extra picks them up.
    tovana::SettingsDomain& earlier = store.domain(u"com.pelorin.Tovana"_s);
    earlier.setValue(u"VobFlag"_s, -4);
    earlier.setValue(u"RecentFlag"_s, 0);
    load();
    EXPECT_EQ(extra->flags().VobFlag, -4);
    EXPECT_EQ(extra->flags().RecentFlag, 0);
    EXPECT_EQ(submenu(&menu(), u"Recent Applications"_s), nullptr);
    extra->willUnload();
    EXPECT_EQ(suite().integer(u"upgraded"_s), 2);
    EXPECT_EQ(suite().integer(u"VobFlag"_s), -4);
    EXPECT_EQ(suite().integer(u"RecentFlag"_s), 0);
    // The test gave the earlier domain no PrefsFlag, yet one is stored: the first unload also
    // writes a flag that had no earlier value.
    EXPECT_EQ(suite().integer(u"PrefsFlag"_s), 1);
    ASSERT_TRUE(suite().dictionary(u"RecentList"_s));
    EXPECT_EQ(suite().dictionary(u"RecentList"_s)->value(u"Alpha"_s), QVariant(desktop.entry("alpha")));

    // Later unloads leave the display values to the options (and to the
    // main application, which writes one meanwhile).
    load();
    EXPECT_EQ(extra->flags().VobFlag, -4);
    // Plays the main application writing while the extra still holds -4. Were willUnload() to
    // write its flags again, -5 would be lost.
    suite().setValue(u"VobFlag"_s, -5);
    extra->clearRecentList();
    QCoreApplication::processEvents();
    extra->willUnload();
    EXPECT_EQ(suite().integer(u"VobFlag"_s), -5);
    EXPECT_EQ(suite().dictionary(u"RecentList"_s), QVariantMap()) << "cleared, and so stored";
}

TEST_F(PordMenuTest, HelpWithoutTheMainApplicationsHelpFolderIsLoggedAndBeeps)
{
    tovana::test::LogCapture log;
    load(QStringLiteral(TOVANA_SWITCHER_BUNDLE)); // in no main application
    choose({u"Show"_s, u"Help"_s});
    EXPECT_TRUE(log.containsPart(u"Help missing: "_s)) << log.lines().join(u"\n"_s).toStdString();
    EXPECT_EQ(sound.beeps().size(), 1);
}

TEST_F(PordMenuTest, WhereWindowsCannotBeHiddenTheHideItemsDoNothing)
{
    running.hideAndShow = false;
    load();
    // Gives Hide and Hide Other an application to act on; with nothing active they might do
    // nothing for that reason alone.
    running.setActive(u"x11:101:AlphaWin"_s);
    for (const QString& command : {u"Hide"_s, u"Hide Other"_s, u"Hide All"_s, u"Show All"_s})
        choose({command});
    EXPECT_TRUE(running.requests.isEmpty());
}

} // namespace
