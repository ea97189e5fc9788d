/*
 * Checks the two pure decisions behind a click on the clock, without a window or an extra.
 * forPress() turns modifiers, button and current debug level into an action and a new level;
 * releaseShowsCalendar() judges a mouse release by its position and click count. Both tests walk a
 * table whose row names state the rule, so a new rule needs a row for each neighbour it could
 * clash with.
 */
#include "ClickDecision.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Action = ClickDecision::Action;

TEST(ClickDecision, TheFirstRuleThatAppliesWins)
{
    constexpr auto none = Qt::NoModifier;
    constexpr auto control = Qt::ControlModifier;
    constexpr auto option = Qt::AltModifier;
    constexpr auto shift = Qt::ShiftModifier;
    constexpr auto command = Qt::MetaModifier;
    // Control with Option sets the level to 1 minus the old one: 0 gives 1, 1 gives 0 and 2 gives
    // -1. Where the result is not 0 the settings file is revealed; at 0 the press falls through to
    // the Control rule and shows the calendar. Below that the order is Control, Shift, Option,
    // Command, which the rows with two modifiers pin down.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int button;
        int level;
        Action action;
        bool toggles;
        int newLevel;
    } cases[] = {
        {"Control-Option at level 0 turns debugging on and reveals the settings", control | option, 0, 0,
         Action::RevealSettingsFile, true, 1},
        {"Control-Option at level 1 turns it off and goes on as a Control-click", control | option, 0, 1,
         Action::ShowCalendar, true, 0},
        {"Control-Option at level 2 gives -1, which is still on", control | option, 0, 2, Action::RevealSettingsFile,
         true, -1},
        {"Control-Option-Shift at level 1 is still a Control-click", control | option | shift, 0, 1,
         Action::ShowCalendar, true, 0},
        {"Control shows the calendar", control, 0, 0, Action::ShowCalendar, false, 0},
        {"Control wins over Shift", control | shift, 0, 0, Action::ShowCalendar, false, 0},
        {"the secondary button shows the calendar", none, 1, 0, Action::ShowCalendar, false, 0},
        {"the middle button shows the calendar", none, 2, 0, Action::ShowCalendar, false, 0},
        {"a further button shows the calendar", none, 3, 0, Action::ShowCalendar, false, 0},
        {"Shift toggles the floating clocks", shift, 0, 0, Action::ToggleFloating, false, 0},
        {"Shift wins over Option", shift | option, 0, 0, Action::ToggleFloating, false, 0},
        {"Shift wins over Command", shift | command, 0, 0, Action::ToggleFloating, false, 0},
        {"Option opens the menu in its Option form", option, 0, 0, Action::OpenMenuWithOption, false, 0},
        {"Option wins over Command", option | command, 0, 0, Action::OpenMenuWithOption, false, 0},
        {"Command does nothing", command, 0, 0, Action::DoNothing, false, 0},
        {"a plain click opens the menu", none, 0, 0, Action::OpenMenu, false, 0},
        {"a plain click keeps the debug level", none, 0, 2, Action::OpenMenu, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClickDecision d = ClickDecision::forPress(c.modifiers, c.button, c.level);
        EXPECT_EQ(int(d.action), int(c.action));
        EXPECT_EQ(d.togglesDebugLevel, c.toggles);
        // Without a toggle the level must come back unchanged, as the last row shows with 2.
        EXPECT_EQ(d.debugLevel, c.newLevel);
    }
}

TEST(ClickDecision, OnlyTheSecondReleaseOfADoubleClickInsideTheClockShowsTheCalendar)
{
    // The clock covers x from 100 to 160 and y from 0 to 24. So (130, 12) is its middle, (90, 12)
    // lies 10 left of it and (130, 40) lies 16 below it.
    const QRectF frame(100, 0, 60, 24);
    const struct {
        const char* name;
        QPointF at;
        int clickCount;
        bool shows;
    } cases[] = {
        {"second release inside", {130, 12}, 2, true},
        {"first release inside", {130, 12}, 1, false},
        {"third release inside", {130, 12}, 3, false},
        {"second release after leaving the clock", {90, 12}, 2, false},
        {"second release below the bar", {130, 40}, 2, false},
    };
    // The count must be exactly 2; a third release in the same place does not show the calendar
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClickDecision::releaseShowsCalendar(c.at, frame, c.clickCount, 2), c.shows);
    }
}

} // namespace
