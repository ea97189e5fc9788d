#pragma once

#include "SpecialDays.h"

#include "bundle/Bundle.h"

#include <QString>

namespace tovana {
class AddressBook;
class Clock;
class SettingsDomain;
} // namespace tovana

// What the month-grid view works with, made by the deliverable that holds
// the view (the main application, the to-do extra) or by a test. The
// references must outlive the view.
struct CalendarViewServices {
    // Today comes from here, in its system time zone.
    tovana::Clock& clock;
    // Where birthdays come from.
    tovana::AddressBook& addressBook;
    // The suite domain ("com.norvane.Tovana2"): colours, fonts and
    // "CalBGImagePath" are read from it, and a dropped picture's path is
    // written to it.
    tovana::SettingsDomain& settings;
    // The deliverable whose strings table "LocalizableCal" holds the view's
    // texts; without the table each text shows its key.
    tovana::Bundle bundle;
    // The special days file.
    QString specialDaysPath = SpecialDays::defaultPath();
};
