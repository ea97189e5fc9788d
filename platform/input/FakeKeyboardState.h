#pragma once

#include "input/KeyboardState.h"

namespace tovana {

// A keyboard whose held keys a test sets. It is the current keyboard state
// for its lifetime and puts the previous one back when it goes away, so a
// failing test leaves nothing held behind.
class FakeKeyboardState final : public KeyboardState {
public:
    explicit FakeKeyboardState(Qt::KeyboardModifiers held = Qt::NoModifier)
        : m_held(held), m_previous(install(this))
    {
    }
    ~FakeKeyboardState() override { install(m_previous); }
    FakeKeyboardState(const FakeKeyboardState&) = delete;
    FakeKeyboardState& operator=(const FakeKeyboardState&) = delete;

    void set(Qt::KeyboardModifiers held) { m_held = held; }
    Qt::KeyboardModifiers modifiers() const override { return m_held; }

private:
    Qt::KeyboardModifiers m_held;
    const KeyboardState* m_previous;
};

} // namespace tovana
