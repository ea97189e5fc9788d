/*
 * Stores a font in the settings as two texts under a prefix, a traits text and a PostScript name,
 * and builds a font from them again. Loading settles the size first, then the name, then asks the
 * font catalogue; the system title font stands in when the catalogue has none. The overloads
 * without a settings argument only pick the domain: saving uses the standard one, loading the
 * named suite domain.
 */
#include "TovanaLoadFonts.h"

#include "FontSetting.h"
#include "TovanaPrefs.h"
#include "fonts/FontCatalog.h"
#include "SharedLog.h"
#include "settings/SettingsDomain.h"

#include <QFontDatabase>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

std::optional<QFont> titleFont(float size)
{
    if (!qGuiApp)
        return std::nullopt;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // A size of zero or less keeps the system font's own size, since Qt accepts only point sizes
    // above zero.
    if (size > 0.0f)
        font.setPointSizeF(size);
    return font;
}

} // namespace

void TovanaLoadFonts::TovanaSaveFont(const QString& prefix, const std::optional<QFont>& font)
{
    TovanaSaveFont(tovana::SettingsDomain::standard(), prefix, font);
}

void TovanaLoadFonts::TovanaSaveFont(tovana::SettingsDomain& settings, const QString& prefix,
                                     const std::optional<QFont>& font)
{
    if (!font) {
        tovana::logLine(lcShared(), u"Save font nil = %1"_s.arg(prefix));
        return;
    }
    const QString traits = FontSetting::fromFont(*font).traitsText();
    const QString name = tovana::FontCatalog::postScriptName(*font);
    settings.setValue(FontSetting::traitsKey(prefix), traits);
    settings.setValue(FontSetting::nameKey(prefix), name);
    tovana::debugLine(lcShared(), u"Save: %1 = %2 - %3"_s.arg(prefix, name, traits));
}

std::optional<QFont> TovanaLoadFonts::TovanaLoadFont(const QString& prefix, float defaultSize,
                                                     const std::optional<QString>& defaultName)
{
    return TovanaLoadFont(tovana::SettingsDomain::named(appTovanaPrefs), prefix, defaultSize, defaultName);
}

std::optional<QFont> TovanaLoadFonts::TovanaLoadFont(const tovana::SettingsDomain& settings, const QString& prefix,
                                                     float defaultSize, const std::optional<QString>& defaultName)
{

    // With a default of 12, a stored size of 9 stays 9 and a stored 1.5 becomes 12. The check
    // below is a negated comparison so that a NaN size also falls back.
    float size = defaultSize;
    if (const std::optional<QString> traits = settings.string(FontSetting::traitsKey(prefix)))
        size = FontSetting::fromTraitsText(*traits).pointSize;
    // Also catches a traits text too damaged to give a size (read as 0).
    if (!(size >= 2.0f))
        size = defaultSize;

    // defaultName counts only when no name is stored; a stored name unknown to the catalogue goes
    // on to the title font, not to defaultName.
    QString name = u"ComicSansMS"_s;
    if (const std::optional<QString> stored = settings.string(FontSetting::nameKey(prefix)))
        name = *stored;
    else if (defaultName)
        name = *defaultName;

    std::optional<QFont> font = tovana::FontCatalog::font(name, size);
    if (!font)
        font = titleFont(size);
    if (!font) {
        tovana::logLine(lcShared(), u"error font nil = key: %1 - %2 %3"_s.arg(prefix, name).arg(size, 0, 'f', 6));
        return std::nullopt;
    }
    tovana::debugLine(lcShared(),
                      u"Loaded: %1 %2 = %3 - %4"_s.arg(font->toString(), prefix, name).arg(size, 0, 'f', 6));
    return font;
}
