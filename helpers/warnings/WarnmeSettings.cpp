/*
 * Turns the loosely typed values of a settings domain into the text, switches, numbers and colours
 * the alarm window works with. Where several stored kinds are accepted they are tried in turn, and
 * a value that fits none ends in a default or an empty optional, so callers need no error path.
 * The readers share no state, and WarnmeColours::read() builds on the colour reader to gather the
 * palette in one pass.
 */
#include "WarnmeSettings.h"

#include "WarningsLog.h"

#include "ColourString.h"

#include "settings/SettingsDomain.h"

#include <QStringDecoder>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace WarnmeSettings {

std::optional<QString> text(const tovana::SettingsDomain& settings, const QString& key)
{
    const std::optional<QVariant> value = settings.value(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QString)
        return value->toString();
    if (value->typeId() == QMetaType::QByteArray) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // decode() converts lazily, so storing the result as a QString is what runs the decoder;
        // hasError() means something only after this line.
        QString decoded = decoder.decode(value->toByteArray());
        if (decoder.hasError()) {
            warnings::logLine(u"The setting %1 is not UTF-8 text; it is left out"_s.arg(key));
            return std::nullopt;
        }
        return decoded;
    }
    return std::nullopt;
}

bool flag(const tovana::SettingsDomain& settings, const QString& key)
{
    if (const auto value = settings.boolean(key))
        return *value;
    // A number is on unless it is exactly zero: 1 and 0.5 give true, 0 gives false.
    if (const auto value = settings.real(key))
        return *value != 0;
    return false;
}

int integer(const tovana::SettingsDomain& settings, const QString& key, int fallback)
{
    if (const auto value = settings.integer(key))
        return int(std::clamp<qint64>(*value, INT_MIN, INT_MAX));
    // Clamped before the cast, because casting a double outside the range of int is undefined: 3e9
    // becomes 2147483647, and 2.9 becomes 2.
    if (const auto value = settings.real(key))
        return int(std::clamp<double>(*value, INT_MIN, INT_MAX));
    if (const auto value = settings.boolean(key))
        return *value ? 1 : 0;
    return fallback;
}

QColor colour(const tovana::SettingsDomain& settings, const QString& key, const QColor& fallback)
{
    const std::optional<QString> stored = settings.string(key);
    if (!stored)
        return fallback;
    const ColourString::Components c = ColourString::scan(*stored);
    // Logged with the components as scanned, since the colour built below no longer shows the
    // negative alpha.
    if (c.alpha < 0.0f)
        warnings::logLine(u"my Get color= %1 %2 %3 %4 %5"_s.arg(key)
                              .arg(c.red, 0, 'f', 2)
                              .arg(c.green, 0, 'f', 2)
                              .arg(c.blue, 0, 'f', 2)
                              .arg(c.alpha, 0, 'f', 2));
    return ColourString::colour(c);
}

} // namespace WarnmeSettings

WarnmeColours WarnmeColours::read(const tovana::SettingsDomain& settings)
{
    using WarnmeSettings::colour;
    WarnmeColours colours;
    colours.time = colour(settings, u"TextColorTime"_s, QColor::fromRgbF(1.0f, 0.0f, 0.0f));
    // Not kept in the result: it only stands in for a missing header colour, which so falls back
    // to "TextColorDate" and then to blue.
    const QColor date = colour(settings, u"TextColorDate"_s, QColor::fromRgbF(0.0f, 0.0f, 1.0f));
    colours.header = colour(settings, u"warnmeHeaderColor"_s, date);
    // The light grey of the old desktop: two thirds white.
    colours.headerBackground = colour(settings, u"warnmeHeaderBGColor"_s, QColor::fromRgbF(0.667f, 0.667f, 0.667f));
    colours.text = colour(settings, u"warnmeTextColor"_s, QColor::fromRgbF(0.0f, 0.0f, 0.0f));
    colours.textBackground = colour(settings, u"warnmeTextBGColor"_s, QColor::fromRgbF(1.0f, 1.0f, 1.0f));
    return colours;
}
