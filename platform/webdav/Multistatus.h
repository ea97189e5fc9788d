#pragma once

#include "core/Result.h"
#include "webdav/OnlineStorage.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tovana::Multistatus {

// One <response> of a WebDAV multistatus reply, with the properties its
// successful <propstat> gave.
struct Response {
    StorageEntry entry;
    StorageQuota quota;
};

// Reads a 207 reply body. hrefs (absolute paths or full addresses) are
// decoded and made relative to basePath, the path of the account's root on
// the server; one outside it is skipped. The reply comes from the network,
// so a DOCTYPE (and with it every entity declaration) is refused before
// anything it declares could be expanded; undeclared entities and any other
// malformed XML fail the parse.
Result<QList<Response>> parse(const QByteArray& body, const QString& basePath);

} // namespace tovana::Multistatus
