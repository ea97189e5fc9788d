#include "HotKeySettings.h"

#include "AppLog.h"
#include "SuiteSettings.h"

#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;
using SuiteSettings::boolForKey;
using SuiteSettings::integerForKey;

namespace HotKeySettings {

namespace {

tovana::KeyCombination combinationOf(const tovana::SettingsDomain& suite, const QString& codeKey,
                                     const QString& modifiersKey)
{
    return {quint16(integerForKey(suite, codeKey) & 0xFFFF), quint16(integerForKey(suite, modifiersKey) & 0xFFFF)};
}

} // namespace

QList<Request> requests(const tovana::SettingsDomain& suite)
{
    QList<Request> wanted;

    // A key code of 0 (the A key) or no modifiers at all (a function key
    // alone) is a combination like any other; only both at 0 mean none set.
    const tovana::KeyCombination calculator =
        combinationOf(suite, u"Activation Key"_s, u"Activation Modifiers"_s);
    tovana::debugLine(lcApp(), u"Calculator key code %1 modifier %2"_s.arg(calculator.keyCode).arg(calculator.modifiers));
    wanted.append({Key::Calculator, u"TovanaHotKeyCalculator"_s,
                   calculator.keyCode == 0 && calculator.modifiers == 0 ? std::nullopt : std::optional(calculator),
                   u"Error: Tovana couldn't register Calculator hot key!"_s});

    std::optional<tovana::KeyCombination> calendar;
    if (boolForKey(suite, u"CalHotKeyEnabled"_s))
        calendar = combinationOf(suite, u"hotKeyCodeCal"_s, u"hotKeyModifiersCal"_s);
    wanted.append({Key::Calendar, u"TovanaHotKeyCal"_s, calendar, u"Error: Tovana couldn't register Calendar hot key!"_s});

    std::optional<tovana::KeyCombination> floater;
    if (boolForKey(suite, u"FloaterHotKeyEnabled"_s))
        floater = combinationOf(suite, u"hotKeyCodeFloater"_s, u"hotKeyModifiersFloater"_s);
    wanted.append({Key::FloatingClocks, u"TovanaHotKeyFloater"_s, floater,
                   u"Error: Tovana couldn't register Floating Clock hot key!"_s});
    return wanted;
}

} // namespace HotKeySettings
