/*
 * Decodes rtnetlink datagrams into a list of changes, then reduces such a list to the
 * configuration keys it affects. parseNetlinkMessages() walks the messages in a datagram and uses
 * findStringAttribute() to dig the interface name out of each relevant one; keysForChanges() then
 * settles the final name and builds the keys. Neither step does any I/O or keeps state: the bytes
 * and the index lookup are both passed in.
 */
#include "network/NetlinkParser.h"

#include "network/NetworkChangeSource.h"

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. Netlink pads messages and
// attributes this way, but their length fields leave the padding out.
constexpr qsizetype align4(qsizetype n) { return (n + 3) & ~qsizetype(3); }

// Reads a fixed-size struct from an unaligned position the caller has
// bounds-checked.
template <typename T>
T readAt(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Finds a string attribute of the given type in [at, at + size). Fails on an
// attribute that does not fit.
Result<QString> findStringAttribute(const char* at, qsizetype size, unsigned short wanted)
{
    // Stays empty when the attribute is absent, which is not a failure. The walk goes on after a
    // match, so a bad length further along still fails the message.
    QString found;
    qsizetype offset = 0;
    while (size - offset >= qsizetype(sizeof(rtattr))) {
        const auto attribute = readAt<rtattr>(at + offset);
        const qsizetype length = attribute.rta_len;
        // The lower bound also keeps the loop moving: a length of 0 would leave the offset where
        // it is forever.
        if (length < qsizetype(sizeof(rtattr)) || length > size - offset)
            return Result<QString>::failure(u"attribute length %1 does not fit"_s.arg(length));
        if (attribute.rta_type == wanted && found.isEmpty()) {
            const char* text = at + offset + sizeof(rtattr);
            const qsizetype textSize = length - qsizetype(sizeof(rtattr));
            // Stops at the terminating NUL or at the attribute's end, whichever comes first, so
            // text without a terminator is not read past its bounds.
            found = QString::fromUtf8(text, qsizetype(qstrnlen(text, uint(textSize))));
        }
        // The last attribute may lack its padding, which puts the offset past the size: 9 bytes of
        // 9 give offset 12. The remainder is then -3, and the signed comparison ends the loop.
        offset += align4(length);
    }
    return found;
}

} // namespace

Result<std::vector<NetlinkChange>> parseNetlinkMessages(const QByteArray& datagram)
{
    using Changes = Result<std::vector<NetlinkChange>>;
    std::vector<NetlinkChange> changes;
    const char* data = datagram.constData();
    const qsizetype size = datagram.size();
    qsizetype offset = 0;
    // An empty datagram skips the loop and succeeds with no changes.
    while (offset < size) {
        if (size - offset < qsizetype(sizeof(nlmsghdr)))
            return Changes::failure(u"truncated message header at byte %1"_s.arg(offset));
        const auto header = readAt<nlmsghdr>(data + offset);
        const qsizetype length = qsizetype(header.nlmsg_len);
        if (length < qsizetype(sizeof(nlmsghdr)) || length > size - offset)
            return Changes::failure(u"message length %1 at byte %2 does not fit"_s.arg(length).arg(offset));
        const char* body = data + offset + sizeof(nlmsghdr);
        const qsizetype bodySize = length - qsizetype(sizeof(nlmsghdr));

        switch (header.nlmsg_type) {
        case RTM_NEWADDR:
        case RTM_DELADDR: {
            if (bodySize < qsizetype(sizeof(ifaddrmsg)))
                return Changes::failure(u"address message too short"_s);
            const auto address = readAt<ifaddrmsg>(body);
            // Leaves only the switch, so the offset below still advances to the next message.
            if (address.ifa_family != AF_INET && address.ifa_family != AF_INET6)
                break;
            // Attributes follow the fixed struct at its padded size. With 8 bytes of struct and a
            // 20-byte body, 12 bytes of attributes are searched; a body that ends at the struct
            // simply has no name.
            const qsizetype attributesAt = align4(sizeof(ifaddrmsg));
            Result<QString> label = bodySize > attributesAt
                ? findStringAttribute(body + attributesAt, bodySize - attributesAt, IFA_LABEL)
                : Result<QString>(QString());
            if (!label)
                return Changes::failure(label.error());
            NetlinkChange change;
            change.kind = address.ifa_family == AF_INET ? NetlinkChange::Kind::Ipv4Address
                                                         : NetlinkChange::Kind::Ipv6Address;
            change.interfaceIndex = int(address.ifa_index);
            change.interfaceName = label.value();
            changes.push_back(change);
            break;
        }
        case RTM_NEWLINK:
        case RTM_DELLINK: {
            if (bodySize < qsizetype(sizeof(ifinfomsg)))
                return Changes::failure(u"link message too short"_s);
            const auto link = readAt<ifinfomsg>(body);
            const qsizetype attributesAt = align4(sizeof(ifinfomsg));
            Result<QString> name = bodySize > attributesAt
                ? findStringAttribute(body + attributesAt, bodySize - attributesAt, IFLA_IFNAME)
                : Result<QString>(QString());
            if (!name)
                return Changes::failure(name.error());
            NetlinkChange change;
            change.kind = NetlinkChange::Kind::Link;
            change.interfaceIndex = link.ifi_index;
            change.interfaceName = name.value();
            changes.push_back(change);
            break;
        }
        default:
            break; // NLMSG_DONE, NLMSG_NOOP, errors and routes carry nothing for us
        }
        offset += align4(length);
    }
    return changes;
}

QStringList keysForChanges(const std::vector<NetlinkChange>& changes,
                           const std::function<QString(int)>& nameForIndex)
{
    QStringList keys;
    // The linear search keeps first-seen order, which a set would lose.
    const auto add = [&keys](const QString& key) {
        if (!keys.contains(key))
            keys.append(key);
    };
    for (const NetlinkChange& change : changes) {
        // The live name wins: an IPv4 label may be an alias ("eth0:1"). A
        // removed interface has none left, so its message's name serves.
        QString name = nameForIndex ? nameForIndex(change.interfaceIndex) : QString();
        if (name.isEmpty())
            name = change.interfaceName;
        // A slash in the name would make the key ambiguous: "a/b/IPv4" would be split into the
        // name "a" and the unknown family "b/IPv4".
        if (name.isEmpty() || name.contains(u'/'))
            continue;
        // Both tests exclude the opposite family, so a link change passes each of them: eth0 going
        // down adds its IPv4 key, then its IPv6 key.
        if (change.kind != NetlinkChange::Kind::Ipv6Address)
            add(NetworkChangeSource::keyFor(name, false));
        if (change.kind != NetlinkChange::Kind::Ipv4Address)
            add(NetworkChangeSource::keyFor(name, true));
    }
    return keys;
}

} // namespace tovana
