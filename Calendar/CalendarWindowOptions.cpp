/*
 * Reads the calendar window's options from the settings and writes back those the window changes.
 * Reading goes through the packed text first and then the separate keys, bringing stored numbers
 * into the range the rest of the code expects, either by a fallback or by clamping. Fewer keys are
 * written than read: the margins and the frame are only read here.
 */
#include "CalendarWindowOptions.h"

#include "TovanaPrefs.h"
#include "settings/SettingsDomain.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The value when it lies in low..high, else the fallback (also for a
// missing value).
int inRange(const std::optional<qint64>& value, int low, int high, int fallback)
{
    return value && *value >= low && *value <= high ? int(*value) : fallback;
}

} // namespace

std::optional<bool> calendarBooleanSetting(const tovana::SettingsDomain& suite, const QString& key)
{
    // A missing key gives nothing rather than false, which leaves the default to the caller.
    const std::optional<QVariant> value = suite.value(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QString) {
        const QString text = value->toString().trimmed();
        if (text.compare(u"YES"_s, Qt::CaseInsensitive) == 0 || text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"NO"_s, Qt::CaseInsensitive) == 0 || text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
    }
    // Reached by values that aren't text and by text that is none of the four words, so "0" and
    // "1" are left to the number reader.
    if (const std::optional<qint64> number = AppPrefInteger(key, suite))
        return *number != 0;
    return std::nullopt;
}

CalendarWindowOptions CalendarWindowOptions::read(const tovana::SettingsDomain& suite, const CalendarSettings& carried)
{
    CalendarWindowOptions options;
    CalendarSettings& packed = options.packed;
    // These three must be set before the scan, which overwrites only the fields it reaches. A text
    // that breaks off after the ten fields before them still replaces vertical, but leaves
    // openAtLaunch and hotKey as carried.
    packed.vertical = carried.vertical;
    packed.openAtLaunch = carried.openAtLaunch;
    packed.hotKey = carried.hotKey;
    if (const std::optional<QString> text = suite.string(CalendarSettings::key))
        packed.scan(*text);
    if (packed.layoutTag < 1 || packed.layoutTag > 12)
        packed.layoutTag = 1;
    if (packed.windowLevel < 0 || packed.windowLevel > 2)
        packed.windowLevel = 1;

    options.showAddressBDays = inRange(AppPrefInteger(showAddressBDaysKey, suite), 0, 1, 0);
    options.specialDays = calendarBooleanSetting(suite, specialDayKey).value_or(false);
    // One stored number feeds two options with different ranges: a 2 gives 2 to both, while a 4
    // gives 4 to the grid and 0 to the window's switch.
    const std::optional<qint64> scale = AppPrefInteger(imageScaleTypeKey, suite);
    options.viewImageScaleType = inRange(scale, 0, 4, 0);
    options.imageScaleType = inRange(scale, 0, 2, 0);
    options.pictureStyle = inRange(AppPrefInteger(pictureStyleKey, suite), 1, 6, 1);
    options.dropShadow = inRange(AppPrefInteger(dropShadowKey, suite), 0, 1, 1);
    options.dayPosition = inRange(AppPrefInteger(dayPositionKey, suite), 0, 2, 2);
    // Clamped, not replaced: a stored 5000 becomes 1200, whereas inRange() would have dropped it
    // for the fallback. The clamp works on 64 bits, before the value is narrowed to int.
    options.offsetMonth = int(std::clamp<qint64>(AppPrefInteger(offsetMonthKey, suite).value_or(0), -1200, 1200));
    options.marginImage = inRange(AppPrefInteger(marginImageKey, suite), 0, 1 << 20, 1);
    options.marginCalendar = inRange(AppPrefInteger(marginCalendarKey, suite), 0, 1 << 20, 1);
    options.drawFrame = int(std::clamp<qint64>(AppPrefInteger(drawFrameKey, suite).value_or(0), 0, 1000));
    return options;
}

void CalendarWindowOptions::write(tovana::SettingsDomain& suite) const
{
    suite.setValue(CalendarSettings::key, packed.text());
    suite.setValue(dayPositionKey, dayPosition);
    suite.setValue(specialDayKey, specialDays);
    suite.setValue(dropShadowKey, dropShadow);
    suite.setValue(pictureStyleKey, pictureStyle);
    suite.setValue(offsetMonthKey, offsetMonth);
    // The switch's value is stored, not viewImageScaleType, so a 3 or 4 that was read is replaced
    // by 0 unless the switch has been changed since.
    suite.setValue(imageScaleTypeKey, imageScaleType);
    suite.setValue(showAddressBDaysKey, showAddressBDays);
}

QStringList CalendarWindowOptions::windowOptionKeys()
{
    // This list has to stay in step with the setValue() calls in write().
    return {dayPositionKey,  specialDayKey,   dropShadowKey,       pictureStyleKey,
            offsetMonthKey, imageScaleTypeKey, showAddressBDaysKey};
}
