#pragma once

#include "log/Log.h"

// The alarm window application's logging category, "tovana.helpers.warnings"
// (see log/Log.h), and its shorthands for lines in it.
Q_DECLARE_LOGGING_CATEGORY(lcWarnings)

namespace warnings {

inline void logLine(const QString& line)
{
    tovana::logLine(lcWarnings(), line);
}

inline void debugLine(const QString& line, int minimumLevel = 1)
{
    tovana::debugLine(lcWarnings(), line, minimumLevel);
}

} // namespace warnings
