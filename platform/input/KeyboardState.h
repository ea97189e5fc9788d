#pragma once

#include <Qt>

namespace tovana {

// The modifier keys held at this moment, asked of the window system rather
// than taken from the event being handled: callers test them at load time,
// at launch and inside menu actions, where there may be no event or only a
// stale one. A keyboard state is handed to whoever reads it (tests hand in a
// FakeKeyboardState).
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

    // The window system's keyboard, made on first use. For main() and the
    // plug-in factories, which hand it on; nothing else asks for it.
    static KeyboardState& system();

protected:
    KeyboardState() = default;
    KeyboardState(const KeyboardState&) = default;
    KeyboardState& operator=(const KeyboardState&) = default;
};

} // namespace tovana
