#include "FirstRunSettings.h"

#include "AppLog.h"

#include "CalendarSettings.h"

#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;

namespace FirstRunSettings {

const QList<Setting>& table()
{
    // The hot keys are given their keys (Command-Shift-Option C and F on the
    // US layout) but are not switched on.
    static const QList<Setting> settings = {
        {u"NetInfoEnabled"_s, true},
        {u"MenuBarOptBits"_s, qint64(3)},          // time and date in the bar
        {u"MenuItemOptBits"_s, qint64(0x58D9)},    // locations, web links, calendar, stopwatch, floating clocks
        {u"CustomLocTime"_s, u"%a %H:%M %z"_s},
        {u"LocFormatIndex"_s, qint64(3)},
        {u"PrefsFlag"_s, qint64(1)},
        {u"RecentFlag"_s, qint64(1)},
        {u"VobFlag"_s, qint64(-3)},
        {u"CustomDate"_s, u"%a %1d %b"_s},
        {u"CustomTime"_s, u"%H:%M %Z"_s},
        {u"FloatingStates"_s, u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s},
        {u"swSettings"_s, u"R[1] D[0] W[1] C[0]"_s},
        {CalendarSettings::key, CalendarSettings::firstRunValue},
        {u"hotKeyCodeCal"_s, qint64(8)},
        {u"hotKeyCodeFloater"_s, qint64(3)},
        {u"hotKeyModifiersCal"_s, qint64(0xB00)},
        {u"hotKeyModifiersFloater"_s, qint64(0xB00)},
    };
    return settings;
}

void writeMyDefaults(tovana::SettingsDomain& suite)
{
    tovana::logLine(lcApp(), u"WriteDefaults"_s);
    for (const Setting& setting : table())
        suite.setValue(setting.key, setting.value);
}

} // namespace FirstRunSettings
