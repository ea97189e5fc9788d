/*
 * Translates stored key codes to X11 keysyms and back, and turns whole combinations into an X11
 * modifier mask, a portal trigger or readable text. Everything rests on one constant table sorted
 * by key code: the forward look-up searches it by halves, the reverse one walks it. The two text
 * forms share joined(), which puts the modifiers before the key in a fixed order. They differ for
 * a code without a key: the portal form comes back empty, so callers can refuse it, while the
 * readable form still names the number.
 */
#include "hotkeys/KeyCodeTable.h"

#include <QStringList>

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

struct KeyCodeSymbol {
    quint16 keyCode;
    quint32 symbol;
};

// Ordered by key code, so a look-up is a binary search. The codes are where
// the keys sit on the keyboard the settings were recorded on, not what they
// type, so "F" is 3 and "C" is 8.
constexpr auto keyCodeSymbols = std::to_array<KeyCodeSymbol>({
    {0x00, XKB_KEY_a},
    {0x01, XKB_KEY_s},
    {0x02, XKB_KEY_d},
    {0x03, XKB_KEY_f},
    {0x04, XKB_KEY_h},
    {0x05, XKB_KEY_g},
    {0x06, XKB_KEY_z},
    {0x07, XKB_KEY_x},
    {0x08, XKB_KEY_c},
    {0x09, XKB_KEY_v},
    {0x0B, XKB_KEY_b},
    {0x0C, XKB_KEY_q},
    {0x0D, XKB_KEY_w},
    {0x0E, XKB_KEY_e},
    {0x0F, XKB_KEY_r},
    {0x10, XKB_KEY_y},
    {0x11, XKB_KEY_t},
    {0x12, XKB_KEY_1},
    {0x13, XKB_KEY_2},
    {0x14, XKB_KEY_3},
    {0x15, XKB_KEY_4},
    {0x16, XKB_KEY_6},
    {0x17, XKB_KEY_5},
    {0x18, XKB_KEY_equal},
    {0x19, XKB_KEY_9},
    {0x1A, XKB_KEY_7},
    {0x1B, XKB_KEY_minus},
    {0x1C, XKB_KEY_8},
    {0x1D, XKB_KEY_0},
    {0x1E, XKB_KEY_bracketright},
    {0x1F, XKB_KEY_o},
    {0x20, XKB_KEY_u},
    {0x21, XKB_KEY_bracketleft},
    {0x22, XKB_KEY_i},
    {0x23, XKB_KEY_p},
    {0x24, XKB_KEY_Return},
    {0x25, XKB_KEY_l},
    {0x26, XKB_KEY_j},
    {0x27, XKB_KEY_apostrophe},
    {0x28, XKB_KEY_k},
    {0x29, XKB_KEY_semicolon},
    {0x2A, XKB_KEY_backslash},
    {0x2B, XKB_KEY_comma},
    {0x2C, XKB_KEY_slash},
    {0x2D, XKB_KEY_n},
    {0x2E, XKB_KEY_m},
    {0x2F, XKB_KEY_period},
    {0x30, XKB_KEY_Tab},
    {0x31, XKB_KEY_space},
    {0x32, XKB_KEY_grave},
    {0x33, XKB_KEY_BackSpace}, // "Delete" deletes backwards
    {0x35, XKB_KEY_Escape},
    {0x40, XKB_KEY_F17},
    {0x41, XKB_KEY_KP_Decimal},
    {0x43, XKB_KEY_KP_Multiply},
    {0x45, XKB_KEY_KP_Add},
    {0x48, XKB_KEY_XF86AudioRaiseVolume},
    {0x49, XKB_KEY_XF86AudioLowerVolume},
    {0x4A, XKB_KEY_XF86AudioMute},
    {0x4B, XKB_KEY_KP_Divide},
    {0x4C, XKB_KEY_KP_Enter},
    {0x4E, XKB_KEY_KP_Subtract},
    {0x4F, XKB_KEY_F18},
    {0x50, XKB_KEY_F19},
    {0x51, XKB_KEY_KP_Equal},
    {0x52, XKB_KEY_KP_0},
    {0x53, XKB_KEY_KP_1},
    {0x54, XKB_KEY_KP_2},
    {0x55, XKB_KEY_KP_3},
    {0x56, XKB_KEY_KP_4},
    {0x57, XKB_KEY_KP_5},
    {0x58, XKB_KEY_KP_6},
    {0x59, XKB_KEY_KP_7},
    {0x5A, XKB_KEY_F20},
    {0x5B, XKB_KEY_KP_8},
    {0x5C, XKB_KEY_KP_9},
    {0x60, XKB_KEY_F5},
    {0x61, XKB_KEY_F6},
    {0x62, XKB_KEY_F7},
    {0x63, XKB_KEY_F3},
    {0x64, XKB_KEY_F8},
    {0x65, XKB_KEY_F9},
    {0x67, XKB_KEY_F11},
    {0x69, XKB_KEY_F13},
    {0x6A, XKB_KEY_F16},
    {0x6B, XKB_KEY_F14},
    {0x6D, XKB_KEY_F10},
    {0x6F, XKB_KEY_F12},
    {0x71, XKB_KEY_F15},
    {0x72, XKB_KEY_Insert}, // PC keyboards have Insert where Help was
    {0x73, XKB_KEY_Home},
    {0x74, XKB_KEY_Prior},
    {0x75, XKB_KEY_Delete}, // forward delete
    {0x76, XKB_KEY_F4},
    {0x77, XKB_KEY_End},
    {0x78, XKB_KEY_F2},
    {0x79, XKB_KEY_Next},
    {0x7A, XKB_KEY_F1},
    {0x7B, XKB_KEY_Left},
    {0x7C, XKB_KEY_Right},
    {0x7D, XKB_KEY_Down},
    {0x7E, XKB_KEY_Up},
});

// Checked while compiling: an entry put in out of order stops the build, where otherwise the
// binary search in keySymbolForKeyCode() could miss keys that are in the table.
static_assert(std::is_sorted(keyCodeSymbols.begin(), keyCodeSymbols.end(),
                             [](const KeyCodeSymbol& a, const KeyCodeSymbol& b) { return a.keyCode < b.keyCode; }));

// xkb_keysym_get_name answers a negative length for an invalid keysym; that becomes an empty
// string, which both callers take as "no name".
QString symbolName(quint32 symbol)
{
    char name[64];
    return xkb_keysym_get_name(symbol, name, sizeof name) > 0 ? QString::fromLatin1(name) : QString();
}

// Modifier names in the order both forms write them.
struct ModifierNames {
    quint16 bit;
    const char* portal;
    const char* person;
};
// The order here is the order in the output, whatever the bits' values: control has the highest
// bit yet comes first.
constexpr std::array<ModifierNames, 4> modifierNames{{
    {KeyCombination::control, "CTRL", "Control"},
    {KeyCombination::command, "LOGO", "Super"},
    {KeyCombination::shift, "SHIFT", "Shift"},
    {KeyCombination::option, "ALT", "Alt"},
}};

// Modifiers 0x1800 (control and option) with key "c" give "CTRL+ALT+c" for the portal and
// "Control+Alt+c" for people. Without modifiers the key stands alone, with no '+'. Bits outside
// modifierNames are left out.
QString joined(KeyCombination combination, const QString& key, bool forPortal)
{
    QStringList parts;
    for (const ModifierNames& m : modifierNames)
        if (combination.modifiers & m.bit)
            parts.append(QString::fromLatin1(forPortal ? m.portal : m.person));
    parts.append(key);
    return parts.join(u'+');
}

} // namespace

std::optional<quint32> keySymbolForKeyCode(quint16 keyCode)
{
    const auto found = std::lower_bound(keyCodeSymbols.begin(), keyCodeSymbols.end(), keyCode,
                                        [](const KeyCodeSymbol& entry, quint16 code) { return entry.keyCode < code; });
    // lower_bound stops at the first entry not below keyCode, which need not be a match: 0x0A has
    // no entry and lands on 0x0B, so the code must be compared too. Codes above 0x7E land on
    // end(), which must be ruled out before found is read.
    if (found == keyCodeSymbols.end() || found->keyCode != keyCode)
        return std::nullopt;
    return found->symbol;
}

// The table is sorted by code and not by symbol, so this direction has to look at the entries one
// after another.
std::optional<quint16> keyCodeForKeySymbol(quint32 symbol)
{
    // A hundred-odd entries, looked up once per key press.
    const auto found = std::find_if(keyCodeSymbols.begin(), keyCodeSymbols.end(),
                                    [symbol](const KeyCodeSymbol& entry) { return entry.symbol == symbol; });
    if (found == keyCodeSymbols.end())
        return std::nullopt;
    return found->keyCode;
}

// Built bit by bit because the stored bits and X11's differ: command, shift and option, 0xB00
// together, become Mod4, Shift and Mod1, 0x40 + 0x01 + 0x08 = 0x49.
quint16 x11ModifiersFor(quint16 modifiers)
{
    quint16 mask = 0;
    if (modifiers & KeyCombination::command)
        mask |= XCB_MOD_MASK_4;
    if (modifiers & KeyCombination::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & KeyCombination::option)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & KeyCombination::control)
        mask |= XCB_MOD_MASK_CONTROL;
    return mask;
}

// An empty result is the caller's sign that the code cannot be bound, so a missing key must not
// yield the modifiers alone. Key code 122 with control gives "CTRL+F1".
QString portalTriggerFor(KeyCombination combination)
{
    const std::optional<quint32> symbol = keySymbolForKeyCode(combination.keyCode);
    const QString name = symbol ? symbolName(*symbol) : QString();
    return name.isEmpty() ? QString() : joined(combination, name, true);
}

// Unlike the portal form this is never empty, so a refusal can be logged for any combination. A
// cleared hot key, 0xFFFF in both fields, reads "Control+Super+Shift+Alt+key code 65535".
QString describeKeyCombination(KeyCombination combination)
{
    const std::optional<quint32> symbol = keySymbolForKeyCode(combination.keyCode);
    const QString name = symbol ? symbolName(*symbol) : QString();
    return joined(combination, name.isEmpty() ? u"key code %1"_s.arg(combination.keyCode) : name, false);
}

} // namespace tovana
