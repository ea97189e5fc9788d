#pragma once

#include <QString>

namespace tovana {
class SettingsDomain;
}

// The bits of the to-do window's options ("TodoPrefsFlag").
namespace ToDoFlags {
inline constexpr int groupByCalendar = 0x1;
// Takes effect at the next load.
inline constexpr int showCompleted = 0x2;
inline constexpr int hideWhenInactive = 0x20;
inline constexpr int urlColumn = 0x80;
inline constexpr int priorityColumn = 0x100;
// The column menu's item tagged 7: the "SEQUENCE" column.
inline constexpr int sequenceColumn = 0x200;
inline constexpr int doneColumn = 0x400;
inline constexpr int columnHeaders = 0x800;
// The details drawer opens when an item is selected and closes when none is.
inline constexpr int drawerFollowsSelection = 0x1000;
inline constexpr int completedColumn = 0x2000;
inline constexpr int statusColumn = 0x4000;
} // namespace ToDoFlags

// The to-do extra's four settings in the suite domain ("com.norvane.Tovana2"),
// each an integer; a key that is missing or not a number reads as its
// default. Main thread only.
struct ToDoPrefs {
    static inline const QString flagKey = QStringLiteral("TodoPrefsFlag");
    static inline const QString iconKey = QStringLiteral("TodoPrefsICON");
    static inline const QString calendarPictureKey = QStringLiteral("TodoPrefsCalBG");
    static inline const QString sortKey = QStringLiteral("TodoPrefsSort");

    // Priority and done-box columns with their headers.
    static constexpr int defaultFlags = 0xD00;
    static constexpr int defaultIcon = 1;

    int PrefsFlag = defaultFlags;
    // The menu-bar icon, 0 to 5 (see ToDoIcons).
    int PrefsICON = defaultIcon;
    // The outline's sort code (ToDoSort) when the settings were last written.
    int sortType = 0;

    // Reads the three keys of the window (after a refresh, so another
    // process's writes are seen).
    static ToDoPrefs loadPrefs(tovana::SettingsDomain& suite);
    // Writes them as integers and synchronises (without waiting for another
    // process's lock: the domain writes them once it is free).
    void WritePrefs(tovana::SettingsDomain& suite) const;

    // The calendar pane's picture choice, "TodoPrefsCalBG" (0 when missing).
    static int loadCalendarPicture(tovana::SettingsDomain& suite);
    static void writeCalendarPicture(tovana::SettingsDomain& suite, int choice);
};

// The calendar pane's pictures, by the "TodoPrefsCalBG" choice.
namespace ToDoCalendarPicture {
inline constexpr int none = 100;
inline constexpr int mint = 101;
inline constexpr int ladybug = 102;
// The name of the picture in the extra's resources (type "png"); empty for
// none. 101 is the plain mint picture; 0, 102 and any other value the
// ladybug.
QString resourceName(int choice);
} // namespace ToDoCalendarPicture

// The menu-bar icons 0 to 5, pictures of the extra's resources (type "png").
namespace ToDoIcons {
inline constexpr int count = 6;
// "PushPin1", "PushPin2", "PencelPin", "PushPinAlarm", "calendar", "Papers";
// empty outside 0 to 5.
QString resourceName(int index);
// "calendar", also the icon of calendar groups.
inline constexpr int calendarIcon = 4;
} // namespace ToDoIcons
