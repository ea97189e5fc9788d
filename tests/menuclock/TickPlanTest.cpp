/*
 * Checks planTick, which decides what the clock does at a tick, against a table of moments. Each
 * row gives the local time, the day of the last tick, the flags and whether a format shows
 * seconds, together with the few actions expected. planOf widens these into a full TickPlan for
 * the comparison, and PrintTo makes a mismatch readable. All input is in the row, so no clock runs
 * and the rows do not depend on one another.
 */
#include "MenuBarFlags.h"
#include "TickPlan.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by argument-dependent lookup, so beside the type in the global namespace.
static void PrintTo(const TickPlan& p, std::ostream* os)
{
    *os << "{analog " << p.analogIcon << ", format " << p.formatText << ", image " << int(p.textImage)
        << ", blank " << p.blankSeparators << ", dayStep " << p.dayStep << ", minute " << p.wholeMinute
        << ", reset " << p.resetWidths << ", midnight " << p.midnight << ", lastDay " << p.newLastDay << "}";
}

namespace {

using Image = TickPlan::TextImage;

// The day defaults to 6, the last day in most rows, so a row has a new day only where it gives
// another day or another lastDay.
LocalTime at(int hour, int minute, int second, int day = 6)
{
    LocalTime t;
    t.year = 2024;
    t.month = 3;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

// What a tick is expected to do; newLastDay is always the tick's day.
struct Expect {
    // Everything is off by default, so a row names only what should happen and {} means that the
    // tick does nothing.
    bool analog = false;
    bool format = false;
    Image image = Image::None;
    bool blank = false;
    bool dayStep = false;
    bool minute = false;
    bool reset = false;
    bool midnight = false;
};

// newLastDay comes from the tick itself, so every row also checks that the day is handed on, even
// when nothing is drawn.
TickPlan planOf(const LocalTime& now, const Expect& e)
{
    TickPlan p;
    p.analogIcon = e.analog;
    p.formatText = e.format;
    p.textImage = e.image;
    p.blankSeparators = e.blank;
    p.dayStep = e.dayStep;
    p.wholeMinute = e.minute;
    p.resetWidths = e.reset;
    p.midnight = e.midnight;
    p.newLastDay = now.day;
    return p;
}

TEST(TickPlan, DecidesEachTickFromTheTimeAlone)
{
    constexpr int both = MenuBarFlags::ShowTime | MenuBarFlags::ShowDate;
    constexpr int timeOnly = MenuBarFlags::ShowTime;
    constexpr int dateOnly = MenuBarFlags::ShowDate;
    constexpr int blinking = MenuBarFlags::ShowTime | MenuBarFlags::BlinkSeparators;
    // A lastDay of -1 matches no day and so forces a redraw, as at load or after a zone change. A
    // real earlier day only runs the day step when time and date are shown: at 9:15:27 on the 7th
    // after the 6th nothing is drawn. Midnight replaces the day step: at 0:00:00 after day 5
    // midnight is set and dayStep is not, but at 0:00:01 with lastDay still 5 the day step makes
    // up for the missed tick.
    const struct {
        const char* name;
        LocalTime now;
        int lastDay;
        int flags;
        bool hasSec;
        Expect want;
    } cases[] = {
        {"midnight announces the new day and resets the widths", at(0, 0, 0), 5, both, false,
         {.format = true, .image = Image::TimeThenDate, .minute = true, .reset = true, .midnight = true}},
        {"one second after midnight nothing runs again", at(0, 0, 1), 6, both, false, {}},
        {"a whole hour resets the widths but is no midnight", at(3, 0, 0), 6, both, false,
         {.format = true, .image = Image::TimeThenDate, .minute = true, .reset = true}},
        {"half past is a whole minute only", at(3, 30, 0), 6, both, false,
         {.format = true, .image = Image::TimeThenDate, .minute = true}},
        {"an ordinary second without seconds shown draws nothing", at(10, 41, 13), 6, both, false, {}},
        {"seconds in a format redraw every second", at(10, 41, 13), 6, both, true,
         {.format = true, .image = Image::TimeThenDate}},
        {"blinking blanks the separators at an odd second", at(10, 41, 13), 6, blinking, false,
         {.format = true, .image = Image::TimeAlone, .blank = true}},
        {"blinking keeps the separators at an even second", at(10, 41, 14), 6, blinking, false,
         {.format = true, .image = Image::TimeAlone}},
        {"the time alone at a whole minute", at(10, 42, 0), 6, timeOnly, false,
         {.format = true, .image = Image::TimeAlone, .minute = true}},
        {"date first when asked", at(10, 42, 0), 6, both | MenuBarFlags::DateFirst, false,
         {.format = true, .image = Image::DateThenTime, .minute = true}},
        {"the date alone is drawn at load", at(10, 41, 13), -1, dateOnly, false,
         {.format = true, .image = Image::DateAlone, .dayStep = true}},
        {"the date alone at a whole minute is redrawn only if its text changed", at(10, 42, 0), 6, dateOnly, false,
         {.format = true, .image = Image::DateAloneIfChanged, .minute = true}},
        {"the date alone on a new day", at(10, 42, 0, 7), 6, dateOnly, false,
         {.format = true, .image = Image::DateAlone, .dayStep = true, .minute = true}},
        {"a new day outside hour 0 runs the day step", at(9, 15, 27, 7), 6, both, false, {.dayStep = true}},
        {"a zone change at 10:15:27 redraws and runs the day step", at(10, 15, 27), -1, both, false,
         {.format = true, .image = Image::TimeThenDate, .dayStep = true}},
        {"a refresh within hour 0 still runs the day step", at(0, 30, 10), -1, both, false,
         {.format = true, .image = Image::TimeThenDate, .dayStep = true}},
        {"a second 0 of midnight that no tick ran in is made up for", at(0, 0, 1), 5, both, false, {.dayStep = true}},
        {"a refresh at midnight leaves the day to the midnight step", at(0, 0, 0), -1, both, false,
         {.format = true, .image = Image::TimeThenDate, .minute = true, .reset = true, .midnight = true}},
        {"neither time nor date shows the analog icon", at(10, 41, 13), -1, 0, false,
         {.analog = true, .dayStep = true}},
        {"the analog bit wins over the time", at(10, 41, 13), 6, 0x41, true, {.analog = true}},
        {"the analog icon at midnight", at(0, 0, 0), 5, MenuBarFlags::AnalogIcon, false,
         {.analog = true, .minute = true, .reset = true, .midnight = true}},
    };
    // With blinking, second 13 is odd and blanks the separators, while 14 draws them. For the date
    // alone, 10:42:00 on the same day asks for DateAloneIfChanged, but on a new day for DateAlone,
    // which is drawn regardless.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planTick(c.now, c.lastDay, c.flags, c.hasSec), planOf(c.now, c.want));
    }
}

} // namespace
