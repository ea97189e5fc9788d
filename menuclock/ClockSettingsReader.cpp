/*
 * Turns stored options into two plain values for the caller to keep: what the bar shows, and the
 * chime and alarm options. Both functions are static and hold nothing between calls, so a result
 * depends on the arguments and on the settings stored at that moment. A text that came with a
 * notice takes precedence over the stored values it stands for.
 */
#include "ClockSettingsReader.h"

#include "MenuBarPrefsString.h"
#include "ClockSuiteSettings.h"

#include "TovanaLoadFonts.h"
#include "TovanaPrefs.h"
#include "Tovanatsv.h"

#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;
using namespace SuiteSettings;

MenuBarSettings ClockSettingsReader::menuBar(const tovana::SettingsDomain& suite, const std::optional<QString>& packed,
                                             const MenuBarSettings& previous)
{
    MenuBarSettings settings = previous;
    // The packed text replaces only the bits and the network switch; fonts, formats and colours
    // below are looked up in either case.
    if (packed) {
        const MenuBarPrefsString values = MenuBarPrefsString::scan(*packed, previous.bNetInfoEnabled);
        settings.menuFlags = values.menuFlags;
        settings.MenuItemFlags = values.MenuItemFlags;
        settings.bNetInfoEnabled = values.netInfoEnabled;
    } else {
        settings.bNetInfoEnabled = switchSetting(suite, u"NetInfoEnabled"_s);
        settings.menuFlags = integerSetting(suite, u"MenuBarOptBits"_s, MenuBarFlags::readerDefault);
        settings.MenuItemFlags = integerSetting(suite, u"MenuItemOptBits"_s, MenuItemFlags::readerDefault);
    }

    if (const auto font = TovanaLoadFonts::TovanaLoadFont(u"DateFont"_s, 14, u"LucidaGrande"_s))
        settings.DateFont = *font;
    if (const auto font = TovanaLoadFonts::TovanaLoadFont(u"TimeFont"_s, 14, u"LucidaGrande"_s))
        settings.TimeFont = *font;
    if (const auto font = TovanaLoadFonts::TovanaLoadFont(u"LocFont"_s, 14, u"Helvetica"_s))
        settings.LocFont = *font;

    // The fallback format applies only when no text comes back; a text that is present is used as
    // it is.
    settings.NSdateFormat = CopyAnnotateString(u"CustomDate"_s).value_or(u"%a %1d %b"_s);
    settings.NStimeFormat = CopyAnnotateString(u"CustomTime"_s).value_or(u"%H:%M %Z"_s);

    settings.timeColor = myGetColorFromDefaults(u"TextColorTime"_s, QColor(255, 0, 0));
    settings.dateColor = myGetColorFromDefaults(u"TextColorDate"_s, QColor(0, 0, 255));
    return settings;
}

ClockSettingsReader::TimerOptions ClockSettingsReader::timerOptions(const tovana::SettingsDomain& suite,
                                                                    const std::optional<QString>& packedChimes)
{
    TimerOptions options;
    // packedChimes wins whenever it is present, even if empty. The argument of value_or is
    // evaluated first, so the stored text is read in both cases.
    options.chime = ChimeSettings::parse(packedChimes.value_or(suite.string(u"ChimeStates"_s).value_or(QString())));
    // Half past ten at night is 22 * 100 + 30 = 2230, so subtracting two such values does not give
    // minutes.
    options.quietStart = integerSetting(suite, u"QuietStart"_s, 0);
    options.quietEnd = integerSetting(suite, u"QuietEnd"_s, 0);
    options.alarmIconIndex = integerSetting(suite, u"alarmIconIndex"_s, 0);
    return options;
}
