/*
 * Packs the options into one line of text and reads them back for two readers with different
 * fallbacks. Both readers scan over a struct that is already filled, so fields a short text does
 * not reach keep their starting values. Only after the scan do they set the switches held under
 * other keys and replace unusable values.
 */
#include "FloatingClockSettings.h"

#include "text/PackedText.h"

QString FloatingClockSettings::text() const
{
    // The text does not name its fields, so their order here must match scan().
    return tovana::formatPacked("Floating: %d %d %d %d %d %d %d %d %3.3f %3.3f %3.3f %d %d", shown, windowLevel,
                                showText, includeCountry, hotKeyEnabled, digital, columns, faceType,
                                double(clockSize), double(spacing), double(opacity), showAMPM, secondHand);
}

int FloatingClockSettings::scan(const QString& packed)
{
    return tovana::scanPacked(packed, "Floating: %d %d %d %d %d %d %d %d %f %f %f %d %d", &shown, &windowLevel,
                              &showText, &includeCountry, &hotKeyEnabled, &digital, &columns, &faceType, &clockSize,
                              &spacing, &opacity, &showAMPM, &secondHand);
}

FloatingClockSettings FloatingClockSettings::forClockExtra(const std::optional<QString>& packed, bool floater)
{
    FloatingClockSettings s;
    s.shown = 0;
    // Negative starting values mark fields not read; the checks after the scan replace them, here
    // with NormalLevel.
    s.windowLevel = -1;
    s.showText = 1;
    s.includeCountry = 0;
    s.hotKeyEnabled = 0; // the clock extra has no use for it
    s.digital = 0;
    s.columns = -2;      // a column count of -1 until one is read
    s.faceType = -1;
    // Not such a mark: without a text the size stays 128, and only a size below 16 becomes 64.
    s.clockSize = 128.0f;
    s.spacing = -1.0f;
    s.opacity = -1.0f;
    s.showAMPM = 1;
    s.secondHand = 1;
    if (packed)
        s.scan(*packed);

    s.shown = floater ? 1 : 0;
    if (s.windowLevel < 0)
        s.windowLevel = NormalLevel;
    if (s.faceType < 0)
        s.faceType = 1;
    if (s.showText < 0)
        s.showText = 1;
    // The starting -2 counts as -1 columns and becomes 0, which is one column; a scanned 0 stays.
    if (s.columnCount() <= 0)
        s.columns = 0;
    if (s.spacing < 0.0f)
        s.spacing = 2.0f;
    if (s.opacity < 0.0f)
        s.opacity = 1.0f;
    if (s.clockSize < 16.0f)
        s.clockSize = 64.0f;
    return s;
}

FloatingClockSettings FloatingClockSettings::forPreferencesPane(const std::optional<QString>& packed, bool floater,
                                                                bool hotKeyEnabled, const PaneItems& items)
{
    // The pane's defaults stand both for an absent key and for the fields a
    // short text does not reach.
    FloatingClockSettings s;
    if (packed)
        s.scan(*packed);

    s.hotKeyEnabled = hotKeyEnabled ? 1 : 0;
    s.shown = floater ? 1 : 0;
    if (s.clockSize < 0.1f)
        s.clockSize = 64.0f;
    if (s.spacing < 0.1f)
        s.spacing = 2.0f;
    // An opacity of 0.05 becomes 0.75 here, while forClockExtra() keeps it.
    if (s.opacity < 0.1f)
        s.opacity = 0.75f;
    // With 16 faces, 15 is kept and 16 becomes 1.
    if (s.faceType < 0 || s.faceType >= items.faces)
        s.faceType = 1;
    if (s.columns < 0 || s.columns >= items.columns)
        s.columns = 0;
    if (s.windowLevel < 0 || s.windowLevel >= items.windowLevels)
        s.windowLevel = NormalLevel;
    return s;
}
