/*
 * Carries out a double click by mapping the action number to a program to start. Actions that need
 * nothing but a log line and a creator code come from a table, which is searched first; the others
 * have their own branch in the switch. Failures end in the log and are not returned, so the caller
 * of run() cannot tell whether a program started.
 */
#include "CalendarDoubleClick.h"

#include "CalendarLog.h"

#include "AddressUtils.h"
#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// What the log said when the application was not found, or would not start.
constexpr int applicationNotFound = -10814;
constexpr int applicationNotStarted = -10810;

void launchByCreator(const QString& creator, tovana::DesktopServices& desktop)
{
    // A program that is not here fails silently; the debug log says which.
    if (const tovana::Status started = MyLaunchApplicationByCreator(creator, desktop); !started)
        tovana::debugLine(lcCalendar(), started.error());
}

void openDaylite(tovana::DesktopServices& desktop)
{
    const tovana::Result<tovana::Bundle> daylite = tovana::Bundle::withIdentifier(CalendarDoubleClick::dayliteIdentifier);
    // A bundle found without an executable counts as not found (-10814); -10810 is kept for a
    // program that was found but whose start failed.
    if (!daylite || daylite->executablePath().isEmpty()) {
        tovana::logLine(lcCalendar(), u"Error Opening DayLite %1"_s.arg(applicationNotFound));
        return;
    }
    if (const tovana::Status started = desktop.startProgram(daylite->executablePath(), {}); !started)
        tovana::logLine(lcCalendar(), u"Error Opening DayLite %1"_s.arg(applicationNotStarted));
}

// Logs the script for the clicked day, then takes the creator route unconditionally; the script
// text is used for nothing but the log.
void openPalmDesktop(const CalendarDoubleClick::ClickedDay& clicked, tovana::DesktopServices& desktop)
{
    const QString script = CalendarDoubleClick::palmScript(clicked);
    tovana::logLine(lcCalendar(), u"AS= %1"_s.arg(script));
    // This desktop runs no AppleScript: the script never compiles here, and
    // Palm Desktop is started the other way.
    tovana::logLine(lcCalendar(), u"palm script failed to compile"_s);
    launchByCreator(u"POrg"_s, desktop);
}

} // namespace

QString CalendarDoubleClick::palmScript(const ClickedDay& clicked)
{
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order day,
    // month name, year.
    return u"tell application \"Palm Desktop\" to activate\n"
           u"tell application \"Palm Desktop\" to show calendar day \"%1 %2 %3\"\n"_s.arg(clicked.day)
        .arg(clicked.monthName)
        .arg(clicked.year);
}

void CalendarDoubleClick::run(int action, const ClickedDay& clicked, const tovana::Bundle& strings,
                              tovana::DesktopServices& desktop)
{
    struct Creator {
        int action;
        const char16_t* line;
        const char16_t* creator;
    };
    static const Creator creators[] = {
        {1, u"Opening Entourage", u"OPIM"},
        {2, u"Opening CorporateTime", u"CTv3"},
        {3, u"Opening Now Up-to-Date", u"Cal*"},
        {4, u"Opening Meeting Maker Client", u"mmAP"},
        {8, u"Opening Chronos' Organizer", u"JHRM"},
        {9, u"Opening DayChaser", u"eDYc"},
    };
    // A match returns here, so a table action never reaches the switch below; an action belongs in
    // one place only.
    for (const Creator& entry : creators) {
        if (entry.action == action) {
            tovana::logLine(lcCalendar(), QString::fromUtf16(entry.line));
            launchByCreator(QString::fromUtf16(entry.creator), desktop);
            return;
        }
    }
    switch (action) {
    case 0: {
        tovana::logLine(lcCalendar(), u"Opening iCal"_s);
        // A file the desktop opens with its calendar, when the table names one.
        const QString path = strings.localizedString(u"PathiCal"_s, {}, u"LocalizableCal"_s);
        // An empty or relative path is rejected before the desktop sees it; that and a failed open
        // both lead to the creator code.
        const bool opened = QDir::isAbsolutePath(path) && desktop.open(path).ok();
        if (!opened)
            launchByCreator(u"wrbt"_s, desktop);
        break;
    }
    case 5:
        tovana::logLine(lcCalendar(), u"Opening Palm Desktop"_s);
        openPalmDesktop(clicked, desktop);
        break;
    case 6:
        tovana::logLine(lcCalendar(), u"Opening DayLite"_s);
        openDaylite(desktop);
        break;
    case 7:
        tovana::logLine(lcCalendar(), u"double clicked set to do nothing"_s);
        break;
    default:
        break;
    }
}
