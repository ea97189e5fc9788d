/*
 * Maps the modifiers and button of a press to one action, and tests whether a release ends a
 * double click on the view; a new debug level is only returned, not stored.
 */
#include "ClickDecision.h"

ClickDecision ClickDecision::forPress(Qt::KeyboardModifiers modifiers, int buttonNumber, int debugLevel)
{
    ClickDecision decision;
    decision.debugLevel = debugLevel;
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool option = modifiers.testFlag(Qt::AltModifier);

    if (control && option) {
        decision.togglesDebugLevel = true;
        // From 0 the level becomes 1 and the settings file is revealed; from 1 it becomes 0 and
        // the rules below run, where Control, still held, gives ShowCalendar.
        decision.debugLevel = 1 - debugLevel;
        if (decision.debugLevel != 0) {
            decision.action = Action::RevealSettingsFile;
            return decision;
        }
    }
    if (control || buttonNumber != 0)
        decision.action = Action::ShowCalendar;
    else if (modifiers.testFlag(Qt::ShiftModifier))
        decision.action = Action::ToggleFloating;
    else if (option)
        decision.action = Action::OpenMenuWithOption;
    else if (modifiers.testFlag(Qt::MetaModifier))
        decision.action = Action::DoNothing;
    else
        decision.action = Action::OpenMenu;
    return decision;
}

bool ClickDecision::releaseShowsCalendar(const QPointF& windowLocation, const QRectF& frameInWindow,
                                         int eventClickCount, int calendarClickCount)
{
    return eventClickCount == calendarClickCount && frameInWindow.contains(windowLocation);
}
