#pragma once

#include "CalendarSettings.h"

#include "hotkeys/HotKeyCenter.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <array>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// What the calendar preferences window shows and writes, without widgets:
// the packed "calSettings", whether the calendar opens at launch, the
// calendar hot key, the nine colours and the four fonts of the month grid.
//
// load() reads the suite domain (the caller synchronises first); save()
// writes every key and neither synchronises nor posts. A theme's
// "ThemePrefs.plist" changes the fonts and colours it names
// (applyThemePrefs()).
struct CalendarPrefs {
    // The colours in the order they load.
    enum Colour { Grid, Day, Today, WeekNo, SelectedDay, DayOfWeek, Month, Weekend, Background, colourCount };
    // The fonts with the tags of their font buttons.
    enum Font { MonthTitle = 5, DayOfWeekHeader = 6, DayNumbers = 7, Labels = 15 };

    struct ColourKey {
        Colour colour;
        const char* key;
        QColor fallback;
    };
    // Key and default of each colour, in loading order.
    static const std::array<ColourKey, colourCount>& colourKeys();

    struct FontKey {
        Font font;
        const char* key;
        float defaultSize;
    };
    // Key and default size of each font: month title, weekday header, day
    // numbers, labels. The default face is "Helvetica".
    static const std::array<FontKey, 4>& fontKeys();
    // The font of a button's tag; none for other tags.
    static bool isFontTag(int tag);

    // The hot key's stored values meaning no key is set.
    static constexpr quint16 noKey = tovana::KeyCombination::noKey;

    // Fields 1 to 10 are shown; 11 and 12 are written from openOnStartup and
    // hotKeyEnabled.
    CalendarSettings settings = CalendarSettings::preferencesPaneFallbacks();
    bool openOnStartup = false;
    bool hotKeyEnabled = false;
    quint16 hotKeyCode = noKey;
    quint16 hotKeyModifiers = noKey;
    std::array<QColor, colourCount> colours{};
    QFont monthFont;
    QFont dayOfWeekFont;
    QFont dayFont;
    QFont labelFont;

    QFont& font(Font which);
    const QFont& font(Font which) const;

    // Reads every value from suite, with the pane's fallbacks for a missing
    // or damaged "calSettings" and the defaults of the colour and font
    // tables. With withHotKey false the hot key's values stay as they are.
    void load(const tovana::SettingsDomain& suite, bool withHotKey = true);
    // Writes "calSettings" (fields 11 and 12 from openOnStartup and
    // hotKeyEnabled), "CalOpenOnStartup", "CalHotKeyEnabled", the hot key's
    // code and modifiers, the nine colours and the fonts ("CalWeekNoFont"
    // is the day font too).
    void save(tovana::SettingsDomain& suite) const;

    // Applies a theme's "ThemePrefs.plist": each font whose "Name" and
    // "Traits" entries are both there, with a size that reads and a name that
    // is an installed font; each colour whose text holds four numbers. What
    // it does not name stays. False (and nothing changes) when the file does
    // not read as a dictionary.
    bool applyThemePrefs(const QString& path);
};
