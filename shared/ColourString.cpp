/*
 * Converts colours to and from their settings text. Reading takes two steps: scan() returns the
 * raw numbers, and colour() then forces them into range, so a caller can inspect them in between.
 */
#include "ColourString.h"

#include "text/PackedText.h"

#include <algorithm>
#include <cmath>

namespace {

float unit(float value)
{
    // Not-a-number is tested first because clamp's comparisons with it are false and would let it
    // through.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

QString ColourString::format(const QColor& colour)
{
    // Rgb rather than ExtendedRgb: the components must stay within 0..1.
    const QColor rgb = colour.isValid() ? colour.toRgb() : QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f);
    return tovana::formatPacked("[%f] [%f] [%f] [%f]", static_cast<double>(rgb.redF()), static_cast<double>(rgb.greenF()),
                                static_cast<double>(rgb.blueF()), static_cast<double>(rgb.alphaF()));
}

ColourString::Components ColourString::scan(const QString& text)
{
    Components c;
    tovana::scanPacked(text, "[%f] [%f] [%f] [%f]", &c.red, &c.green, &c.blue, &c.alpha);
    return c;
}

QColor ColourString::colour(const Components& components)
{
    return QColor::fromRgbF(unit(components.red), unit(components.green), unit(components.blue), unit(components.alpha));
}
