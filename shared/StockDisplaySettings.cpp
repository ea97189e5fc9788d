/*
 * Reads the stock display options from a settings domain into a plain struct. read starts from a
 * default-constructed struct and overwrites what the domain supplies; readColours does the colour
 * part alone and leaves the other fields as they are.
 */
#include "StockDisplaySettings.h"

#include "TovanaLoadFonts.h"
#include "TovanaStockTools.h"

#include "settings/SettingsDomain.h"

namespace {

QColor colourOf(const tovana::SettingsDomain& suite, const QString& key, const QColor& fallback)
{
    const std::optional<QString> text = suite.string(key);
    return text ? TovanaStockTools::stringToColor(*text) : fallback;
}

int countOf(const tovana::SettingsDomain& suite, const QString& key)
{
    const std::optional<qint64> value = suite.integer(key);
    // The range is checked on the 64-bit value before it is narrowed to int: 15 stays 15, while -3
    // and 100000 both give 0.
    return value && *value > 0 && *value < 100000 ? int(*value) : 0;
}

} // namespace

void StockDisplaySettings::readColours(const tovana::SettingsDomain& suite, StockDisplaySettings& settings)
{
    // Fallbacks come from a fresh struct, not from settings, so a colour removed from the suite
    // returns to its default on a repeated read.
    const StockDisplaySettings defaults;
    settings.upColour = colourOf(suite, StockDisplayKey::UpColour, defaults.upColour);
    settings.downColour = colourOf(suite, StockDisplayKey::DownColour, defaults.downColour);
    settings.itemColour = colourOf(suite, StockDisplayKey::ItemColour, defaults.itemColour);
}

StockDisplaySettings StockDisplaySettings::read(const tovana::SettingsDomain& suite)
{
    StockDisplaySettings settings;
    readColours(suite, settings);
    if (const std::optional<QFont> font =
            TovanaLoadFonts::TovanaLoadFont(suite, StockDisplayKey::Font, defaultFontSize, defaultFontName))
        settings.font = *font;
    settings.refreshMinutes = countOf(suite, StockDisplayKey::RefreshMinutes);
    settings.valueColumn = countOf(suite, StockDisplayKey::ValueColumn);
    return settings;
}
