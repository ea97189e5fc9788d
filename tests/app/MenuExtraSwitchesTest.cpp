/*
 * Checks the switches that load and remove the suite's menu extras, and the sheet that quits the
 * suite. flip() throws one switch, waits for its completion callback and hands back the new flags,
 * so a test can feed the result of one flip into the next. Outcomes are read from the returned
 * flags, from the menu bar's loaded set and call record, and from the suite's settings file.
 */
#include "AppFixture.h"
#include "MenuExtraDelegate.h"
#include "MenuExtraSwitches.h"
#include "SuiteExtras.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;
using Sender = MenuExtraSwitches::Sender;

namespace {

class MenuExtraSwitchesTest : public AppFixture {
protected:
    MenuExtraSwitchesTest()
        : extras(menuBar, clock, extraPath(SuiteExtras::enablerResource)),
          switches(extras, appBundle.bundle(), suite(), clock, alerts, keyboard, desktop)
    {
    }

    // The flags come back from the call itself; the load or removal reports later through the
    // callback. Waiting for it here means that menuBar shows the outcome by the time the caller
    // looks.
    MenuExtraSwitches::Flags flip(Sender sender, bool on, MenuExtraSwitches::Flags flags = {})
    {
        bool done = false;
        QObject context;
        const MenuExtraSwitches::Flags changed = switches.ShowHideMenuExtra(sender, on, flags, &context, [&] { done = true; });
        EXPECT_TRUE(settle([&] { return done; }));
        return changed;
    }

    // Has to stay before switches, which is constructed from it.
    MenuExtraDelegate extras;
    MenuExtraSwitches switches;
};

TEST_F(MenuExtraSwitchesTest, TheToDoAndSwitcherBoxesLoadAndRemoveTheirExtras)
{
    MenuExtraSwitches::Flags flags = flip(Sender::ShowTodo, true);
    EXPECT_EQ(flags.menuFlags, 0x8);
    EXPECT_TRUE(menuBar.loaded.contains(SuiteExtras::todoIdentifier));
    flags = flip(Sender::ShowTodo, false, flags);
    EXPECT_EQ(flags.menuFlags, 0);
    EXPECT_FALSE(menuBar.loaded.contains(SuiteExtras::todoIdentifier));

    // 0x58D9 lacks the bit 0x2000, so the box makes it 0x78D9 and keeps the bits that were already
    // set.
    flags = flip(Sender::ShowSwitcher, true, {0x3, 0x58D9});
    EXPECT_EQ(flags.MenuItemFlags, 0x58D9 | 0x2000);
    EXPECT_TRUE(menuBar.loaded.contains(SuiteExtras::switcherIdentifier));
    // The switcher's bit is stored for the clock at once.
    EXPECT_EQ(suiteFileOnDisk().value(u"MenuItemOptBits"_s), QVariant(qint64(0x58D9 | 0x2000)));

    // The dock box belongs to no menu extra: it still completes, but leaves MenuItemFlags and the
    // menu bar untouched.
    const QStringList callsBefore = menuBar.calls;
    EXPECT_EQ(flip(Sender::ShowInDock, true, flags).MenuItemFlags, flags.MenuItemFlags);
    EXPECT_EQ(menuBar.calls, callsBefore);
}

TEST_F(MenuExtraSwitchesTest, TheClockReplacesTheDesktopsClockEvenWhenItFailsToLoad)
{
    for (const bool clockLoads : {true, false}) {
        SCOPED_TRACE(clockLoads ? "the clock loads" : "the clock is refused");
        // Both passes share one menu bar, so its state is set afresh. With the enabler already
        // loaded a refused clock stays refused, and the desktop's clock must still go, after the
        // add was sent.
        menuBar.loaded = {SuiteExtras::systemClockIdentifier, TestApplicationBundle::enablerIdentifier};
        menuBar.refused.clear();
        if (!clockLoads)
            menuBar.refused.insert(SuiteExtras::clockIdentifier);
        menuBar.calls.clear();
        flip(Sender::ShowClock, true);
        EXPECT_EQ(menuBar.loaded.contains(SuiteExtras::clockIdentifier), clockLoads);
        EXPECT_FALSE(menuBar.loaded.contains(SuiteExtras::systemClockIdentifier));
        EXPECT_EQ(menuBar.callsOf(u"remove"_s).constLast(), u"remove "_s + SuiteExtras::systemClockIdentifier);
        EXPECT_GT(menuBar.calls.indexOf(u"remove "_s + SuiteExtras::systemClockIdentifier),
                  menuBar.calls.indexOf(u"add %1 999"_s.arg(extraPath(SuiteExtras::clockResource))));
    }
}

// When the suite's clock is already loaded, the switch logs that and skips the removal of the
// desktop's clock. Switching off afterwards still removes the suite's own.
TEST_F(MenuExtraSwitchesTest, AClockAlreadyThereLeavesTheDesktopsClockAlone)
{
    menuBar.loaded = {SuiteExtras::clockIdentifier, SuiteExtras::systemClockIdentifier};
    tovana::test::LogCapture log;
    flip(Sender::ShowClock, true);
    EXPECT_TRUE(log.contains(u"Tovana Menu Extra Already loaded"_s));
    EXPECT_TRUE(menuBar.loaded.contains(SuiteExtras::systemClockIdentifier));
    flip(Sender::ShowClock, false);
    EXPECT_FALSE(menuBar.loaded.contains(SuiteExtras::clockIdentifier));
}

TEST_F(MenuExtraSwitchesTest, TheQuitSheetRemovesAllThreeOnlyOnQuit)
{
    // Close comes first and must leave the three extras loaded; Quit then removes them. Alt is
    // held in both passes, so the answer alone makes the difference.
    for (const auto answer : {tovana::AlertPanel::Answer::Second, tovana::AlertPanel::Answer::First}) {
        const bool quit = answer == tovana::AlertPanel::Answer::First;
        SCOPED_TRACE(quit ? "Quit" : "Close");
        menuBar.loaded = {SuiteExtras::clockIdentifier, SuiteExtras::switcherIdentifier, SuiteExtras::todoIdentifier};
        menuBar.calls.clear();
        bool terminated = false;
        bool dismissed = false;
        keyboard.set(Qt::AltModifier);
        switches.QuitTovana(nullptr, [&] { terminated = true; }, [&] { dismissed = true; });
        ASSERT_EQ(alerts.open().size(), 1);
        EXPECT_TRUE(alerts.open().constFirst().sheet);
        EXPECT_EQ(alerts.open().constFirst().alert.title, u"Quit Tovana"_s);
        EXPECT_EQ(alerts.open().constFirst().alert.first, u"Quit"_s);
        EXPECT_EQ(alerts.open().constFirst().alert.second, u"Close"_s);
        alerts.answer(answer);
        // The result is not checked, since after Close terminated stays false and the wait has to
        // run out.
        settle([&] { return terminated; }, std::chrono::seconds(1));
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(terminated, quit);
        EXPECT_EQ(menuBar.loaded.isEmpty(), quit);
        if (quit) {
            // The comparison is ordered: the extras have to be removed in this sequence.
            EXPECT_EQ(menuBar.callsOf(u"remove"_s),
                      (QStringList{u"remove com.norvane.TovanaVob2"_s, u"remove com.norvane.TovanaMenu2"_s,
                                   u"remove com.norvane.TovanaCAL"_s}));
        }
        EXPECT_EQ(desktop.requests().size(), quit ? 1 : 0);
    }
}

} // namespace
