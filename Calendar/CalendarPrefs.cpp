/*
 * Moves the calendar's preferences between a settings domain, a theme's property list and the
 * fields of CalendarPrefs. Two tables tie colours and fonts to their settings keys and defaults;
 * loading, saving the colours and applying a theme work from them. load() fills the fields,
 * applyThemePrefs() replaces only the fonts and colours the theme gives in usable form, and save()
 * writes the fields out. A theme therefore reaches the stored settings only with a later save().
 */
#include "CalendarPrefs.h"

#include "CalendarLog.h"

#include "ColourString.h"
#include "FontSetting.h"
#include "SuiteSettings.h"
#include "TovanaLoadFonts.h"
#include "Tovanatsv.h"

#include "fonts/FontCatalog.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "text/PackedText.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString defaultFontName = u"Helvetica"_s;
const QString openOnStartupKey = u"CalOpenOnStartup"_s;
const QString hotKeyEnabledKey = u"CalHotKeyEnabled"_s;
const QString hotKeyCodeKey = u"hotKeyCodeCal"_s;
const QString hotKeyModifiersKey = u"hotKeyModifiersCal"_s;
const QString weekNumberFontKey = u"CalWeekNoFont"_s;

QColor calibrated(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

// The order a theme's colours are read in (the week number before the
// weekday header, then the selected day).
constexpr CalendarPrefs::Colour themeColourOrder[] = {
    CalendarPrefs::Grid,      CalendarPrefs::Day,   CalendarPrefs::Today,   CalendarPrefs::WeekNo,
    CalendarPrefs::DayOfWeek, CalendarPrefs::SelectedDay, CalendarPrefs::Month, CalendarPrefs::Weekend,
    CalendarPrefs::Background};

} // namespace

const std::array<CalendarPrefs::ColourKey, CalendarPrefs::colourCount>& CalendarPrefs::colourKeys()
{
    // applyThemePrefs() indexes this table by Colour value, so each row must stand at the position
    // of its enumerator. The third value is what load() passes as the fallback for the key.
    static const std::array<ColourKey, colourCount> keys{{
        {Grid, "CalColorGrid", calibrated(0.667, 0.667, 0.667, 0.667)},
        {Day, "CalColorDay", calibrated(0, 0, 0)},
        {Today, "CalColorToday", calibrated(1, 0, 0)},
        {WeekNo, "CalColorWeekNo", calibrated(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0)},
        {SelectedDay, "CalColorSelectedDay", calibrated(0, 0, 1)},
        {DayOfWeek, "CalColorDofW", calibrated(0, 0, 1)},
        {Month, "CalColorMonth", calibrated(0, 0, 1)},
        {Weekend, "CalColorWeekend", calibrated(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0)},
        {Background, "CalColorBackground", calibrated(1, 1, 1)},
    }};
    return keys;
}

const std::array<CalendarPrefs::FontKey, 4>& CalendarPrefs::fontKeys()
{
    static const std::array<FontKey, 4> keys{{
        {MonthTitle, "CalYearFont", 18.0f},
        {DayOfWeekHeader, "CalDayOfWeekFont", 18.0f},
        {DayNumbers, "CalDayFont", 13.0f},
        {Labels, "CalLabelFont", 11.0f},
    }};
    return keys;
}

bool CalendarPrefs::isFontTag(int tag)
{
    return tag == MonthTitle || tag == DayOfWeekHeader || tag == DayNumbers || tag == Labels;
}

// Every value outside the first three cases ends at the label font, so the reference returned is
// to a member of this object.
QFont& CalendarPrefs::font(Font which)
{
    switch (which) {
    case MonthTitle:
        return monthFont;
    case DayOfWeekHeader:
        return dayOfWeekFont;
    case DayNumbers:
        return dayFont;
    case Labels:
        break;
    }
    return labelFont;
}

// The cast lets both overloads share one switch; nothing is modified, and the result is const
// again.
const QFont& CalendarPrefs::font(Font which) const { return const_cast<CalendarPrefs*>(this)->font(which); }

void CalendarPrefs::load(const tovana::SettingsDomain& suite, bool withHotKey)
{
    for (const ColourKey& entry : colourKeys())
        colours[entry.colour] = myGetColorFromDefaults(suite, QString::fromLatin1(entry.key), entry.fallback);

    // The fallbacks go in first, so they stand when the packed string is absent.
    settings = CalendarSettings::preferencesPaneFallbacks();
    if (const std::optional<QString> packed = suite.string(CalendarSettings::key))
        settings.scan(*packed);

    // Without withHotKey the code, modifiers and enabled flag keep what they held.
    if (withHotKey) {
        // The cast maps a stored -1 to 65535, and save() writes 65535 back as -1 through qint16,
        // so the number survives the round trip.
        hotKeyCode = quint16(SuiteSettings::integerForKey(suite, hotKeyCodeKey));
        hotKeyModifiers = quint16(SuiteSettings::integerForKey(suite, hotKeyModifiersKey));
        // Only when both keys are missing are both set to noKey; if one is stored, both numbers
        // stay as read.
        if (!suite.contains(hotKeyCodeKey) && !suite.contains(hotKeyModifiersKey))
            hotKeyCode = hotKeyModifiers = noKey;
        hotKeyEnabled = SuiteSettings::boolForKey(suite, hotKeyEnabledKey);
    }
    openOnStartup = SuiteSettings::boolForKey(suite, openOnStartupKey);

    for (const FontKey& entry : fontKeys()) {
        if (std::optional<QFont> loaded =
                TovanaLoadFonts::TovanaLoadFont(suite, QString::fromLatin1(entry.key), entry.defaultSize, defaultFontName))
            font(entry.font) = *loaded;
    }
}

void CalendarPrefs::save(tovana::SettingsDomain& suite) const
{
    // save() is const, so the two flags go into a copy. They are stored both in the packed string
    // and under their own keys, and the fields of this object decide both.
    CalendarSettings written = settings;
    written.openAtLaunch = openOnStartup ? 1 : 0;
    written.hotKey = hotKeyEnabled ? 1 : 0;
    suite.setValue(CalendarSettings::key, written.text());
    suite.setValue(openOnStartupKey, openOnStartup);
    suite.setValue(hotKeyEnabledKey, hotKeyEnabled);
    suite.setValue(hotKeyCodeKey, qint64(qint16(hotKeyCode)));
    suite.setValue(hotKeyModifiersKey, qint64(qint16(hotKeyModifiers)));
    for (const ColourKey& entry : colourKeys())
        suite.setValue(QString::fromLatin1(entry.key), ColourString::format(colours[entry.colour]));
    TovanaLoadFonts::TovanaSaveFont(suite, u"CalDayFont"_s, dayFont);
    // The week number key gets the day font; load() does not read it back, since fontKeys() has no
    // row for it.
    TovanaLoadFonts::TovanaSaveFont(suite, weekNumberFontKey, dayFont);
    TovanaLoadFonts::TovanaSaveFont(suite, u"CalLabelFont"_s, labelFont);
    TovanaLoadFonts::TovanaSaveFont(suite, u"CalDayOfWeekFont"_s, dayOfWeekFont);
    TovanaLoadFonts::TovanaSaveFont(suite, u"CalYearFont"_s, monthFont);
}

bool CalendarPrefs::applyThemePrefs(const QString& path)
{
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path);
    if (!read || read->typeId() != QMetaType::QVariantMap) {
        tovana::logLine(lcCalendar(), u"The theme settings %1 do not read: %2"_s.arg(
                                          path, read ? u"not a dictionary"_s : read.error()));
        return false;
    }
    const QVariantMap prefs = read->toMap();
    // An entry of another type counts as missing, so the steps below have one case to handle.
    auto text = [&prefs](const QString& key) -> std::optional<QString> {
        const auto it = prefs.constFind(key);
        if (it == prefs.constEnd() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    };

    for (const Font which : {DayNumbers, Labels, DayOfWeekHeader, MonthTitle}) {
        QString key;
        for (const FontKey& entry : fontKeys())
            if (entry.font == which)
                key = QString::fromLatin1(entry.key);
        const std::optional<QString> traits = text(FontSetting::traitsKey(key));
        const std::optional<QString> name = text(FontSetting::nameKey(key));
        if (!traits || !name)
            continue;
        float size = 0.0f;
        int trait = 0;
        int weight = 0;
        // The size alone is enough, so a count of 1 passes. A zero, negative, infinite or NaN size
        // skips the entry and the font stays: "Size: 0" is skipped, "Size: 14" is taken.
        if (tovana::scanPacked(*traits, "Size: %f Trait:%d Weight:%d", &size, &trait, &weight) < 1 ||
            !std::isfinite(size) || size <= 0.0f)
            continue;
        if (std::optional<QFont> found = tovana::FontCatalog::font(*name, size))
            font(which) = *found;
        else
            tovana::debugLine(lcCalendar(), u"The theme's font %1 is not installed"_s.arg(*name), 1);
    }

    for (const Colour which : themeColourOrder) {
        const std::optional<QString> value = text(QString::fromLatin1(colourKeys()[which].key));
        if (!value)
            continue;
        float r = 0, g = 0, b = 0, a = 0;
        // All four parts are needed: "[1] [0] [0]" yields 3, and the colour stays as it was.
        if (tovana::scanPacked(*value, "[%f] [%f] [%f] [%f]", &r, &g, &b, &a) == 4)
            colours[which] = ColourString::colour({r, g, b, a});
    }
    tovana::debugLine(lcCalendar(), u"loaded theme prefs %1"_s.arg(path), 1);
    // True means the file was read as a dictionary, even when no entry in it could be used.
    return true;
}
