#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tovana {

// One change read from a routing-socket (rtnetlink) datagram.
struct NetlinkChange {
    enum class Kind { Ipv4Address, Ipv6Address, Link };
    Kind kind = Kind::Link;
    int interfaceIndex = 0;
    // From the message itself (link name, or IPv4 address label); empty when
    // the message carried none.
    QString interfaceName;
};

// Parses one datagram of rtnetlink messages. Messages of other types (and
// address families other than IPv4/IPv6) are skipped. A header or attribute
// whose length runs past the buffer, or is too short to hold itself, fails
// the whole datagram with a reason, since nothing after it can be trusted.
Result<std::vector<NetlinkChange>> parseNetlinkMessages(const QByteArray& datagram);

// The keys the changes touch, each once, in first-seen order. An address
// change touches its family's key; a link change touches both. nameForIndex
// resolves an interface index to its current name; when it answers empty the
// message's own name is used, and a change with neither is dropped.
QStringList keysForChanges(const std::vector<NetlinkChange>& changes,
                           const std::function<QString(int)>& nameForIndex);

} // namespace tovana
