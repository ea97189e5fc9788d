/*
 * Writes the address book's log lines at info level and unquoted; debug lines appear only when
 * debugEnabled() accepts their level.
 */
#include "contacts/ContactsLog.h"

#include "log/Log.h"

Q_LOGGING_CATEGORY(lcContacts, "tovana.contacts")

namespace tovana::contacts {

void logLine(const QString& line)
{
    qCInfo(lcContacts).noquote() << line;
}

void debugLine(const QString& line, int minimumLevel)
{
    if (tovana::debugEnabled(minimumLevel))
        qCInfo(lcContacts).noquote() << line;
}

} // namespace tovana::contacts
