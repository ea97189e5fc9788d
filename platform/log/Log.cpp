#include "log/Log.h"

int myDebug = 0;

Q_LOGGING_CATEGORY(lcTovana, "tovana")

namespace tovana {

void logLine(const QString& line)
{
    qCInfo(lcTovana).noquote() << line;
}

void debugLine(const QString& line, int minimumLevel)
{
    if (debugEnabled(minimumLevel))
        qCInfo(lcTovana).noquote() << line;
}

} // namespace tovana
