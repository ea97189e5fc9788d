/*
 * Defines the calendar's logging category and writes plain lines to it, directly or only when a
 * given debug level is enabled.
 */
#include "CalendarLog.h"

#include "log/Log.h"

Q_LOGGING_CATEGORY(lcCalendar, "tovana.calendar")

namespace calendarlog {

void logLine(const QString& line)
{
    qCInfo(lcCalendar).noquote() << line;
}

void debugLine(const QString& line, int minimumLevel)
{
    if (tovana::debugEnabled(minimumLevel))
        qCInfo(lcCalendar).noquote() << line;
}

bool debugEnabled(int minimumLevel)
{
    return tovana::debugEnabled(minimumLevel);
}

} // namespace calendarlog
