#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>

// What the floating calculator window decides, without the window: where it
// goes on its screen, how it fades and when it hides. The window carries the
// decisions out; tests ask them directly.

// The window fades in and out by this much of its opacity per tick, a tick
// being this long: a fade from full opacity takes 25 ticks, 0.75 seconds.
inline constexpr double AbaxFadeStep = 0.04;
inline constexpr std::chrono::milliseconds AbaxTickInterval{30};
// "Hide Delay" at this value means the window never hides by itself.
inline constexpr int AbaxHideDelayNever = 10;

// The window's top-left corner, in Qt's coordinates (y down), for "Screen
// Location" on a screen of that geometry (the whole screen, panels
// included). The corners keep the calculator's own margins: 20 from the left
// or right edge; in the top row the top edge lies the window's height plus
// 10 below the top of the screen, in the bottom row the bottom edge 80 above
// the bottom. Any other text, "center" among them, centres the window on
// the screen. The screen's own origin is added, so the window lands on the
// screen it was placed for, whichever of several it is.
QPoint abaxWindowOrigin(const QString& location, const QRect& screen, const QSize& window);

// The opacity a showing starts from under "Fade": at once fully opaque when
// the window does not fade in (1 never, 3 on hide), otherwise nearly
// transparent, to fade in from there.
double abaxShowOpacity(int fade);
// Whether a hide fades out ("Fade" other than 1 never and 2 on show) rather
// than taking the window away at once.
bool abaxFadesOut(int fade);

// What each tick of the shown window looks at.
struct AbaxTickState {
    double secondsSinceLastActivity = 0;
    int hideDelay = 5;
    bool locked = false;
    // Another program came to the front since the window was shown.
    bool otherApplicationActivated = false;
    // The hide key (or a copy with "Hide On Copy") asked for a hide.
    bool escaped = false;
};

// Whether the window is to hide: idle for longer than "Hide Delay" seconds
// (unless that is 10, never, or the window is locked), another program came
// to the front, or the hide key was typed.
bool abaxShouldHide(const AbaxTickState& state);
