#pragma once

#include <QLoggingCategory>
#include <QString>

// The address book's log lines ("tovana.contacts"), gated by myDebug as the
// rest of the suite's are.
Q_DECLARE_LOGGING_CATEGORY(lcContacts)

namespace tovana::contacts {

void logLine(const QString& line);
void debugLine(const QString& line, int minimumLevel = 1);

} // namespace tovana::contacts
