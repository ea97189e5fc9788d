#pragma once

#include <QFont>
#include <QString>

#include <optional>

// Fonts kept in the settings as a FontSetting (prefix + "Name", prefix +
// "Traits").
class TovanaLoadFonts {
public:
    // Writes the two keys of font into this process's own store
    // (SettingsDomain::standard(); the suite domain in the main application):
    // the traits text first, then the PostScript name of the face Qt draws the
    // font with. Neither synchronises nor posts; the caller does both. No font
    // is logged and writes nothing.
    static void TovanaSaveFont(const QString& prefix, const std::optional<QFont>& font);

    // The font kept under prefix in appTovanaPrefs, without synchronising
    // (the callers' loaders synchronise once before reading a batch).
    //  - size: the traits text's size; defaultSize when there is no traits
    //    text or its size is below 2 points;
    //  - name: the stored name, else defaultName, else "ComicSansMS";
    //  - a name that is not an installed font gives the window-title font
    //    at that size rather than whatever fontconfig would substitute.
    // std::nullopt (and a log line) only when not even the title font can be
    // had, which means there is no QGuiApplication.
    static std::optional<QFont> TovanaLoadFont(const QString& prefix, float defaultSize,
                                               const std::optional<QString>& defaultName = std::nullopt);
};
