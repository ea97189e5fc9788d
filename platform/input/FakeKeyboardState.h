#pragma once

#include "input/KeyboardState.h"

namespace tovana {

// A keyboard whose held keys a test sets, handed in wherever a keyboard
// state is read.
class FakeKeyboardState final : public KeyboardState {
public:
    explicit FakeKeyboardState(Qt::KeyboardModifiers held = Qt::NoModifier) : m_held(held) {}

    void set(Qt::KeyboardModifiers held) { m_held = held; }
    Qt::KeyboardModifiers modifiers() const override { return m_held; }

private:
    Qt::KeyboardModifiers m_held;
};

} // namespace tovana
