/*
 * Fixed tables and small lookups behind the hot-key field and the key pop-ups; nothing here
 * changes once built. One key-code table answers both what a key is called and whether it is a
 * function key, so the two answers cannot drift apart.
 */
#include "AbaxPreferenceRules.h"

#include "hotkeys/HotKeyCenter.h"

using namespace Qt::StringLiterals;

namespace {

// Return and Escape have a name but a false function flag: code 36 gives "Ret", yet
// abaxIsFunctionKeyCode() denies it.
const struct {
    quint32 keyCode;
    const char16_t* name;
    bool function;
} namedKeys[] = {
    {36, u"Ret", false}, {53, u"Esc", false}, {122, u"F1", true},  {120, u"F2", true},
    {99, u"F3", true},   {118, u"F4", true},  {96, u"F5", true},   {97, u"F6", true},
    {98, u"F7", true},   {100, u"F8", true},  {101, u"F9", true},  {109, u"F10", true},
    {103, u"F11", true}, {111, u"F12", true},
};

} // namespace

std::optional<QString> abaxHotKeyName(quint32 keyCode)
{
    for (const auto& key : namedKeys)
        if (key.keyCode == keyCode)
            return QString::fromUtf16(key.name);
    return std::nullopt;
}

bool abaxIsFunctionKeyCode(quint32 keyCode)
{
    for (const auto& key : namedKeys)
        if (key.keyCode == keyCode)
            return key.function;
    return false;
}

const QList<AbaxKeyChoice>& abaxKeyChoices()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<AbaxKeyChoice> choices = [] {
        QList<AbaxKeyChoice> list{{0, u"None"_s}, {27, u"Escape"_s}, {u' ', u"Space"_s}};
        for (char16_t letter = u'a'; letter <= u'z'; ++letter)
            list.append({letter, QString(QChar(letter))});
        // Looping over a literal also visits its terminating zero; without the test below it would
        // become a second entry with the no-key tag.
        for (const char16_t mark : u"!\"#$%&',:;<>?@[\\]_`{|}~")
            if (mark != 0)
                list.append({mark, QString(QChar(mark))});
        return list;
    }();
    return choices;
}

quint16 abaxHotKeyModifiers(bool command, bool option, bool shift, bool control)
{
    return quint16((command ? tovana::KeyCombination::command : 0) | (option ? tovana::KeyCombination::option : 0) |
                   (shift ? tovana::KeyCombination::shift : 0) | (control ? tovana::KeyCombination::control : 0));
}
