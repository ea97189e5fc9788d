/*
 * Checks how a Qt key press becomes the characters, key code and modifiers that the key handling
 * compares. A large table feeds key, modifiers and text to the translation and compares the fields
 * of the result. A shorter one goes through a real key event and the named character constants.
 * The last test covers hot key capture, where Ctrl and Super take the opposite roles from ordinary
 * key handling. The translation's results depend on its arguments alone as far as these tests use
 * it, so the rows can be reordered or extended freely.
 */
#include "TestSupport.h"

#include "input/KeyTranslation.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::KeyCombination;
namespace kc = tovana::keyCharacters;

namespace {

// Stands for "no key code" in the tables. Zero can't do that, because 0x00 is the code of the A
// key.
constexpr int none = -1;
// These are the stored hot key bits, not Qt's. In the translated modifiers, command comes from
// Qt's Ctrl and control from Qt's Meta.
constexpr quint16 command = KeyCombination::command;
constexpr quint16 shift = KeyCombination::shift;
constexpr quint16 option = KeyCombination::option;
constexpr quint16 control = KeyCombination::control;

// Makes a QString from UTF-16 text by viewing it as QChar, which has the same 16-bit size. The
// tables pass plain pointers, so the text ends at the first zero unit and a row can't hold a zero
// character.
QString chars(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace

// What the to-do outline, the calendar keys and the calculator compare, for
// the keys they name and the keys a PC keyboard has instead.
TEST(KeyTranslation, GivesTheCharactersAndKeyCodesTheKeyHandlingCompares)
{
    // The key, Qt modifiers and text are the input; the columns after them are what the
    // translation must give.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers qtModifiers;
        // The text Qt would deliver, which isn't always what must come out. Ctrl-O arrives as \x0f
        // and must read as "o", Ctrl-comma arrives empty and must read as ",", and Backspace
        // arrives as \b and must read as \x7f.
        const char16_t* text;
        const char16_t* characters;
        // Shift still counts here: Shift with A gives "A", and Ctrl-Shift-Z gives "Z" in both
        // character columns.
        const char16_t* ignoringModifiers;
        // Written in hex or decimal, whichever the row uses: 31 for O is 0x1F. The keypad flag
        // picks the code where a key exists twice, so Key_5 is 0x17 above the letters and 0x57 on
        // the keypad.
        int keyCode;
        quint16 modifiers;
        bool functionKey;
    } cases[] = {
        // Typing: the text as typed, the code of the key on the US layout.
        {"a letter", Qt::Key_A, Qt::NoModifier, u"a", u"a", u"a", 0x00, 0, false},
        {"a capital", Qt::Key_A, Qt::ShiftModifier, u"A", u"A", u"A", 0x00, shift, false},
        {"a capital with Caps Lock", Qt::Key_A, Qt::NoModifier, u"A", u"A", u"A", 0x00, 0, false},
        {"the calculator's = key", Qt::Key_Equal, Qt::NoModifier, u"=", u"=", u"=", 0x18, 0, false},
        {"a shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, u"!", u"!", u"!", 0x12, shift, false},
        {"a bracket", Qt::Key_ParenLeft, Qt::ShiftModifier, u"(", u"(", u"(", 0x19, shift, false},
        {"space", Qt::Key_Space, Qt::NoModifier, u" ", u" ", u" ", 0x31, 0, false},
        {"a letter of another layout", Qt::Key_Adiaeresis, Qt::NoModifier, u"ä", u"ä", u"ä", none, 0, false},
        {"a letter of another script", 0x0416, Qt::NoModifier, u"ж", u"ж", u"ж", none, 0, false},
        {"Alt with a letter", Qt::Key_A, Qt::AltModifier, u"a", u"a", u"a", 0x00, option, false},
        // Command keys: Ctrl is Command, and its letter is read, not Qt's
        // control character.
        {"Ctrl-O opens", Qt::Key_O, Qt::ControlModifier, u"\x0f", u"o", u"o", 31, command, false},
        {"Ctrl-comma", Qt::Key_Comma, Qt::ControlModifier, u"", u",", u",", 43, command, false},
        {"Ctrl-A", Qt::Key_A, Qt::ControlModifier, u"\x01", u"a", u"a", 0, command, false},
        {"Ctrl-C", Qt::Key_C, Qt::ControlModifier, u"\x03", u"c", u"c", 8, command, false},
        {"Ctrl-V", Qt::Key_V, Qt::ControlModifier, u"\x16", u"v", u"v", 9, command, false},
        {"Ctrl-X", Qt::Key_X, Qt::ControlModifier, u"\x18", u"x", u"x", 7, command, false},
        {"Ctrl-D", Qt::Key_D, Qt::ControlModifier, u"\x04", u"d", u"d", 2, command, false},
        {"Ctrl-Shift-Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"\x1a", u"Z", u"Z", 6, command | shift,
         false},
        {"the Super key is Control", Qt::Key_A, Qt::MetaModifier, u"a", u"a", u"a", 0, control, false},
        // Named keys.
        {"Return", Qt::Key_Return, Qt::NoModifier, u"\r", u"\r", u"\r", 36, 0, false},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, u"\r", u"\x03", u"\x03", 0x4C, 0, false},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, u"\b", u"\x7f", u"\x7f", 0x33, 0, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, u"\x1b", u"\x1b", u"\x1b", 53, 0, false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, u"\t", u"\t", u"\t", 0x30, 0, false},
        {"Shift-Tab", Qt::Key_Backtab, Qt::ShiftModifier, u"", u"\x19", u"\x19", 0x30, shift, false},
        {"Delete deletes forward", Qt::Key_Delete, Qt::NoModifier, u"\x7f", u"\uF728", u"\uF728", 0x75, 0, true},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, u"", u"\uF727", u"\uF727", 0x72, 0, true},
        {"up arrow", Qt::Key_Up, Qt::KeypadModifier, u"", u"\uF700", u"\uF700", 0x7E, 0, true},
        {"down arrow", Qt::Key_Down, Qt::NoModifier, u"", u"\uF701", u"\uF701", 0x7D, 0, true},
        {"left arrow", Qt::Key_Left, Qt::NoModifier, u"", u"\uF702", u"\uF702", 0x7B, 0, true},
        {"right arrow with Shift", Qt::Key_Right, Qt::ShiftModifier, u"", u"\uF703", u"\uF703", 0x7C, shift, true},
        {"Home", Qt::Key_Home, Qt::NoModifier, u"", u"\uF729", u"\uF729", 0x73, 0, true},
        {"End", Qt::Key_End, Qt::NoModifier, u"", u"\uF72B", u"\uF72B", 0x77, 0, true},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, u"", u"\uF72C", u"\uF72C", 0x74, 0, true},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, u"", u"\uF72D", u"\uF72D", 0x79, 0, true},
        {"the keypad's 5 without Num Lock is Begin", Qt::Key_Clear, Qt::KeypadModifier, u"", u"\uF72A", u"\uF72A",
         none, 0, true},
        {"F1", Qt::Key_F1, Qt::NoModifier, u"", u"\uF704", u"\uF704", 122, 0, true},
        {"F5", Qt::Key_F5, Qt::NoModifier, u"", u"\uF708", u"\uF708", 96, 0, true},
        {"F8", Qt::Key_F8, Qt::AltModifier, u"", u"\uF70B", u"\uF70B", 100, option, true},
        {"F10", Qt::Key_F10, Qt::NoModifier, u"", u"\uF70D", u"\uF70D", 109, 0, true},
        {"F11", Qt::Key_F11, Qt::NoModifier, u"", u"\uF70E", u"\uF70E", 103, 0, true},
        {"F12", Qt::Key_F12, Qt::NoModifier, u"", u"\uF70F", u"\uF70F", 111, 0, true},
        {"F35", Qt::Key_F35, Qt::NoModifier, u"", u"\uF726", u"\uF726", none, 0, true},
        // The keypad's keys have codes of their own.
        {"the keypad's 5", Qt::Key_5, Qt::KeypadModifier, u"5", u"5", u"5", 0x57, 0, false},
        {"the keypad's *", Qt::Key_Asterisk, Qt::KeypadModifier, u"*", u"*", u"*", 0x43, 0, false},
        {"the keypad's decimal comma", Qt::Key_Comma, Qt::KeypadModifier, u",", u",", u",", 0x41, 0, false},
        {"5 above the letters", Qt::Key_5, Qt::NoModifier, u"5", u"5", u"5", 0x17, 0, false},
        // Keys that type nothing.
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, u"", u"", u"", none, shift, false},
        {"a volume key", Qt::Key_VolumeUp, Qt::NoModifier, u"", u"", u"", 0x48, 0, false},
        {"text an input method composed", 0, Qt::NoModifier, u"é", u"é", u"", none, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text goes in as a separate argument, so a row can pair a key with text that a plain
        // key event wouldn't carry.
        const tovana::TranslatedKey key = tovana::translateKey(c.key, c.qtModifiers, chars(c.text));
        EXPECT_EQ(key.characters, chars(c.characters));
        // Text composed by an input method comes with key 0, so there is no key to read without
        // its modifiers. That row's entry in this column is not compared.
        if (c.key != 0) {
            EXPECT_EQ(key.charactersIgnoringModifiers, chars(c.ignoringModifiers));
        }
        // Flattens the optional code to an int, so that a missing code and a wrong one both show
        // as plain numbers in the failure.
        EXPECT_EQ(key.keyCode ? int(*key.keyCode) : none, c.keyCode);
        EXPECT_EQ(key.modifiers, c.modifiers);
        EXPECT_EQ(key.functionKey, c.functionKey);
        // Expected straight from the input, so it needs no column: the up arrow's row has the
        // keypad flag and must keep it, the down arrow's row has none.
        EXPECT_EQ(key.keypad, c.qtModifiers.testFlag(Qt::KeypadModifier));
    }
}

TEST(KeyTranslation, NamesTheCharactersOfTheKeysThatTheSuiteTests)
{
    // The first characters that the outline, the calendar and the
    // calculator compare, from the keys a PC keyboard sends for them.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // One UTF-16 unit is enough, since each key listed here stands for a single character.
        char16_t character;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, kc::carriageReturn},
        {Qt::Key_Enter, Qt::KeypadModifier, kc::enter},
        {Qt::Key_Backspace, Qt::NoModifier, kc::deleteBackward},
        {Qt::Key_Delete, Qt::NoModifier, kc::deleteForward},
        {Qt::Key_Escape, Qt::NoModifier, kc::escape},
        {Qt::Key_Up, Qt::NoModifier, kc::upArrow},
        {Qt::Key_Down, Qt::NoModifier, kc::downArrow},
        {Qt::Key_Home, Qt::NoModifier, kc::home},
        {Qt::Key_End, Qt::NoModifier, kc::end},
        {Qt::Key_Insert, Qt::NoModifier, kc::insert},
        {Qt::Key_F1, Qt::NoModifier, kc::f1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The event is built without text, so the characters have to come from the key itself.
        // Return, for instance, gets \r in the table above but nothing here.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        const tovana::TranslatedKey key = tovana::translateKey(event);
        EXPECT_EQ(key.character(), c.character);
        // Both forms must agree, as none of these rows holds a modifier that would change the
        // character.
        EXPECT_EQ(key.characterIgnoringModifiers(), c.character);
    }
    // A key that types nothing gives the zero character, so callers can compare the result without
    // checking for empty text first.
    EXPECT_EQ(tovana::translateKey(Qt::Key_Shift, Qt::ShiftModifier, {}).character(), char16_t(0));
}

TEST(KeyTranslation, GivesTheHotKeyCombinationWithSuperAsCommand)
{
    // A field that captures a hot key stores what the global hot keys grab.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty when the key has no code. Super with ä has a modifier but still gives no
        // combination, since there would be no key to store.
        std::optional<KeyCombination> combination;
    } cases[] = {
        {"Super-=", Qt::Key_Equal, Qt::MetaModifier, KeyCombination{0x18, command}},
        {"Ctrl-Alt-Shift-C", Qt::Key_C, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         KeyCombination{8, control | option | shift}},
        {"F5 alone", Qt::Key_F5, Qt::NoModifier, KeyCombination{96, 0}},
        {"a key with no code", Qt::Key_Adiaeresis, Qt::MetaModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The roles are swapped against the modifiers field: Super-= gives command here, while
        // Super-A gave control above, and Ctrl gives control here but command there. The text is
        // left empty because the combination rests on key and modifiers.
        EXPECT_EQ(tovana::translateKey(c.key, c.modifiers, {}).hotKeyCombination(), c.combination);
    }
}
