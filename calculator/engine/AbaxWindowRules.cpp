/*
 * Pure decisions on the window's place, fading and hiding, made from the arguments alone, with no
 * state kept between calls.
 */
#include "AbaxWindowRules.h"

#include "AbaxSettings.h"

using namespace Qt::StringLiterals;

QPoint abaxWindowOrigin(const QString& location, const QRect& screen, const QSize& window)
{
    // The calculator's corners are measured from the bottom of the screen
    // up; turned into Qt's top-down coordinates here, once.
    const int left = screen.x() + 20;
    const int right = screen.x() + screen.width() - window.width() - 20;
    const int top = screen.y() + window.height() + 10;
    // On a 1920 by 1080 screen at 0,0 a 200 by 300 window gets left 20, right 1700, top 310 and
    // bottom 700; centred, it lands at 860,390.
    const int bottom = screen.y() + screen.height() - window.height() - 80;
    if (location == u"top left")
        return {left, top};
    if (location == u"top right")
        return {right, top};
    if (location == u"bottom left")
        return {left, bottom};
    if (location == u"bottom right")
        return {right, bottom};
    return {screen.x() + (screen.width() - window.width()) / 2, screen.y() + (screen.height() - window.height()) / 2};
}

double abaxShowOpacity(int fade)
{
    // A value outside 1 to 4 fades both ways: 0 starts at 0.01 here and makes abaxFadesOut() true.
    return fade == kFadeNever || fade == kFadeOnHide ? 1.0 : 0.01;
}

bool abaxFadesOut(int fade)
{
    return fade != kFadeNever && fade != kFadeOnShow;
}

bool abaxShouldHide(const AbaxTickState& state)
{
    // The comparison is strict: with a delay of 5, exactly 5.0 seconds does not hide yet. The lock
    // holds off this idle hide but neither of the other two reasons.
    const bool idle = state.secondsSinceLastActivity > state.hideDelay && state.hideDelay != AbaxHideDelayNever &&
                      !state.locked;
    return idle || state.otherApplicationActivated || state.escaped;
}
