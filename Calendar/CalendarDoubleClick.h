#pragma once

#include <QString>

namespace tovana {
class Bundle;
class DesktopServices;
} // namespace tovana

// What a double click on the month grid opens: the calendar program the
// settings name (calSettings' DoubleClickAction 0..9). Each action logs its
// line, whatever the debug level, and starts its program through the
// desktop: a file through the desktop's handler, a program with an argument
// list, never through a shell. A program that is not installed, or has no
// counterpart on this desktop, fails silently.
//
//   0 iCal           the file of "PathiCal" (strings table), else creator wrbt
//   1 Entourage      creator OPIM          2 CorporateTime   creator CTv3
//   3 Now Up-to-Date creator Cal*          4 Meeting Maker   creator mmAP
//   5 Palm Desktop   its script, else creator POrg
//   6 Daylite        the bundle "com.marketcircle.Daylite"
//   7 nothing        8 Chronos' Organizer  creator JHRM      9 DayChaser creator eDYc
// Other values do nothing.
class CalendarDoubleClick {
public:
    struct ClickedDay {
        int day = 0;
        int month = 0; // 1..12
        int year = 0;
        // The user's name of that month.
        QString monthName;
    };

    static inline const QString dayliteIdentifier = QStringLiteral("com.marketcircle.Daylite");

    // strings: the bundle whose table "LocalizableCal" holds "PathiCal".
    static void run(int action, const ClickedDay& clicked, const tovana::Bundle& strings,
                    tovana::DesktopServices& desktop);

    // The Palm Desktop script for the clicked day ("... show calendar day
    // \"4 July 2025\"").
    static QString palmScript(const ClickedDay& clicked);
};
