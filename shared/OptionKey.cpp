/*
 * Answers from the keyboard state given, keeping nothing between calls.
 */
#include "OptionKey.h"

#include "input/KeyboardState.h"

bool OptionDown(const tovana::KeyboardState& keyboard)
{
    return keyboard.isAltHeld();
}
