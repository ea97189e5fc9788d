#pragma once

#include <QColor>
#include <QString>

// A colour kept in the settings as the text "[%f] [%f] [%f] [%f]": red,
// green, blue and alpha in sRGB, each from 0 to 1 with six decimals, always
// with a decimal point whatever the user's locale.
class ColourString {
public:
    struct Components {
        // Components a damaged text does not reach stay 0.
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 0.0f;
    };

    // The text of colour after conversion to sRGB. An invalid colour is
    // written as transparent black.
    static QString format(const QColor& colour);

    // The four numbers of text as written, unclamped (a negative alpha stays
    // negative so the caller can report it).
    static Components scan(const QString& text);

    // The sRGB colour of the numbers, each clamped to 0..1 (not-a-number
    // counts as 0), so the result is always a valid colour.
    static QColor colour(const Components& components);
};
