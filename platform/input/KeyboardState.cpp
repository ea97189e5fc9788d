#include "input/KeyboardState.h"

#include <QGuiApplication>

namespace tovana {
namespace {

class SystemKeyboardState final : public KeyboardState {
public:
    Qt::KeyboardModifiers modifiers() const override
    {
        // The live query, not QGuiApplication::keyboardModifiers(): that one
        // only knows the modifiers of the last event delivered to us.
        return qGuiApp ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier;
    }
};

const KeyboardState* installed = nullptr;

} // namespace

const KeyboardState& KeyboardState::current()
{
    static const SystemKeyboardState system;
    return installed ? *installed : system;
}

const KeyboardState* KeyboardState::install(const KeyboardState* state)
{
    const KeyboardState* previous = installed;
    installed = state;
    return previous;
}

} // namespace tovana
