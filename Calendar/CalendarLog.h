#pragma once

#include <QLoggingCategory>
#include <QString>

// The calendar's log lines ("tovana.calendar"). Plain lines are always
// written; debug lines only while the deliverable's myDebug asks for them.
Q_DECLARE_LOGGING_CATEGORY(lcCalendar)

namespace calendarlog {

void logLine(const QString& line);
void debugLine(const QString& line, int minimumLevel = 1);
bool debugEnabled(int minimumLevel = 1);

} // namespace calendarlog
