#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QString>
#include <Qt>
#include <QtGlobal>

#include <optional>

class QKeyEvent;

namespace tovana {

// The characters the suite's key handling compares for keys that type
// nothing of their own: the to-do outline, the calendar window and the
// calculator all test a key press by its first character, and these are the
// values they test against.
namespace keyCharacters {
inline constexpr char16_t enter = 0x0003; // the keypad's Enter
inline constexpr char16_t tab = 0x0009;
inline constexpr char16_t carriageReturn = 0x000D; // Return
inline constexpr char16_t backTab = 0x0019;        // Shift-Tab
inline constexpr char16_t escape = 0x001B;
inline constexpr char16_t deleteBackward = 0x007F; // Backspace
inline constexpr char16_t upArrow = 0xF700;
inline constexpr char16_t downArrow = 0xF701;
inline constexpr char16_t leftArrow = 0xF702;
inline constexpr char16_t rightArrow = 0xF703;
inline constexpr char16_t f1 = 0xF704; // F2 to F35 follow in order: f1 + 1 ... f1 + 34
inline constexpr char16_t insert = 0xF727;
inline constexpr char16_t deleteForward = 0xF728; // Delete
inline constexpr char16_t home = 0xF729;
inline constexpr char16_t begin = 0xF72A; // the keypad's 5 with Num Lock off
inline constexpr char16_t end = 0xF72B;
inline constexpr char16_t pageUp = 0xF72C;
inline constexpr char16_t pageDown = 0xF72D;
inline constexpr char16_t printScreen = 0xF72E;
inline constexpr char16_t scrollLock = 0xF72F;
inline constexpr char16_t pause = 0xF730;
inline constexpr char16_t sysReq = 0xF731;
inline constexpr char16_t menu = 0xF735;
// No key of a PC keyboard sends it; the to-do outline deletes on it too.
inline constexpr char16_t deleteCharacter = 0xF73E;
inline constexpr char16_t select = 0xF741;
inline constexpr char16_t execute = 0xF742;
inline constexpr char16_t undo = 0xF743;
inline constexpr char16_t redo = 0xF744;
inline constexpr char16_t find = 0xF745;
inline constexpr char16_t help = 0xF746;
// The range of the characters above from upArrow on: keys that stand for
// an action rather than a character.
inline constexpr char16_t firstFunctionKey = 0xF700;
inline constexpr char16_t lastFunctionKey = 0xF8FF;
} // namespace keyCharacters

// A key press as the suite's key handling reads it.
struct TranslatedKey {
    // What the key types with the modifiers held: the text of a printable
    // key (Shift's capital, a composed letter), or for the named keys their
    // character of keyCharacters ("\r" for Return, 0x7F for Backspace, 0xF700
    // for the up arrow). A printable key with Ctrl held gives the letter, not
    // Qt's control character, so Ctrl-C reads "c". Empty for keys that type
    // nothing and have no character (a modifier alone, volume keys).
    QString characters;
    // The same, with no modifier but Shift applied: "a" for Ctrl-Alt-A, "A"
    // for Shift-A.
    QString charactersIgnoringModifiers;
    // The stored key code (see hotkeys/KeyCodeTable.h: "C" is 8, Return 36,
    // F1 122) of the key that types this key's character on the US layout,
    // so Ctrl-C is 8 on any Latin layout; for a shifted symbol the code of
    // the key it is typed on there ("!" is 1's, 18). None for keys that
    // layout has no key for (letters of other scripts, the modifier keys).
    std::optional<quint16> keyCode;
    // The modifiers in the stored bits (KeyCombination::command, shift,
    // option, control) as a window's command keys mean them: Command is Ctrl,
    // since Ctrl-C copies and Ctrl-O opens on this desktop, Option is Alt and
    // Control is the Super key.
    quint16 modifiers = 0;
    // The same bits as global hot keys and KeyboardState mean them: Command is
    // the Super key and Control is Ctrl (for fields that capture a hot key).
    quint16 hotKeyModifiers = 0;
    // The key stands for an action (its character lies between
    // keyCharacters::firstFunctionKey and lastFunctionKey): arrows, F keys,
    // Home, Delete and the like.
    bool functionKey = false;
    // The key is on the numeric keypad.
    bool keypad = false;

    // The first of characters, or 0 when there is none.
    char16_t character() const { return characters.isEmpty() ? char16_t(0) : characters.front().unicode(); }
    // The first of charactersIgnoringModifiers, or 0.
    char16_t characterIgnoringModifiers() const
    {
        return charactersIgnoringModifiers.isEmpty() ? char16_t(0) : charactersIgnoringModifiers.front().unicode();
    }
    // The key code with hotKeyModifiers, as a hot key is stored; none
    // without a key code.
    std::optional<KeyCombination> hotKeyCombination() const;
};

// Translates a key press from Qt's terms: the key (Qt::Key), the modifiers
// and the text Qt gives with it.
TranslatedKey translateKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
TranslatedKey translateKey(const QKeyEvent& event);

} // namespace tovana
