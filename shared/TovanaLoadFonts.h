#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// Fonts kept in the settings as a FontSetting (prefix + "Name", prefix +
// "Traits").
class TovanaLoadFonts {
public:
    // Writes the two keys of font into own, this process's own domain (the
    // suite domain in the main application): the traits text first, then the
    // PostScript name of the face Qt draws the font with. Neither synchronises
    // nor posts; the caller does both. No font is logged and writes nothing.
    static void TovanaSaveFont(tovana::SettingsDomain& own, const QString& prefix, const std::optional<QFont>& font);
    // The same into SettingsDomain::standard().
    static void TovanaSaveFont(const QString& prefix, const std::optional<QFont>& font);

    // The font kept under prefix in suite (the appTovanaPrefs domain), without
    // synchronising (the callers' loaders synchronise once before reading a
    // batch).
    //  - size: the traits text's size; defaultSize when there is no traits
    //    text or its size is below 2 points;
    //  - name: the stored name, else defaultName, else "ComicSansMS";
    //  - a name that is not an installed font gives the window-title font
    //    at that size rather than whatever fontconfig would substitute.
    // std::nullopt (and a log line) only when not even the title font can be
    // had, which means there is no QGuiApplication.
    static std::optional<QFont> TovanaLoadFont(const tovana::SettingsDomain& suite, const QString& prefix,
                                               float defaultSize,
                                               const std::optional<QString>& defaultName = std::nullopt);
    // The same on SettingsDomain::named(appTovanaPrefs).
    static std::optional<QFont> TovanaLoadFont(const QString& prefix, float defaultSize,
                                               const std::optional<QString>& defaultName = std::nullopt);
};
