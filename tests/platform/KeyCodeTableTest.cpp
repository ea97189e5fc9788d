/*
 * Checks the table that ties stored hot key codes to X key symbols, in both directions, and what
 * is built on it: X11 modifier masks and the written form of a combination. Fixed rows pin single
 * keys first. Sweeps over the codes below 0x80 then look for a symbol used twice and for a code
 * that doesn't come back from its own symbol. The tests share no state, so they can run in any
 * order.
 */
#include "TestSupport.h"

#include "hotkeys/KeyCodeTable.h"

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;
using tovana::KeyCombination;

namespace {

TEST(KeyCodeTable, NamesTheKeyAtEachStoredCode)
{
    // Codes are where the keys sit, so neighbouring codes jump across the
    // keyboard; a slip in the table swaps two keys.
    const struct {
        quint16 code;
        quint32 symbol;
        // Only a label for the failure trace. It isn't compared with anything, so it can carry a
        // remark on why the row is there.
        const char* key;
    } cases[] = {
        {0x00, XKB_KEY_a, "A"},
        {0x03, XKB_KEY_f, "F (the floating clocks' first-run key)"},
        {0x08, XKB_KEY_c, "C (the calendar's first-run key)"},
        {0x0B, XKB_KEY_b, "B, after the ISO section key"},
        {0x10, XKB_KEY_y, "Y"},
        {0x11, XKB_KEY_t, "T"},
        {0x2D, XKB_KEY_n, "N"},
        {0x2E, XKB_KEY_m, "M"},
        {0x12, XKB_KEY_1, "1"},
        {0x16, XKB_KEY_6, "6 comes before 5"},
        {0x17, XKB_KEY_5, "5"},
        {0x19, XKB_KEY_9, "9"},
        {0x1A, XKB_KEY_7, "7"},
        {0x1C, XKB_KEY_8, "8"},
        {0x1D, XKB_KEY_0, "0"},
        {0x18, XKB_KEY_equal, "="},
        {0x1B, XKB_KEY_minus, "-"},
        {0x1E, XKB_KEY_bracketright, "]"},
        {0x21, XKB_KEY_bracketleft, "["},
        {0x27, XKB_KEY_apostrophe, "'"},
        {0x29, XKB_KEY_semicolon, ";"},
        {0x2A, XKB_KEY_backslash, "\\"},
        {0x2B, XKB_KEY_comma, ","},
        {0x2C, XKB_KEY_slash, "/"},
        {0x2F, XKB_KEY_period, "."},
        {0x32, XKB_KEY_grave, "`"},
        {0x24, XKB_KEY_Return, "Return"},
        {0x30, XKB_KEY_Tab, "Tab"},
        {0x31, XKB_KEY_space, "Space"},
        {0x33, XKB_KEY_BackSpace, "Delete deletes backwards"},
        {0x75, XKB_KEY_Delete, "forward delete"},
        {0x35, XKB_KEY_Escape, "Escape"},
        {0x7A, XKB_KEY_F1, "F1"},
        {0x78, XKB_KEY_F2, "F2"},
        {0x63, XKB_KEY_F3, "F3"},
        {0x76, XKB_KEY_F4, "F4"},
        {0x60, XKB_KEY_F5, "F5"},
        {0x61, XKB_KEY_F6, "F6"},
        {0x62, XKB_KEY_F7, "F7"},
        {0x64, XKB_KEY_F8, "F8"},
        {0x65, XKB_KEY_F9, "F9"},
        {0x6D, XKB_KEY_F10, "F10"},
        {0x67, XKB_KEY_F11, "F11"},
        {0x6F, XKB_KEY_F12, "F12"},
        {0x69, XKB_KEY_F13, "F13"},
        {0x6B, XKB_KEY_F14, "F14"},
        {0x71, XKB_KEY_F15, "F15"},
        {0x6A, XKB_KEY_F16, "F16"},
        {0x7B, XKB_KEY_Left, "left arrow"},
        {0x7C, XKB_KEY_Right, "right arrow"},
        {0x7D, XKB_KEY_Down, "down arrow"},
        {0x7E, XKB_KEY_Up, "up arrow"},
        {0x73, XKB_KEY_Home, "Home"},
        {0x77, XKB_KEY_End, "End"},
        {0x74, XKB_KEY_Prior, "Page Up"},
        {0x79, XKB_KEY_Next, "Page Down"},
        {0x52, XKB_KEY_KP_0, "keypad 0"},
        {0x59, XKB_KEY_KP_7, "keypad 7"},
        {0x5B, XKB_KEY_KP_8, "keypad 8, after F20's code"},
        {0x5C, XKB_KEY_KP_9, "keypad 9"},
        {0x41, XKB_KEY_KP_Decimal, "keypad ."},
        {0x4C, XKB_KEY_KP_Enter, "keypad Enter"},
        {0x4E, XKB_KEY_KP_Subtract, "keypad -"},
        {0x51, XKB_KEY_KP_Equal, "keypad ="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The lookup gives an optional. An empty one is unequal to any symbol, so a code missing
        // from the table fails its row here instead of being dereferenced.
        EXPECT_EQ(tovana::keySymbolForKeyCode(c.code), c.symbol);
    }
}

TEST(KeyCodeTable, HasNoKeyForModifierKeysAndUnknownCodes)
{
    // Command, Shift, Caps Lock, Option, Control, the right-hand ones and
    // Fn are modifiers, not keys; 0x0A is the ISO section key.
    for (const quint16 code : {0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0A, 0x34, 0x7F, 0xFF, 0xFFFF}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(tovana::keySymbolForKeyCode(code).has_value());
    }
}

TEST(KeyCodeTable, GivesEveryCodeAKeyOfItsOwn)
{
    // Two codes on one key symbol would be one key typed twice in the table.
    QSet<quint32> seen;
    // Covers 0x00 to 0x7F, 128 codes. Codes without a symbol are skipped, so gaps in the table are
    // allowed here.
    for (quint16 code = 0; code < 0x80; ++code)
        if (const auto symbol = tovana::keySymbolForKeyCode(code)) {
            SCOPED_TRACE(code);
            EXPECT_FALSE(seen.contains(*symbol));
            seen.insert(*symbol);
        }
    // A floor of 71 symbols, so keys can be added without touching this line. Without it an empty
    // table would pass, as the loop would then have nothing to compare.
    EXPECT_GE(seen.size(), 26 + 10 + 11 + 20 + 4);
}

TEST(KeyCodeTable, FindsTheCodeOfEachKeySymbolItNames)
{
    // The way back is checked from the table's own answers, so a new row is covered without a new
    // case. For example 0x08 gives XKB_KEY_c, and XKB_KEY_c must give 0x08 again.
    for (quint16 code = 0; code < 0x80; ++code)
        if (const auto symbol = tovana::keySymbolForKeyCode(code)) {
            SCOPED_TRACE(code);
            // This needs the symbols to be unique: if two codes shared one, the reverse lookup
            // could return just one of them and the other would fail here.
            EXPECT_EQ(tovana::keyCodeForKeySymbol(*symbol), code);
        }
    // Capitals and shifted symbols are not keys of their own.
    for (const quint32 symbol : {quint32(XKB_KEY_C), quint32(XKB_KEY_exclam), quint32(XKB_KEY_adiaeresis)})
        EXPECT_FALSE(tovana::keyCodeForKeySymbol(symbol).has_value()) << symbol;
}

TEST(KeyCodeTable, MapsTheStoredModifiersToX11Ones)
{
    const struct {
        // Bits as they are stored with a hot key. 0xB00 is 0x100 + 0x200 + 0x800, which gives
        // three X11 bits; 0x1B00 adds 0x1000, the Control bit.
        quint16 stored;
        quint16 x11;
        const char* what;
    } cases[] = {
        {0, 0, "none"},
        {KeyCombination::command, XCB_MOD_MASK_4, "Command is Super"},
        {KeyCombination::option, XCB_MOD_MASK_1, "Option is Alt"},
        {KeyCombination::control, XCB_MOD_MASK_CONTROL, "Control"},
        {KeyCombination::shift, XCB_MOD_MASK_SHIFT, "Shift"},
        {0xB00, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1, "the first-run Command+Shift+Option"},
        {0x1B00, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL, "all four"},
        {0x0400 | KeyCombination::shift, XCB_MOD_MASK_SHIFT, "Caps Lock never takes part"},
        {0x00FF, 0, "low bits are not modifiers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole mask is compared, so a stored bit that leaks through unmapped fails as surely
        // as one that is lost.
        EXPECT_EQ(tovana::x11ModifiersFor(c.stored), c.x11);
    }
}

TEST(KeyCodeTable, WritesTriggersForThePortalAndLogLines)
{
    // The two texts differ in modifier names (LOGO and Super, CTRL and Control) but share the
    // key's name and the order of the parts. In the last row 0x37 has no key symbol: the portal
    // text is then empty, Shift included, while the readable one falls back to the code in
    // decimal, 55.
    const struct {
        KeyCombination combination;
        const char* portal;
        const char* person;
    } cases[] = {
        {{0x08, 0xB00}, "LOGO+SHIFT+ALT+c", "Super+Shift+Alt+c"},
        {{0x03, 0x1000}, "CTRL+f", "Control+f"},
        {{0x7A, 0}, "F1", "F1"},
        {{0x53, KeyCombination::option}, "ALT+KP_1", "Alt+KP_1"},
        {{0x37, KeyCombination::shift}, "", "Shift+key code 55"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.person);
        // An empty trigger is the expected result for a key that can't be named, not an error of
        // the call.
        EXPECT_EQ(tovana::portalTriggerFor(c.combination), QString::fromLatin1(c.portal));
        EXPECT_EQ(tovana::describeKeyCombination(c.combination), QString::fromLatin1(c.person));
    }
}

} // namespace
