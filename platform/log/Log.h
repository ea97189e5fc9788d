#pragma once

#include <QLoggingCategory>
#include <QString>

// The debug level of the deliverable this code is linked into: 0 writes no
// debug lines, anything else writes them (a few lines ask for more than 1).
// Each deliverable has its own copy, because the static libraries are linked
// into each one separately and plug-ins keep their symbols to themselves.
extern int myDebug;

Q_DECLARE_LOGGING_CATEGORY(lcTovana)

namespace tovana {

// A plain log line, written whatever the debug level.
void logLine(const QString& line);

// A debug line, written only when myDebug is above minimumLevel - 1
// (so debugLine(text) needs myDebug != 0, debugLine(text, 2) needs myDebug >= 2).
void debugLine(const QString& line, int minimumLevel = 1);

inline bool debugEnabled(int minimumLevel = 1)
{
    return minimumLevel <= 1 ? myDebug != 0 : myDebug >= minimumLevel;
}

} // namespace tovana
