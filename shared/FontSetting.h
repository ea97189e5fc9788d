#pragma once

#include <QString>

class QFont;

// A font kept in the settings under two keys made from a caller's prefix:
// prefix + "Name", the font's PostScript name, and prefix + "Traits", the text
// "Size: %3.3f Trait:%d Weight:%d" (always with a decimal point).
//
// The trait mask and weight follow the scales older settings files carry, so
// those files keep reading the same: the mask has italic 0x1 and bold 0x2;
// the weight runs 0 to 15 with 5 for a normal face and 9 for bold. They are
// stored and read but a font is made from the name and the size alone.
//
// Qt weights map to that scale by the nearest hundred:
//   100 Thin 1, 200 ExtraLight 2, 300 Light 3, 400 Normal 5, 500 Medium 6,
//   600 DemiBold 8, 700 Bold 9, 800 ExtraBold 10, 900 Black 12.
struct FontSetting {
    static constexpr int ItalicTrait = 0x1;
    static constexpr int BoldTrait = 0x2;
    static constexpr int NormalWeight = 5;

    float pointSize = 0.0f;
    int traitMask = 0;
    int weight = NormalWeight;

    static QString nameKey(const QString& prefix) { return prefix + QStringLiteral("Name"); }
    static QString traitsKey(const QString& prefix) { return prefix + QStringLiteral("Traits"); }

    // "Size: 12.000 Trait:0 Weight:5" for twelve-point plain text.
    QString traitsText() const;

    // The numbers of a traits text; those a damaged text does not reach are 0.
    static FontSetting fromTraitsText(const QString& text);

    // Size (points), trait mask and weight of font as Qt resolves it.
    static FontSetting fromFont(const QFont& font);
};
