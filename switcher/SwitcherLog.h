#pragma once

#include "log/Log.h"

// The logging category of the application switcher, "tovana.switcher" (see
// log/Log.h), and its shorthands for lines in it.
Q_DECLARE_LOGGING_CATEGORY(lcSwitcher)

namespace SwitcherLog {

inline void logLine(const QString& line)
{
    tovana::logLine(lcSwitcher(), line);
}

inline void debugLine(const QString& line, int minimumLevel = 1)
{
    tovana::debugLine(lcSwitcher(), line, minimumLevel);
}

} // namespace SwitcherLog
