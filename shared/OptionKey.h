#pragma once

namespace tovana {
class KeyboardState;
}

// True while Option (Alt) is held at the moment of the call, read from the
// live keyboard state, not from the modifiers of the event being handled.
// Command (Meta), Shift and Control do not count, alone or together.
bool OptionDown(const tovana::KeyboardState& keyboard);
