#pragma once

// The characters the calculator compares, as they reach it: typed keys arrive
// as the first character of the key's text (the platform layer turns arrow,
// Return, Enter, Backspace and Escape keys into these codes), pasted and
// selected text as its own characters.
inline constexpr char16_t AbaxReturnCharacter = 13;
inline constexpr char16_t AbaxEnterCharacter = 3;
inline constexpr char16_t AbaxEscapeCharacter = 27;   // kEscapeTag, the default hide key
inline constexpr char16_t AbaxBackspaceCharacter = 0x7F;
inline constexpr char16_t AbaxUpArrowCharacter = 0xF700;
inline constexpr char16_t AbaxDownArrowCharacter = 0xF701;
// No key: a key setting of 0 matches no character.
inline constexpr char16_t AbaxNoKey = 0;              // kEmptyTag
