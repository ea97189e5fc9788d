#include "TickPlan.h"

#include "MenuBarFlags.h"

TickPlan planTick(const LocalTime& now, int lastDay, int menuFlags, bool hasSec)
{
    TickPlan plan;
    const bool newDay = now.day != lastDay;
    const bool blinking = (menuFlags & MenuBarFlags::BlinkSeparators) != 0;

    plan.analogIcon = MenuBarFlags::showsAnalogIcon(menuFlags);
    if (!plan.analogIcon) {
        plan.formatText = lastDay == -1 || hasSec || now.second == 0 || blinking;
        if (plan.formatText) {
            const bool time = (menuFlags & MenuBarFlags::ShowTime) != 0;
            const bool date = (menuFlags & MenuBarFlags::ShowDate) != 0;
            if (time && date)
                plan.textImage = (menuFlags & MenuBarFlags::DateFirst) ? TickPlan::TextImage::DateThenTime
                                                                       : TickPlan::TextImage::TimeThenDate;
            else if (date)
                // A date format may still show the time of day, so on the other
                // ticks the text decides whether the image has to change.
                plan.textImage = (newDay || blinking) ? TickPlan::TextImage::DateAlone
                                                      : TickPlan::TextImage::DateAloneIfChanged;
            else
                plan.textImage = TickPlan::TextImage::TimeAlone;
            plan.blankSeparators = blinking && now.second % 2 == 1;
        }
    }

    plan.wholeMinute = now.second == 0;
    plan.resetWidths = plan.wholeMinute && now.minute == 0;
    plan.midnight = plan.resetWidths && now.hour == 0;
    // The midnight tick announces the day itself. Any other tick that sees a
    // day not yet announced does it: after loading, a settings or zone change,
    // a wake-up in the small hours, or a second 0 that no tick ran in.
    plan.dayStep = newDay && !plan.midnight;
    plan.newLastDay = now.day;
    return plan;
}
