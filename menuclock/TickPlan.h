#pragma once

#include "LocalTime.h"

// What one second's tick of the menu-bar clock has to do, decided from the
// wall-clock time of the tick alone.
struct TickPlan {
    enum class TextImage {
        None,
        DateThenTime,      // both, the date on the left
        TimeThenDate,      // both, the time on the left
        DateAlone,         // the date, redrawn
        DateAloneIfChanged, // the date, redrawn only when its text changed
        TimeAlone,
    };

    // The analog icon is drawn instead of any text, at every tick.
    bool analogIcon = false;
    // The time and date texts are formatted and an image made of them as
    // textImage says.
    bool formatText = false;
    TextImage textImage = TextImage::None;
    // Blinking separators at an odd second: every ":" of the time format
    // becomes a space.
    bool blankSeparators = false;
    // A day other than the one the last tick saw: the new day is announced
    // (tool tip, today's recurring alarms, the calendar's "today").
    bool dayStep = false;
    // Second 0 of a minute: the chimes' moment.
    bool wholeMinute = false;
    // Second 0 of minute 0: the widest-text memory starts again.
    bool resetWidths = false;
    // 00:00:00: the new day is announced here, and dayStep stands aside.
    bool midnight = false;
    // What the tick leaves in lastDay.
    int newLastDay = 0;

    friend bool operator==(const TickPlan&, const TickPlan&) = default;
};

// The plan for the tick at `now` (the wall clock of the system zone), after a
// tick that saw the day of the month lastDay (-1 forces a full redraw and a
// day step), for the MenuBarFlags bits menuFlags and with hasSec set when a
// format shows seconds.
//
// Text is redrawn only when something visible may have changed: a forced
// refresh, seconds in a format, a whole minute, or blinking separators. A
// missed second 0 is not caught up on, except that a day the clock has not yet
// announced is announced by the first tick that sees it.
TickPlan planTick(const LocalTime& now, int lastDay, int menuFlags, bool hasSec);
