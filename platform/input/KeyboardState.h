#pragma once

#include <Qt>

namespace tovana {

// The modifier keys held at this moment, asked of the window system rather
// than taken from the event being handled: callers test them at load time,
// at launch and inside menu actions, where there may be no event or only a
// stale one.
//
// On X11 the window system is asked directly; on Wayland and the offscreen
// platform the answer is the state of the last input event Qt saw, which is
// the best either of them offers. Without a QGuiApplication nothing is held.
//
// What the suite calls Option is Alt, and Command is Meta (the Super or
// Windows key). Main thread only.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;

    virtual Qt::KeyboardModifiers modifiers() const = 0;

    // Alt alone decides; AltGr (Qt::GroupSwitchModifier) is not Alt.
    bool isAltHeld() const { return modifiers().testFlag(Qt::AltModifier); }

    // The state in use: the one installed for a test, else the window system's.
    static const KeyboardState& current();

protected:
    KeyboardState() = default;
    KeyboardState(const KeyboardState&) = default;
    KeyboardState& operator=(const KeyboardState&) = default;

    // Makes state the answer of current() (nullptr: the window system again)
    // and returns the one it replaces. The state is not owned; it must
    // outlive its installation.
    static const KeyboardState* install(const KeyboardState* state);
};

} // namespace tovana
