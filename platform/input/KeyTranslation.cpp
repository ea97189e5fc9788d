#include "input/KeyTranslation.h"

#include "hotkeys/KeyCodeTable.h"

#include <QKeyEvent>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <string>

namespace tovana {

namespace {

namespace kc = keyCharacters;

// The keys Qt names that stand for something other than the character they
// type: their key symbol (for the key code) and the character the suite's
// key handling compares. A 0 character types nothing.
struct NamedKey {
    int key;
    quint32 symbol;
    char16_t character;
};

constexpr auto namedKeys = std::to_array<NamedKey>({
    {Qt::Key_Return, XKB_KEY_Return, kc::carriageReturn},
    {Qt::Key_Enter, XKB_KEY_KP_Enter, kc::enter},
    {Qt::Key_Tab, XKB_KEY_Tab, kc::tab},
    // Shift-Tab is the Tab key.
    {Qt::Key_Backtab, XKB_KEY_Tab, kc::backTab},
    {Qt::Key_Backspace, XKB_KEY_BackSpace, kc::deleteBackward},
    {Qt::Key_Escape, XKB_KEY_Escape, kc::escape},
    // Qt gives Delete the text 0x7F, which here is Backspace's.
    {Qt::Key_Delete, XKB_KEY_Delete, kc::deleteForward},
    {Qt::Key_Insert, XKB_KEY_Insert, kc::insert},
    {Qt::Key_Home, XKB_KEY_Home, kc::home},
    {Qt::Key_End, XKB_KEY_End, kc::end},
    {Qt::Key_PageUp, XKB_KEY_Prior, kc::pageUp},
    {Qt::Key_PageDown, XKB_KEY_Next, kc::pageDown},
    {Qt::Key_Up, XKB_KEY_Up, kc::upArrow},
    {Qt::Key_Down, XKB_KEY_Down, kc::downArrow},
    {Qt::Key_Left, XKB_KEY_Left, kc::leftArrow},
    {Qt::Key_Right, XKB_KEY_Right, kc::rightArrow},
    // Qt's name for the keypad's 5 with Num Lock off (KP_Begin).
    {Qt::Key_Clear, XKB_KEY_KP_Begin, kc::begin},
    {Qt::Key_Print, XKB_KEY_Print, kc::printScreen},
    {Qt::Key_ScrollLock, XKB_KEY_Scroll_Lock, kc::scrollLock},
    {Qt::Key_Pause, XKB_KEY_Pause, kc::pause},
    {Qt::Key_SysReq, XKB_KEY_Sys_Req, kc::sysReq},
    {Qt::Key_Menu, XKB_KEY_Menu, kc::menu},
    {Qt::Key_Help, XKB_KEY_Help, kc::help},
    {Qt::Key_Select, XKB_KEY_Select, kc::select},
    {Qt::Key_Execute, XKB_KEY_Execute, kc::execute},
    {Qt::Key_Undo, XKB_KEY_Undo, kc::undo},
    {Qt::Key_Redo, XKB_KEY_Redo, kc::redo},
    {Qt::Key_Find, XKB_KEY_Find, kc::find},
    {Qt::Key_VolumeUp, XKB_KEY_XF86AudioRaiseVolume, 0},
    {Qt::Key_VolumeDown, XKB_KEY_XF86AudioLowerVolume, 0},
    {Qt::Key_VolumeMute, XKB_KEY_XF86AudioMute, 0},
});

constexpr int functionKeyCount = 35; // F1 to F35, in a row in Qt, in key symbols and in characters

// The keypad's keys as Qt gives them (with Qt::KeypadModifier) and the key
// symbols of their places on the keypad.
constexpr auto keypadKeys = std::to_array<std::pair<int, quint32>>({
    {Qt::Key_0, XKB_KEY_KP_0},
    {Qt::Key_1, XKB_KEY_KP_1},
    {Qt::Key_2, XKB_KEY_KP_2},
    {Qt::Key_3, XKB_KEY_KP_3},
    {Qt::Key_4, XKB_KEY_KP_4},
    {Qt::Key_5, XKB_KEY_KP_5},
    {Qt::Key_6, XKB_KEY_KP_6},
    {Qt::Key_7, XKB_KEY_KP_7},
    {Qt::Key_8, XKB_KEY_KP_8},
    {Qt::Key_9, XKB_KEY_KP_9},
    {Qt::Key_Period, XKB_KEY_KP_Decimal},
    // The decimal key of layouts that write a decimal comma.
    {Qt::Key_Comma, XKB_KEY_KP_Decimal},
    {Qt::Key_Asterisk, XKB_KEY_KP_Multiply},
    {Qt::Key_Plus, XKB_KEY_KP_Add},
    {Qt::Key_Minus, XKB_KEY_KP_Subtract},
    {Qt::Key_Slash, XKB_KEY_KP_Divide},
    {Qt::Key_Equal, XKB_KEY_KP_Equal},
});

// What Shift types on the US layout, and the key it is typed on.
constexpr char16_t usShifted[] = u"!@#$%^&*()_+{}|:\"<>?~";
constexpr char16_t usUnshifted[] = u"1234567890-=[]\\;',./`";
static_assert(std::size(usShifted) == std::size(usUnshifted));

const NamedKey* namedKey(int key)
{
    const auto found = std::find_if(namedKeys.begin(), namedKeys.end(),
                                    [key](const NamedKey& entry) { return entry.key == key; });
    return found == namedKeys.end() ? nullptr : &*found;
}

// The key symbol of a key Qt names by its character (Qt::Key_A, Qt::Key_Exclam):
// Latin-1's key symbols are their characters, letters small.
std::optional<quint32> latinSymbol(int key)
{
    if (key < 0x20 || key > 0xFF || (key > 0x7E && key < 0xA0))
        return std::nullopt;
    const auto c = char16_t(key);
    if (const char16_t* shifted = std::char_traits<char16_t>::find(usShifted, std::size(usShifted) - 1, c))
        return usUnshifted[shifted - usShifted];
    return QChar(c).toLower().unicode();
}

// Qt's text for a printable key with Ctrl is a control character, and with
// some input methods a key has no text at all.
bool typesText(const QString& text)
{
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

quint16 classicModifiers(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier command,
                         Qt::KeyboardModifier control)
{
    quint16 bits = 0;
    if (modifiers & command)
        bits |= KeyCombination::command;
    if (modifiers & Qt::ShiftModifier)
        bits |= KeyCombination::shift;
    if (modifiers & Qt::AltModifier)
        bits |= KeyCombination::option;
    if (modifiers & control)
        bits |= KeyCombination::control;
    return bits;
}

} // namespace

std::optional<KeyCombination> TranslatedKey::hotKeyCombination() const
{
    if (!keyCode)
        return std::nullopt;
    return KeyCombination{*keyCode, hotKeyModifiers};
}

TranslatedKey translateKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    TranslatedKey translated;
    translated.modifiers = classicModifiers(modifiers, Qt::ControlModifier, Qt::MetaModifier);
    translated.hotKeyModifiers = classicModifiers(modifiers, Qt::MetaModifier, Qt::ControlModifier);
    translated.keypad = modifiers.testFlag(Qt::KeypadModifier);

    std::optional<quint32> symbol;
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + functionKeyCount) {
        const int index = key - Qt::Key_F1;
        symbol = XKB_KEY_F1 + quint32(index);
        translated.characters = QChar(char16_t(kc::f1 + index));
    } else if (const NamedKey* named = namedKey(key)) {
        symbol = named->symbol;
        if (named->character)
            translated.characters = QChar(named->character);
    } else if (key > 0 && key < Qt::Key_Escape) {
        // Keys Qt names by their character (Qt::Key_A is "A", Qt::Key_Adiaeresis "Ä").
        if (translated.keypad) {
            const auto found = std::find_if(keypadKeys.begin(), keypadKeys.end(),
                                            [key](const auto& entry) { return entry.first == key; });
            if (found != keypadKeys.end())
                symbol = found->second;
        }
        if (!symbol)
            symbol = latinSymbol(key);
        // Qt names a letter by its capital whatever Shift did; its text tells
        // which it typed (Caps Lock included) when it is that letter.
        const auto code = char32_t(key);
        QString ignoring = QString::fromUcs4(&code, 1);
        if (typesText(text) && text.size() == ignoring.size() && text.compare(ignoring, Qt::CaseInsensitive) == 0)
            ignoring = text;
        else if (!modifiers.testFlag(Qt::ShiftModifier))
            ignoring = ignoring.toLower();
        translated.characters = typesText(text) && !modifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier)
                                    ? text
                                    : ignoring;
        translated.charactersIgnoringModifiers = ignoring;
    } else if (typesText(text)) {
        // Text an input method composed, with no key of its own.
        translated.characters = text;
    }
    if (translated.charactersIgnoringModifiers.isEmpty())
        translated.charactersIgnoringModifiers = translated.characters;
    if (symbol)
        translated.keyCode = keyCodeForKeySymbol(*symbol);
    const char16_t first = translated.character();
    translated.functionKey = first >= kc::firstFunctionKey && first <= kc::lastFunctionKey;
    return translated;
}

TranslatedKey translateKey(const QKeyEvent& event)
{
    return translateKey(event.key(), event.modifiers(), event.text());
}

} // namespace tovana
