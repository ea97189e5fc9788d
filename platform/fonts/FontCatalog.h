#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace tovana {

// Which fonts are really installed, by the names the suite stores.
//
// Settings keep a font by its PostScript name ("Helvetica-Bold",
// "DejaVuSans-Oblique") or, from older defaults, by a family name. Asking Qt
// for a font of an unknown name always succeeds, because fontconfig quietly
// substitutes the nearest installed family; the suite must instead know that
// the font is missing so it can fall back on purpose. This class asks
// fontconfig for installed faces only and never substitutes.
//
// Names compare without regard to case. All members are safe to call from the
// main thread at any time; the answers follow fonts installed while running.
class FontCatalog {
public:
    struct Face {
        QString family;         // the face's first family name, as Qt knows it
        QString styleName;      // "Bold", "Oblique", "Book", ...
        QString postScriptName;
        int weight = QFont::Normal;          // on Qt's 1..1000 scale
        QFont::Style style = QFont::StyleNormal;
    };

    // The installed face whose PostScript name is name; failing that, the
    // most regular face (upright, normal width, nearest normal weight) of
    // the installed family of that name; std::nullopt when neither is
    // installed.
    static std::optional<Face> find(const QString& name);

    static bool isInstalled(const QString& name) { return find(name).has_value(); }

    // That installed face at pointSize points (ignored unless above 0), with
    // its weight and slant set too so that QFont::bold() and QFontInfo tell
    // the truth about it; std::nullopt when no such font is installed.
    static std::optional<QFont> font(const QString& name, double pointSize);

    // The PostScript name of the face Qt actually draws font with; the font's
    // family name when fontconfig cannot tell.
    static QString postScriptName(const QFont& font);
};

} // namespace tovana
