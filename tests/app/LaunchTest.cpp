/*
 * Drives whole launches and checks what they leave behind: the settings file, the extras in the
 * menu bar, open alerts, login items, the bundle's information file and the notices posted. A test
 * prepares its state, calls launch() and then reads the recording objects or the file on disk.
 * That state has to be set before launch(), since the path taken there depends on it: absent
 * option bits bring the first-run settings, and a stored WelcomeDisplayed keeps the welcome away.
 * Loops build a harness or bundle per pass, so that one pass does not affect the next.
 */
#include "AppFixture.h"

#include "DockIcon.h"
#include "FirstRunSettings.h"
#include "SuiteExtras.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"

#include <QFile>
#include <QWidget>

using namespace Qt::StringLiterals;
using SuiteExtras::clockIdentifier;
using SuiteExtras::switcherIdentifier;
using SuiteExtras::todoIdentifier;

namespace {

using LaunchTest = AppFixture;

// The first-run table as another process reads it: every key, with its type.
void expectFirstRunTable(const QVariantMap& file)
{
    // The type is compared apart from the value because QVariant equality converts between
    // numbers: a qint64 read back as a double would pass the value check. A missing key leaves
    // this helper at once, but the calling test goes on.
    for (const FirstRunSettings::Setting& setting : FirstRunSettings::table()) {
        SCOPED_TRACE(setting.key.toStdString());
        ASSERT_TRUE(file.contains(setting.key));
        EXPECT_EQ(file.value(setting.key).typeId(), setting.value.typeId());
        EXPECT_EQ(file.value(setting.key), setting.value);
    }
}

TEST_F(LaunchTest, TheFirstLaunchSetsUpBeforeTheClockLoadsAndAnnouncesItselfLast)
{
    std::optional<QVariantMap> seenByTheClock;
    // Copies the file at the moment the clock is about to be added, as the clock would find it.
    // The optional tells a clock that was not loaded from one that found an empty file.
    menuBar.beforeAdd = [&](const QString& path) {
        if (path == extraPath(SuiteExtras::clockResource))
            seenByTheClock = suiteFileOnDisk();
    };
    tovana::test::LogCapture log;
    launch();

    ASSERT_TRUE(seenByTheClock) << "the clock was not loaded";
    expectFirstRunTable(*seenByTheClock);
    // All three load on a first run, although the first-run MenuItemOptBits, 0x58D9, lacks the
    // switcher's 0x2000.
    EXPECT_EQ(menuBar.loaded, (QSet<QString>{clockIdentifier, switcherIdentifier, todoIdentifier}));

    // The welcome is still up, unanswered, and the launch went on past it.
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().constFirst().alert.title, u"Welcome to Tovana 2"_s);
    EXPECT_EQ(alerts.open().constFirst().alert.first, u"OK"_s);
    ASSERT_FALSE(posted.notifications().isEmpty());
    EXPECT_EQ(posted.notifications().constLast().name, WorkspaceDidLaunchApplicationNotification);
    EXPECT_EQ(posted.names().count(WorkspaceDidLaunchApplicationNotification), 1);

    const QVariantMap file = suiteFileOnDisk();
    expectFirstRunTable(file);
    // Stored while the welcome is still unanswered, so quitting without an answer does not bring
    // it back at the next launch.
    EXPECT_EQ(file.value(u"WelcomeDisplayed"_s), QVariant(true));
    EXPECT_TRUE(file.contains(u"CalBGImagePath"_s));
    EXPECT_TRUE(log.contains(u"WriteDefaults"_s));
    ASSERT_NE(controller().menuBarPrefsWindow(), nullptr);
    EXPECT_TRUE(controller().menuBarPrefsWindow()->isVisible());
    // Nothing of the hot keys is switched on by the first run: only the
    // calculator's own default, Command and "=", is registered.
    EXPECT_EQ(hotKeys.registrations().keys(), QStringList{u"TovanaHotKeyCalculator"_s});
}

TEST_F(LaunchTest, TheFirstRunTakesTheApplicationOutOfTheLoginItems)
{
    // The entry to remove is recognised by the program it starts. The other one has a similar name
    // but another program and has to stay. An empty path here would leave nothing to compare,
    // hence the assertion.
    const QString program = appBundle.bundle().executablePath();
    ASSERT_FALSE(program.isEmpty());
    loginItems.entries = {{u"/autostart/tovana-menubar.desktop"_s, u"/usr/bin/tovana-menubar"_s},
                          {u"/autostart/tovana2.desktop"_s, program}};
    launch();
    EXPECT_EQ(loginItems.removed, QStringList{u"/autostart/tovana2.desktop"_s});
}

// The two masks are looked at separately. 0x58D9 also contains 0x8, yet the first row loads no
// to-do list, because that bit counts in MenuBarOptBits. With the bits added the masks are 0x3 |
// 0x8 = 0xB and 0x58D9 | 0x2000 = 0x78D9.
TEST_F(LaunchTest, LaterLaunchesLoadTheExtrasTheSettingsAskFor)
{
    const struct {
        const char* label;
        qint64 menuBarBits;
        qint64 menuItemBits;
        QSet<QString> loaded;
    } rows[] = {
        {"neither", 0x3, 0x58D9, {clockIdentifier}},
        {"the to-do list (0x8 of MenuBarOptBits)", 0x3 | 0x8, 0x58D9, {clockIdentifier, todoIdentifier}},
        {"the switcher (0x2000 of MenuItemOptBits)", 0x3, 0x58D9 | 0x2000, {clockIdentifier, switcherIdentifier}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // An application of its own per row: each launches once.
        AppHarness fixture;
        fixture.suite().setValue(u"WelcomeDisplayed"_s, true);
        fixture.suite().setValue(u"MenuBarOptBits"_s, row.menuBarBits);
        fixture.suite().setValue(u"MenuItemOptBits"_s, row.menuItemBits);
        fixture.suite().synchronise();
        tovana::test::LogCapture log;
        fixture.launch();
        EXPECT_EQ(fixture.menuBar.loaded, row.loaded);
        EXPECT_TRUE(fixture.alerts.open().isEmpty()) << "no welcome on a later run";
        EXPECT_FALSE(log.contains(u"WriteDefaults"_s));
        EXPECT_EQ(fixture.posted.names().count(WorkspaceDidLaunchApplicationNotification), 1);
    }
}

// Two separate decisions: absent option bits bring the first-run table, while WelcomeDisplayed,
// once set, keeps the welcome away.
TEST_F(LaunchTest, MissingOptionBitsGetTheFirstRunSettingsButNoWelcomeOnceWelcomed)
{
    suite().setValue(u"WelcomeDisplayed"_s, true);
    suite().synchronise();
    launch();
    expectFirstRunTable(suiteFileOnDisk());
    EXPECT_TRUE(alerts.open().isEmpty());
}

TEST_F(LaunchTest, AnEarlierVersionIsAskedAboutAndOnlyItsStoredMasksAreCopied)
{
    for (const auto answer : {tovana::AlertPanel::Answer::First, tovana::AlertPanel::Answer::Second}) {
        // Yes is the second button here, so the first answer is the one that leaves the old clock
        // in the menu bar.
        const bool yes = answer == tovana::AlertPanel::Answer::Second;
        SCOPED_TRACE(yes ? "Yes" : "No");
        AppHarness fixture;
        fixture.suite().setValue(u"WelcomeDisplayed"_s, true);
        fixture.suite().synchronise();
        // The earlier version kept only the bar's options.
        tovana::SettingsDomain& old = fixture.store.domain(u"com.pelorin.Tovana"_s);
        old.setValue(u"MenuBarOptBits"_s, qint64(0x41));
        old.synchronise();
        fixture.menuBar.loaded.insert(SuiteExtras::oldClockIdentifier);

        fixture.launch();
        // A single alert is the question about the old clock; the stored WelcomeDisplayed keeps
        // the welcome from adding a second.
        ASSERT_EQ(fixture.alerts.open().size(), 1);
        EXPECT_EQ(fixture.alerts.open().constFirst().alert.first, u"No"_s);
        EXPECT_EQ(fixture.alerts.open().constFirst().alert.second, u"Yes"_s);
        // Copied whatever the answer, and before it.
        EXPECT_EQ(fixture.suite().integer(u"MenuBarOptBits"_s), 0x41);
        // Absent there, so left as the first run wrote it: read as 0 it
        // would drop every optional menu item.
        EXPECT_EQ(fixture.suite().integer(u"MenuItemOptBits"_s), 0x58D9);

        fixture.alerts.answer(answer);
        fixture.drain();
        EXPECT_EQ(fixture.menuBar.loaded.contains(SuiteExtras::oldClockIdentifier), !yes);
    }
}

TEST_F(LaunchTest, OptionAtLaunchSwitchesTheDockIconForTheNextLaunchOnly)
{
    keyboard.set(Qt::AltModifier);
    launch();
    const tovana::Result<QVariant> info = tovana::PropertyList::readFile(appBundle.infoPlistPath());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->toMap().value(u"LSUIElement"_s), QVariant(qint64(1)));
    // Shows that the rewrite changed one entry and kept the others of the dictionary.
    EXPECT_EQ(info->toMap().value(u"CFBundleIdentifier"_s), QVariant(u"com.norvane.Tovana2"_s));
    // This launch goes on as it started.
    EXPECT_FALSE(controller().runsWithoutDockIcon());
    EXPECT_TRUE(alerts.open().size() == 1) << "only the welcome";
}

TEST_F(LaunchTest, AnInfoFileThatCannotBeUpdatedIsLeftAsItIsAndTheUserIsTold)
{
    const struct {
        const char* label;
        std::optional<QByteArray> contents; // none: no file
    } rows[] = {
        {"missing", std::nullopt},
        {"not a dictionary", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")},
        {"damaged", QByteArray("<plist><dict><key>LSUIElement</key>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        TestApplicationBundle bundle;
        // The bundle comes with a readable file. Removing it first gives the "missing" row its
        // state and lets the other rows put their own bytes there.
        QFile::remove(bundle.infoPlistPath());
        if (row.contents) {
            ASSERT_TRUE(tovana::StoredFile::replace(bundle.infoPlistPath(), *row.contents));
        }
        // Written as the controller writes it, on the path it would write.
        const tovana::Status written = DockIcon::writeUIElement(bundle.infoPlistPath(), 1, clock);
        EXPECT_FALSE(written);
        // A failed update has to leave the disk as it was, byte for byte. A missing file is not
        // created, and a list or a broken text is not replaced by a new dictionary without the
        // bundle's other entries.
        const tovana::StoredFile::Read after = tovana::StoredFile::read(bundle.infoPlistPath());
        if (row.contents) {
            EXPECT_EQ(after.bytes, *row.contents);
        } else {
            EXPECT_EQ(after.state, tovana::StoredFile::State::Missing);
        }
    }

    // The same failure through the controller, which adds the alert and the log line to it.
    QFile::remove(appBundle.infoPlistPath());
    tovana::test::LogCapture log;
    controller().ChangeDockIcon(1);
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().constFirst().alert.title, u"Error writing file"_s);
    EXPECT_EQ(alerts.open().constFirst().alert.message,
              u"Unable to write: %1\ninfo.plist."_s.arg(appBundle.infoPlistPath()));
    EXPECT_TRUE(log.containsPart(u"Error writting file: "_s + appBundle.infoPlistPath()));
    EXPECT_FALSE(QFile::exists(appBundle.infoPlistPath()));
}

TEST(LaunchWithoutDockIcon, OpensThePreferencesWhenTheClockDidNotLoad)
{
    // Without a Dock icon the clock's menu is the way into the application, so a refused clock
    // makes the launch open the preferences. With the clock loaded the log line has to be absent.
    for (const bool clockLoads : {false, true}) {
        SCOPED_TRACE(clockLoads ? "the clock loads" : "the clock is refused");
        AppHarness app(TestApplicationBundle::Extras::All, {{u"LSUIElement"_s, true}});
        app.suite().setValue(u"WelcomeDisplayed"_s, true);
        app.suite().setValue(u"MenuItemOptBits"_s, qint64(0x58D9));
        app.suite().synchronise();
        if (!clockLoads)
            app.menuBar.refused.insert(clockIdentifier);
        tovana::test::LogCapture log;
        app.launch();
        EXPECT_TRUE(app.controller().runsWithoutDockIcon());
        EXPECT_EQ(log.contains(u"not in dock - no menu's opening prefs"_s), !clockLoads);
    }
}

TEST_F(LaunchTest, TheCalendarOpensAtLaunchWhenItsSettingsSaySo)
{
    suite().setValue(u"WelcomeDisplayed"_s, true);
    suite().setValue(u"MenuItemOptBits"_s, qint64(0x58D9));
    suite().setValue(u"calSettings"_s, u"Calendar: S[0] W[1] D[0] M[2] W[0] T[0] V[0] T[0.950] G[0 1] 1 K[1]"_s);
    suite().synchronise();
    launch();
    ASSERT_TRUE(controller().calendarWindow());
    EXPECT_TRUE(controller().calendarWindow()->isVisible());
}

TEST_F(LaunchTest, CommandsThatArriveBeforeTheLaunchWaitForIt)
{
    // The controller is brought up first, so the command meets a running copy that has not
    // launched yet. The command is held, not dropped: the drain opens nothing, and launch() then
    // shows the calendar without a second post.
    controller();
    ASSERT_TRUE(notifications->post(TovanaCalOpenCommand));
    drain();
    EXPECT_FALSE(controller().calendarWindow()) << "a copy that may still hand over opens nothing";
    launch();
    ASSERT_TRUE(controller().calendarWindow());
    EXPECT_TRUE(controller().calendarWindow()->isVisible());
}

} // namespace
