#pragma once

#include <QPointF>
#include <QRectF>
#include <Qt>

// What a press on the menu-bar clock does, decided from the modifier keys held
// (Option is Alt, Command is Meta), the button and the current debug level.
// The first rule that applies wins:
//   1. Control and Option: the debug level becomes 1 minus itself; when the
//      result is not 0 the settings file is revealed and nothing else
//      happens, otherwise the next rules go on (and Control still holds);
//   2. Control, or any button but the primary one (a secondary click is
//      what Control-click stands for): show or hide the calendar;
//   3. Shift: show or hide the floating clocks;
//   4. Option: the menu opens (in its stock-quote form);
//   5. Command: nothing at all;
//   6. otherwise the menu opens.
struct ClickDecision {
    enum class Action { RevealSettingsFile, ShowCalendar, ToggleFloating, OpenMenuWithOption, DoNothing, OpenMenu };

    Action action = Action::OpenMenu;
    // Rule 1 ran: debugLevel is the new level.
    bool togglesDebugLevel = false;
    int debugLevel = 0;

    friend bool operator==(const ClickDecision&, const ClickDecision&) = default;

    // buttonNumber: 0 primary, 1 secondary, 2 middle, 3 and up further buttons.
    static ClickDecision forPress(Qt::KeyboardModifiers modifiers, int buttonNumber, int debugLevel);

    // A release shows or hides the calendar when it lies inside the view's
    // frame (both in the bar window's coordinates) and ends the click that
    // makes a double click (eventClickCount equals calendarClickCount).
    static bool releaseShowsCalendar(const QPointF& windowLocation, const QRectF& frameInWindow, int eventClickCount,
                                     int calendarClickCount);
};
