#include "CalendarWindowOptions.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> leadingNumber(const QString& text)
{
    static const QRegularExpression number(u"^\\s*([+-]?\\d+)"_s);
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The value when it lies in low..high, else the fallback (also for a
// missing value).
int inRange(const std::optional<qint64>& value, int low, int high, int fallback)
{
    return value && *value >= low && *value <= high ? int(*value) : fallback;
}

} // namespace

std::optional<qint64> calendarIntegerSetting(const tovana::SettingsDomain& suite, const QString& key)
{
    const std::optional<QVariant> value = suite.value(key);
    if (!value)
        return std::nullopt;
    const int type = value->typeId();
    if (type == QMetaType::Bool)
        return value->toBool() ? 1 : 0;
    if (tovana::PropertyList::isIntegerType(type))
        return value->toLongLong();
    if (tovana::PropertyList::isRealType(type)) {
        const double real = value->toDouble();
        if (!std::isfinite(real) || std::fabs(real) > 1e15)
            return std::nullopt;
        return qint64(std::trunc(real));
    }
    if (type == QMetaType::QString)
        return leadingNumber(value->toString());
    return std::nullopt;
}

std::optional<bool> calendarBooleanSetting(const tovana::SettingsDomain& suite, const QString& key)
{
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
    if (const std::optional<qint64> number = calendarIntegerSetting(suite, key))
        return *number != 0;
    return std::nullopt;
}

CalendarWindowOptions CalendarWindowOptions::read(const tovana::SettingsDomain& suite, const CalendarSettings& carried)
{
    CalendarWindowOptions options;
    CalendarSettings& packed = options.packed;
    packed.vertical = carried.vertical;
    packed.openAtLaunch = carried.openAtLaunch;
    packed.hotKey = carried.hotKey;
    if (const std::optional<QString> text = suite.string(CalendarSettings::key))
        packed.scan(*text);
    if (packed.layoutTag < 1 || packed.layoutTag > 12)
        packed.layoutTag = 1;
    if (packed.windowLevel < 0 || packed.windowLevel > 2)
        packed.windowLevel = 1;

    options.showAddressBDays = inRange(calendarIntegerSetting(suite, showAddressBDaysKey), 0, 1, 0);
    options.specialDays = calendarBooleanSetting(suite, specialDayKey).value_or(false);
    const std::optional<qint64> scale = calendarIntegerSetting(suite, imageScaleTypeKey);
    options.viewImageScaleType = inRange(scale, 0, 4, 0);
    options.imageScaleType = inRange(scale, 0, 2, 0);
    options.pictureStyle = inRange(calendarIntegerSetting(suite, pictureStyleKey), 1, 6, 1);
    options.dropShadow = inRange(calendarIntegerSetting(suite, dropShadowKey), 0, 1, 1);
    options.dayPosition = inRange(calendarIntegerSetting(suite, dayPositionKey), 0, 2, 2);
    options.offsetMonth = int(std::clamp<qint64>(calendarIntegerSetting(suite, offsetMonthKey).value_or(0), -1200, 1200));
    options.marginImage = inRange(calendarIntegerSetting(suite, marginImageKey), 0, 1 << 20, 1);
    options.marginCalendar = inRange(calendarIntegerSetting(suite, marginCalendarKey), 0, 1 << 20, 1);
    options.drawFrame = int(std::clamp<qint64>(calendarIntegerSetting(suite, drawFrameKey).value_or(0), 0, 1000));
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
    suite.setValue(imageScaleTypeKey, imageScaleType);
    suite.setValue(showAddressBDaysKey, showAddressBDays);
}

QStringList CalendarWindowOptions::windowOptionKeys()
{
    return {dayPositionKey,  specialDayKey,   dropShadowKey,       pictureStyleKey,
            offsetMonthKey, imageScaleTypeKey, showAddressBDaysKey};
}
