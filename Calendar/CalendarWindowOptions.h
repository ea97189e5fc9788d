#pragma once

#include "CalendarSettings.h"

#include <QString>
#include <QStringList>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// What the calendar window keeps in the suite domain: the packed
// "calSettings" text (CalendarSettings) and the window's own option keys,
// read with their fallbacks and ranges and written back. No widgets: the
// window controller reads one of these, hands the values to its month grid
// and writes it back after a switch.
struct CalendarWindowOptions {
    static inline const QString showAddressBDaysKey = QStringLiteral("showAddressBDays");
    static inline const QString specialDayKey = QStringLiteral("CalSpecialDay");
    static inline const QString imageScaleTypeKey = QStringLiteral("ImageScaleType");
    static inline const QString pictureStyleKey = QStringLiteral("CalPictureStyle");
    static inline const QString dropShadowKey = QStringLiteral("CalDropShadow");
    static inline const QString dayPositionKey = QStringLiteral("CalDayPosH");
    static inline const QString offsetMonthKey = QStringLiteral("CalSetOffsetMonth");
    static inline const QString marginImageKey = QStringLiteral("CalMarginImage");
    static inline const QString marginCalendarKey = QStringLiteral("CalMarginCal");
    static inline const QString drawFrameKey = QStringLiteral("CalDrawFrame");
    static inline const QString backgroundPathKey = QStringLiteral("CalBGImagePath");

    // The twelve packed fields. Layout tag 1..12 and level index 0..2 once read.
    CalendarSettings packed = CalendarSettings::windowFallbacks();

    int showAddressBDays = 0; // 0 or 1
    bool specialDays = false;
    // What the month grid draws (0..4) and where the window's own scaling
    // switch starts (0..2): a stored 3 or 4 reaches the grid, the switch
    // starts again from 0.
    int viewImageScaleType = 0;
    int imageScaleType = 0;
    int pictureStyle = 1; // 1..6
    int dropShadow = 1;   // 0 or 1
    int dayPosition = 2;  // 0 left, 1 centre, 2 right
    int offsetMonth = 0;  // 0, or -1 to start a month earlier
    int marginImage = 1;
    int marginCalendar = 1;
    int drawFrame = 0;

    // Reads the suite domain as it is now (the caller refreshes or
    // synchronises first). The vertical, open-at-launch and hot-key fields
    // are not the window's to decide: they keep carried's values when the
    // stored text does not reach them.
    static CalendarWindowOptions read(const tovana::SettingsDomain& suite, const CalendarSettings& carried = {});

    // Stores "calSettings" and the switches the window changes (CalDayPosH,
    // CalSpecialDay, CalDropShadow, CalPictureStyle, CalSetOffsetMonth,
    // ImageScaleType, showAddressBDays); neither synchronises nor posts.
    void write(tovana::SettingsDomain& suite) const;

    // The keys write() stores besides "calSettings".
    static QStringList windowOptionKeys();
};

// How the suite's yes-or-no settings are read when other programs may have
// written them as another type: a boolean, a number (non-zero is yes; read
// as AppPrefInteger reads it), or a text "YES"/"true"/"NO"/"false" or a
// number; nothing otherwise.
std::optional<bool> calendarBooleanSetting(const tovana::SettingsDomain& suite, const QString& key);
