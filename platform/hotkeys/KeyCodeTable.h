#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tovana {

// The key symbol (an X11 / xkbcommon keysym, such as XKB_KEY_c) of the key a
// stored key code names: the US layout's virtual key codes of letters,
// digits, punctuation, F1 to F20, arrows and the other editing keys, Return,
// Tab, Space, Delete (Backspace on a PC keyboard), Escape and the keypad.
// None for codes with no key of their own on a PC keyboard: the modifier keys,
// the ISO section key, the keypad's Clear, unknown codes.
std::optional<quint32> keySymbolForKeyCode(quint16 keyCode);

// The other way: the stored key code of the key that sends symbol on the US
// layout (XKB_KEY_c gives 8, XKB_KEY_KP_Enter 76). Letters are looked up by
// their small letter, shifted symbols not at all (XKB_KEY_exclam has no code
// of its own: it is Shift with 1). None for symbols the table does not hold.
std::optional<quint16> keyCodeForKeySymbol(quint32 symbol);

// The X11 modifier mask of a stored modifier mask: Command is Super (Mod4),
// Option is Alt (Mod1), Control and Shift are themselves. Other bits are
// dropped; Caps Lock and Num Lock never take part in a hot key.
quint16 x11ModifiersFor(quint16 modifiers);

// The trigger of combination as the desktop's shortcut portal takes it:
// modifiers and the key symbol's name joined by '+' ("LOGO+SHIFT+ALT+c").
// Empty when the key code names no key.
QString portalTriggerFor(KeyCombination combination);

// The combination for people to read in log lines ("Super+Shift+Alt+c",
// "key code 55" for a code with no key).
QString describeKeyCombination(KeyCombination combination);

} // namespace tovana
