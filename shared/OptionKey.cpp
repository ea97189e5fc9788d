#include "OptionKey.h"

#include "input/KeyboardState.h"

bool OptionDown()
{
    return tovana::KeyboardState::current().isAltHeld();
}
