/*
 * Sends both kinds of line to Qt's log at info level, unquoted; only debug lines first pass
 * debugEnabled().
 */
#include "log/Log.h"

int myDebug = 0;

namespace tovana {

void logLine(const QLoggingCategory& category, const QString& line)
{
    qCInfo(category).noquote() << line;
}

void debugLine(const QLoggingCategory& category, const QString& line, int minimumLevel)
{
    if (debugEnabled(minimumLevel))
        qCInfo(category).noquote() << line;
}

} // namespace tovana
