/*
 * Runs the built application as a process of its own and checks it from outside: the extras the
 * bar holds, the settings file, its error text and exit code, and its windows on a private X
 * display. A test writes its settings and starts the server, where it needs them, before the
 * application. The recorder for the launch notice also comes first, because that notice marks the
 * end of start-up and a later recorder could miss it. CalendarFromTheClock adds mouse and key
 * input, and compares the window, the clock's menu item and the notices on the bus after each
 * action.
 */
#include "FirstRunSettings.h"
#include "SuiteProcesses.h"

#include "NotificationRecorder.h"
#include "PrivateDisplay.h"
#include "SettingsDomainHelpers.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "menubar/MenuBarNames.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "storage/StoredFile.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;
using tovana::test::NotificationRecorder;

namespace {

// An identifier and a number, in the form loadedExtras() returns them. The tests compare whole
// lists, so the number and the order of the extras count as well as their presence.
const QString clockLoaded = u"com.norvane.TovanaMenu2 999"_s;
// The 0 is the same number that a test below passes to add() when it loads the enabler itself.
const QString enablerLoaded = u"org.norvane.Tovana.MenuCracker 0"_s;
// The first run loads the application switcher after the clock.
const QString switcherLoaded = u"com.norvane.TovanaVob2 999"_s;
// Then the to-do list, which stays in the bar when the suite quits.
const QString todoLoaded = u"com.norvane.TovanaCAL 999"_s;

// Adds ways to set and read settings without going through the running application. The readers go
// to the file itself, so they show what has really reached the disk.
class ApplicationProcess : public SuiteProcesses {
protected:
    // The maker check of the server: only the suite's own platform pieces
    // are accepted until an enabler is loaded.
    void refuseUnknownMakers()
    {
        // Both tests that use this call it before startServer(), so the rule holds by the time the
        // first extra is offered.
        tovana::test::writeDomainFileAsAnotherProcess(tovana::menuBarNames::settingsDomain(),
                                                      {{tovana::menuBarNames::refuseUnknownMakersKey(), true}});
    }

    // The file of the domain com.norvane.Tovana2, which the calendar tests below write by its
    // name.
    static QString settingsPath() { return tovana::Paths::userPreferences() + u"/com.norvane.Tovana2.plist"_s; }
    QVariantMap suiteFile() const
    {
        // A file that cannot be read gives an empty map, so the caller sees a failed comparison
        // for each key it looks up.
        const tovana::Result<QVariant> read = tovana::PropertyList::readFile(settingsPath());
        return read ? read->toMap() : QVariantMap();
    }
    // Compared as raw bytes, so that a rewrite with equal values but another layout counts as a
    // change too.
    QByteArray settingsBytes() const { return tovana::StoredFile::read(settingsPath()).bytes; }
};

// Three stages on one running instance, each resting on the one before: the first run, a second
// copy that has to leave while the first still runs, and the quit notice. A new check has to go
// into the stage whose state it needs.
TEST_F(ApplicationProcess, TheFirstLaunchSetsTheSuiteUpAndASecondCopyHandsOver)
{
    startServer();
    // What the bar holds at the moment the launch is announced.
    std::optional<QStringList> loadedAtNotice;
    QObject listener;
    // The list is taken inside the callback. Read after the wait below, it could already hold
    // extras that were loaded after the notice, and a notice sent too early would go unseen.
    ASSERT_TRUE(notifications->addObserver(&listener, WorkspaceDidLaunchApplicationNotification,
                                           [&](const tovana::Notification&) {
                                               // Keeps the list of the first notice; a further one
                                               // would otherwise overwrite it.
                                               if (!loadedAtNotice)
                                                   loadedAtNotice = loadedExtras();
                                           }));
    // Stays in place for the whole test: it first waits for the launch, and later shows that the
    // second copy announced nothing.
    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);

    ChildProcess first(executableOf(builtApplication()));
    ASSERT_TRUE(first.started()) << first.startError().toStdString();
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << first.errors().toStdString();
    // The recorder and the listener observe the same notice separately, so this makes sure that
    // the listener ran as well before the optional is dereferenced.
    ASSERT_TRUE(loadedAtNotice);
    EXPECT_EQ(*loadedAtNotice, (QStringList{clockLoaded, switcherLoaded, todoLoaded}));

    const QVariantMap file = suiteFile();
    for (const FirstRunSettings::Setting& setting : FirstRunSettings::table()) {
        SCOPED_TRACE(setting.key.toStdString());
        // QVariant compares numbers of different types by value, so an integer 1 would pass for a
        // stored true. The type is therefore checked on its own.
        EXPECT_EQ(file.value(setting.key).typeId(), setting.value.typeId());
        EXPECT_EQ(file.value(setting.key), setting.value);
    }
    EXPECT_EQ(file.value(u"WelcomeDisplayed"_s), QVariant(true));
    // The same text has to be missing from the second copy's errors below. Finding it here shows
    // that it does appear when the first run writes its settings.
    EXPECT_TRUE(first.errors().contains(u"WriteDefaults"_s));

    // A second copy leaves before it touches the settings, even those that
    // would have it write the first-run settings again.
    QVariantMap withoutOptionBits = file;
    withoutOptionBits.remove(u"MenuItemOptBits"_s);
    ASSERT_TRUE(tovana::PropertyList::writeFile(settingsPath(), withoutOptionBits));
    // Read after the key was taken out, so the comparison below starts from the shortened file.
    const QByteArray settingsBefore = settingsBytes();
    ChildProcess second(executableOf(builtApplication()));
    ASSERT_TRUE(second.waitForExit(std::chrono::seconds(20))) << second.errors().toStdString();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.errors().contains(u"runs already"_s)) << second.errors().toStdString();
    EXPECT_FALSE(second.errors().contains(u"WriteDefaults"_s)) << second.errors().toStdString();
    EXPECT_EQ(settingsBytes(), settingsBefore);
    // A notice the second copy sent just before it ended could still be on its way. The pause lets
    // it arrive before the count is taken as final.
    QTest::qWait(200);
    EXPECT_EQ(notices.count(), 1);

    ASSERT_TRUE(notifications->post(TovanaQuitAllNotification));
    ASSERT_TRUE(first.waitForExit(std::chrono::seconds(20))) << first.errors().toStdString();
    EXPECT_EQ(first.exitCode(), 0);
    // The server goes on running after the application, so its list now shows what the application
    // left behind: the clock and the switcher are gone.
    EXPECT_EQ(loadedExtras(), QStringList{todoLoaded});
}

// The clock is offered first and refused, then the enabler is loaded and the clock offered again.
// The order of the list and the number of refusals together prove this path.
TEST_F(ApplicationProcess, ARefusedClockLoadsOnceTheEnablerIsInFront)
{
    refuseUnknownMakers();
    startServer();
    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
    ChildProcess app(executableOf(builtApplication()));
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    // The clock stands behind the enabler because only its second attempt succeeded; the first
    // left nothing but the refusal counted below.
    EXPECT_EQ(loadedExtras(), (QStringList{enablerLoaded, clockLoaded, switcherLoaded, todoLoaded}));
    const QString clockPath = builtApplication() + u"/Contents/Resources/TovanaMenu.menu"_s;
    // Exactly one refusal: none would mean that the enabler was loaded without trying the clock
    // first, two that the second attempt failed as well.
    EXPECT_EQ(serverLinesWith(u"Refused menu extra \"%1\""_s.arg(clockPath)), 1) << serverOutput().toStdString();
}

// Here the enabler is loaded before the application starts, so loading it cannot be the cure for a
// refused clock and a second attempt would be pointless.
TEST_F(ApplicationProcess, AClockRefusedWithTheEnablerInPlaceIsNotAddedAgain)
{
    refuseUnknownMakers();
    startServer();
    ASSERT_EQ(add(builtApplication() + u"/Contents/Resources/MenuCracker.menu"_s, 0), tovana::MenuBarStatus::Ok);
    // The bundle carries the clock's own identifier, com.norvane.TovanaMenu2, and sits in a copy
    // of the application, so the built one stays as it is for the other tests.
    const QString copy =
        copyApplicationWithClock(makeProbeBundle(u"RefusingClock"_s, u"com.norvane.TovanaMenu2"_s, u"RefusingProbe"_s));

    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
    ChildProcess app(executableOf(copy));
    ASSERT_TRUE(app.started()) << app.startError().toStdString();
    // The launch is announced although the clock was refused: a missing clock does not stop the
    // start.
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    EXPECT_EQ(loadedExtras(), QStringList{enablerLoaded});
    // One refusal means one attempt; adding the clock again would give a second line.
    EXPECT_EQ(serverLinesWith(u"Refused menu extra \"%1/Contents/Resources/TovanaMenu.menu\""_s.arg(copy)), 1)
        << serverOutput().toStdString();
    // This one line comes from the test's own add(). A second would mean that the application
    // loaded the enabler again.
    EXPECT_EQ(serverLinesWith(u"Loaded menu extra org.norvane.Tovana.MenuCracker"_s), 1);
}

// The test does not call startServer(): the hot key and the calendar window are followed through
// the application's error text alone.
TEST_F(ApplicationProcess, TheCalendarHotKeyShowsAndHidesTheCalendarOnARealDisplay)
{
    tovana::test::PrivateDisplay display;
    if (!display.ok())
        GTEST_SKIP() << "no X server: " << display.error().toStdString();
    // Key 8 with modifiers 0xB00 is the combination pressed below as super+shift+alt+c, so the two
    // have to change together. 0xB00 is 0x800 + 0x200 + 0x100, one bit for each of the three
    // modifier keys.
    tovana::test::writeDomainFileAsAnotherProcess(u"com.norvane.Tovana2"_s,
                                                  {{u"WelcomeDisplayed"_s, true},
                                                   {u"MenuItemOptBits"_s, 0x58D9},
                                                   {u"CalHotKeyEnabled"_s, true},
                                                   {u"hotKeyCodeCal"_s, 8},
                                                   {u"hotKeyModifiersCal"_s, 0xB00}});
    NotificationRecorder notices(*notifications, WorkspaceDidLaunchApplicationNotification);
    ChildProcess app(executableOf(builtApplication()), {}, display.environment());
    ASSERT_TRUE(notices.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    // A failed registration is caught here with its message; otherwise it would show only after
    // three waits of five seconds each.
    ASSERT_FALSE(app.errors().contains(u"couldn't register Calendar hot key"_s)) << app.errors().toStdString();

    // Command-Shift-Option-C: Super, Shift and Alt on this keyboard.
    for (const QString& wanted : {u"Calendar window shown"_s, u"Calendar window hidden"_s, u"Calendar window shown"_s}) {
        // The error text only grows, and "Calendar window shown" is wanted in the first and the
        // third round. A plain search would find the first round's line in the third, so the count
        // has to rise above its earlier value.
        const qsizetype before = app.errors().count(wanted);
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"super+shift+alt+c"_s}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.errors().count(wanted) > before; }, 5000))
            << wanted.toStdString() << "\n" << app.errors().toStdString();
    }
    // Three presses give three reports; a fourth would mean that one press was handled twice.
    EXPECT_EQ(app.errors().count(u"Calendar hotkey"_s), 3);
}

// The clock in a real bar and the main application on one X server of the
// test's own, both on the test's bus: the calendar shown and hidden from the
// clock's menu, chosen with the mouse and the keys as a user would.
class CalendarFromTheClock : public ApplicationProcess {
protected:
    void SetUp() override
    {
        // The base goes first, so its part of the fixture is ready even when the test is skipped.
        // After a skip in SetUp() GoogleTest does not run the test body, so the tests can use the
        // display and xdotool without asking again.
        ApplicationProcess::SetUp();
        if (!display.ok())
            GTEST_SKIP() << "no X server: " << display.error().toStdString();
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    }

    QString clockMenu() const
    {
        const QString menus = tovana::test::runCommand(server->environment(), {u"--print-menus"_s}).standardOutput;
        // The newline ends the identifier, so a longer one with the same beginning is not taken
        // for the clock.
        const qsizetype clock = menus.indexOf(u"com.norvane.TovanaMenu2\n"_s);
        // The clock's part ends before the first notifier item after it. With no such item
        // indexOf() gives -1, the length becomes negative and mid() takes everything to the end.
        return clock < 0 ? QString() : menus.mid(clock, menus.indexOf(u"\nnotifier item"_s, clock) - clock);
    }

    // What the clock's calendar item says once it settles on wanted (or
    // after ten seconds).
    QString calendarItem(const QString& wanted) const
    {
        // The tag picks out the item whatever its title says. From "Hide Calendar..." tag -81 the
        // first group takes the title without its quotes.
        static const QRegularExpression item(u"\"((Show|Hide) Calendar\\.\\.\\.)\" tag -81"_s);
        QString said;
        // The outcome of the wait is dropped on purpose: callers compare the returned text, so a
        // failure shows what the item really said.
        static_cast<void>(QTest::qWaitFor([&] {
            said = item.match(clockMenu()).captured(1);
            return said == wanted;
        }, 10000));
        return said;
    }

    // How many windows the X server shows whose name (or class) matches.
    int visibleWindows(const QString& what, const QString& pattern) const
    {
        QProcess search;
        search.setProcessEnvironment(display.environment());
        search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, what, pattern});
        // A search that does not end gives -1, not 0, so it cannot pass for "no window".
        if (!search.waitForFinished(10000))
            return -1;
        // xdotool prints one window per line. The empty part after the last newline is skipped, so
        // two lines give 2 and no output gives 0.
        return int(QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size());
    }
    // The anchors keep out windows that merely have the word somewhere in their title.
    int visibleCalendarWindows() const { return visibleWindows(u"--name"_s, u"^Calendar$"_s); }

    // How many times Up takes a freshly opened clock menu to its calendar
    // item: the keys pass over separators, rows of locations and disabled
    // items, from the bottom.
    int upPressesToCalendarItem() const
    {
        // Keeps the order of the menu, because the number of presses is worked out from an item's
        // place in this list.
        QStringList items;
        for (const QString& line : clockMenu().split(u'\n')) {
            // The top level of the menu only, as far as the keys stop on it.
            if (line.startsWith(u"    \""_s) && line.contains(u", enabled"_s))
                items << line;
        }
        // The first Up lands on the last item. With five items and the calendar at index 3, the
        // result is 5 - 3 = 2 presses. 0 means that the item was not found, and the caller refuses
        // it.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (items.at(i).contains(u"\" tag -81"_s))
                return int(items.size() - i);
        }
        return 0;
    }

    // Opens the clock's menu with a click on the clock, the right end of the
    // bar, and chooses its calendar item with the keys.
    void chooseCalendarItem()
    {
        // A failed ASSERT leaves only this function, which has to return void for that; the
        // calling test goes on and its own checks then fail.
        const int presses = upPressesToCalendarItem();
        ASSERT_GT(presses, 0) << "no calendar item in the clock's menu\n" << clockMenu().toStdString();
        const QString bar = scratch.path() + u"/bar.png"_s;
        ASSERT_EQ(tovana::test::runCommand(server->environment(), {u"--snapshot"_s, bar}).exitCode, 0);
        const QImage picture(bar);
        int right = -1;
        // Looks from the right edge for the first column that differs from the bar's background,
        // taking the leftmost pixel of the same row as background, so a bar shaded from top to
        // bottom works too. A picture that could not be loaded has width 0, which leaves right at
        // -1.
        for (int x = picture.width() - 1; x > 0 && right < 0; --x) {
            for (int y = 0; y < picture.height(); ++y) {
                if (picture.pixel(x, y) != picture.pixel(0, y)) {
                    right = x;
                    break;
                }
            }
        }
        // The click goes 20 pixels left of the column found, so the limit keeps it well inside the
        // picture: 780 gives x = 760, and the smallest accepted value, 31, gives 11.
        ASSERT_GT(right, 30) << "no clock in the bar";
        // Positions in the picture are used as positions on the screen, which holds as long as the
        // bar starts in the display's top left corner.
        const QString x = QString::number(right - 20);
        const QString y = QString::number(picture.height() / 2);
        // The menu is one window more.
        const int before = visibleWindows(u"--class"_s, u"."_s);
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"mousemove"_s, x, y, u"click"_s, u"1"_s}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows(u"--class"_s, u"."_s) > before; }, 10000))
            << "the clock's menu did not open";
        // A window that is visible need not take keys yet, and one lost Up would choose the wrong
        // item.
        QTest::qWait(200);
        QStringList keys{u"key"_s};
        for (int i = 0; i < presses; ++i)
            keys << u"Up"_s;
        // All keys go in one call; two presses give "xdotool key Up Up Return".
        ASSERT_TRUE(display.run(u"xdotool"_s, keys << u"Return"_s));
    }

    // How often each calendar notice went over the bus once it has been
    // quiet for a second.
    std::pair<qsizetype, qsizetype> noticesWhenIdle(const NotificationRecorder& opened,
                                                    const NotificationRecorder& closed) const
    {
        // No count can equal -1, so the loop waits at least once. It ends only after a full second
        // without a new notice: if the sum goes from 1 to 2 during the wait, another second
        // follows.
        qsizetype seen = -1;
        while (seen != opened.count() + closed.count()) {
            seen = opened.count() + closed.count();
            QTest::qWait(1000);
        }
        return {opened.count(), closed.count()};
    }

    tovana::test::PrivateDisplay display;
};

TEST_F(CalendarFromTheClock, ShowHideAndShowAgainKeepOneWindowAndTheClocksItemInStepWithoutANoticeLoop)
{
    tovana::test::writeDomainFileAsAnotherProcess(u"com.norvane.Tovana2"_s,
                                                  {{u"WelcomeDisplayed"_s, true},
                                                   {u"MenuBarOptBits"_s, 0x3},
                                                   {u"MenuItemOptBits"_s, 0x58D9},
                                                   {u"CalHotKeyEnabled"_s, true},
                                                   {u"hotKeyCodeCal"_s, 8},
                                                   {u"hotKeyModifiersCal"_s, 0xB00}});
    // The server gets the same display as the application, so the bar and its menu are real
    // windows that the mouse can reach.
    startServer(display.environment());
    NotificationRecorder launched(*notifications, WorkspaceDidLaunchApplicationNotification);
    NotificationRecorder opened(*notifications, TovanaCalOpenCommand);
    NotificationRecorder closed(*notifications, TovanaCalCloseNotification);
    ChildProcess app(executableOf(builtApplication()), {}, display.environment());
    ASSERT_TRUE(launched.waitForCount(1, std::chrono::seconds(20))) << app.errors().toStdString();
    // Checks the starting point: the clock is in the bar, its item offers to show the calendar,
    // and no calendar is open yet.
    ASSERT_EQ(calendarItem(u"Show Calendar..."_s), u"Show Calendar..."_s) << clockMenu().toStdString();
    ASSERT_EQ(visibleCalendarWindows(), 0);

    // The two notice columns are running totals, not counts per step: showing again raises opened
    // from 1 to 2 and leaves closed at 1.
    const struct {
        const char* step;
        const char* item; // the clock's item afterwards
        int windows;
        qsizetype opened; // notices on the bus so far
        qsizetype closed;
    } steps[] = {
        {"show", "Hide Calendar...", 1, 1, 0},
        {"hide", "Show Calendar...", 0, 1, 1},
        {"show again", "Hide Calendar...", 1, 2, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        chooseCalendarItem();
        const QString item = QString::fromUtf8(step.item);
        EXPECT_EQ(calendarItem(item), item) << app.errors().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return visibleCalendarWindows() == step.windows; }, 10000))
            << visibleCalendarWindows() << " calendar windows\n" << app.errors().toStdString();
        // If the clock and the application answered each other's notices, the totals would go
        // above these numbers.
        EXPECT_EQ(noticesWhenIdle(opened, closed), std::pair(step.opened, step.closed));
        // Looked at again after the quiet second, because a late echo could have hidden the window
        // or opened another since the first check.
        EXPECT_EQ(visibleCalendarWindows(), step.windows);
    }

    // The hot key hides the calendar shown from the menu, and the clock hears of it.
    ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"super+shift+alt+c"_s}));
    EXPECT_EQ(calendarItem(u"Show Calendar..."_s), u"Show Calendar..."_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleCalendarWindows() == 0; }, 10000));
    // The hot key's hide raises closed from 1 to 2, while opened stays at 2.
    EXPECT_EQ(noticesWhenIdle(opened, closed), std::pair(qsizetype(2), qsizetype(2)));
}

} // namespace
