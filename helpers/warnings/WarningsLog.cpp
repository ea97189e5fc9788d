#include "WarningsLog.h"

#include "log/Log.h"

Q_LOGGING_CATEGORY(lcWarnings, "tovana.warnings")

namespace warnings {

void logLine(const QString& line)
{
    qCInfo(lcWarnings).noquote() << line;
}

void debugLine(const QString& line, int minimumLevel)
{
    if (tovana::debugEnabled(minimumLevel))
        qCInfo(lcWarnings).noquote() << line;
}

} // namespace warnings
