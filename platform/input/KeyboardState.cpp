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

} // namespace

KeyboardState& KeyboardState::system()
{
    static SystemKeyboardState state;
    return state;
}

} // namespace tovana
