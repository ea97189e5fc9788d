#pragma once

#include "log/Log.h"

// The logging category of the clock menu extra, "tovana.menuclock" (see
// log/Log.h), and the clock's shorthands for lines in it.
Q_DECLARE_LOGGING_CATEGORY(lcMenuClock)

namespace MenuClockLog {

inline void logLine(const QString& line)
{
    tovana::logLine(lcMenuClock(), line);
}

inline void debugLine(const QString& line, int minimumLevel = 1)
{
    tovana::debugLine(lcMenuClock(), line, minimumLevel);
}

} // namespace MenuClockLog
