#include "network/NetlinkParser.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

using namespace Qt::StringLiterals;
using tovana::NetlinkChange;

namespace {

void pad4(QByteArray& bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
}

template <typename T>
void appendRaw(QByteArray& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

QByteArray attribute(unsigned short type, const QByteArray& payload)
{
    QByteArray bytes;
    rtattr header = {};
    header.rta_len = static_cast<unsigned short>(sizeof(rtattr) + payload.size());
    header.rta_type = type;
    appendRaw(bytes, header);
    bytes.append(payload);
    pad4(bytes);
    return bytes;
}

QByteArray message(unsigned short type, const QByteArray& body)
{
    QByteArray bytes;
    nlmsghdr header = {};
    header.nlmsg_len = static_cast<unsigned>(sizeof(nlmsghdr) + body.size());
    header.nlmsg_type = type;
    appendRaw(bytes, header);
    bytes.append(body);
    pad4(bytes);
    return bytes;
}

QByteArray addressMessage(unsigned short type, unsigned char family, unsigned index, const QByteArray& attributes = {})
{
    ifaddrmsg address = {};
    address.ifa_family = family;
    address.ifa_index = index;
    QByteArray body;
    appendRaw(body, address);
    pad4(body);
    return message(type, body + attributes);
}

QByteArray linkMessage(unsigned short type, int index, const QByteArray& attributes = {})
{
    ifinfomsg link = {};
    link.ifi_index = index;
    QByteArray body;
    appendRaw(body, link);
    pad4(body);
    return message(type, body + attributes);
}

QByteArray withLength(QByteArray bytes, unsigned length)
{
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

struct ParseCase {
    const char* name;
    QByteArray datagram;
    std::vector<NetlinkChange::Kind> kinds;
    std::vector<int> indexes;
    QStringList names;
};

TEST(NetlinkParser, ReadsAddressAndLinkChangesAndSkipsTheRest)
{
    const QByteArray eth0 = attribute(IFA_LABEL, QByteArray("eth0", 5));
    const ParseCase cases[] = {
        {"empty datagram", {}, {}, {}, {}},
        {"new IPv4 address with label", addressMessage(RTM_NEWADDR, AF_INET, 2, eth0),
         {NetlinkChange::Kind::Ipv4Address}, {2}, {u"eth0"_s}},
        {"removed IPv6 address", addressMessage(RTM_DELADDR, AF_INET6, 3),
         {NetlinkChange::Kind::Ipv6Address}, {3}, {QString()}},
        {"new link with name", linkMessage(RTM_NEWLINK, 4, attribute(IFLA_IFNAME, QByteArray("wlan0", 6))),
         {NetlinkChange::Kind::Link}, {4}, {u"wlan0"_s}},
        {"name without terminator stays inside its attribute",
         linkMessage(RTM_DELLINK, 5, attribute(IFLA_IFNAME, "usb0") + attribute(IFLA_MTU, QByteArray(4, 'x'))),
         {NetlinkChange::Kind::Link}, {5}, {u"usb0"_s}},
        {"two messages in one datagram",
         addressMessage(RTM_NEWADDR, AF_INET6, 7) + addressMessage(RTM_NEWADDR, AF_INET, 8),
         {NetlinkChange::Kind::Ipv6Address, NetlinkChange::Kind::Ipv4Address}, {7, 8}, {QString(), QString()}},
        {"routes, other families and done are skipped",
         message(RTM_NEWROUTE, QByteArray(12, '\0')) + addressMessage(RTM_NEWADDR, AF_PACKET, 9)
             + message(NLMSG_DONE, QByteArray(4, '\0')),
         {}, {}, {}},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto parsed = tovana::parseNetlinkMessages(row.datagram);
        ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
        ASSERT_EQ(parsed->size(), row.kinds.size());
        for (size_t i = 0; i < row.kinds.size(); ++i) {
            EXPECT_EQ((*parsed)[i].kind, row.kinds[i]);
            EXPECT_EQ((*parsed)[i].interfaceIndex, row.indexes[i]);
            EXPECT_EQ((*parsed)[i].interfaceName, row.names[qsizetype(i)]);
        }
    }
}

TEST(NetlinkParser, RefusesDamagedDatagramsWithAReason)
{
    const QByteArray good = addressMessage(RTM_NEWADDR, AF_INET, 2);
    QByteArray badAttributeLength = linkMessage(RTM_NEWLINK, 4, attribute(IFLA_IFNAME, "eth0"));
    // The attribute header sits right after the link header; claim 2 bytes.
    const qsizetype attributeAt = qsizetype(sizeof(nlmsghdr) + sizeof(ifinfomsg));
    badAttributeLength[attributeAt] = 2;
    badAttributeLength[attributeAt + 1] = 0;
    QByteArray attributePastEnd = linkMessage(RTM_NEWLINK, 4, attribute(IFLA_IFNAME, "eth0"));
    attributePastEnd[attributeAt] = char(200);

    const std::pair<const char*, QByteArray> cases[] = {
        {"truncated header", good.left(8)},
        {"length past the buffer", withLength(good, unsigned(good.size() + 4))},
        {"length shorter than a header", withLength(good, 4)},
        {"zero length", withLength(good, 0)},
        {"huge length", withLength(good, 0xffffffffu)},
        {"address body too short", message(RTM_NEWADDR, QByteArray(3, '\0'))},
        {"link body too short", message(RTM_NEWLINK, QByteArray(8, '\0'))},
        {"attribute shorter than its header", badAttributeLength},
        {"attribute past its message", attributePastEnd},
        {"good message then garbage", good + QByteArray(6, '\x7f')},
    };
    for (const auto& [name, datagram] : cases) {
        SCOPED_TRACE(name);
        const auto parsed = tovana::parseNetlinkMessages(datagram);
        EXPECT_FALSE(parsed.ok());
        EXPECT_FALSE(parsed.error().isEmpty());
    }
}

TEST(NetlinkParser, NamesEachTouchedKeyOnce)
{
    using Kind = NetlinkChange::Kind;
    const auto live = [](int index) { return index == 2 ? u"eth0"_s : QString(); };
    struct KeyCase {
        const char* name;
        std::vector<NetlinkChange> changes;
        QStringList keys;
    };
    const KeyCase cases[] = {
        {"IPv4 address", {{Kind::Ipv4Address, 2, {}}}, {u"State:/Network/Interface/eth0/IPv4"_s}},
        {"IPv6 address", {{Kind::Ipv6Address, 2, {}}}, {u"State:/Network/Interface/eth0/IPv6"_s}},
        {"link touches both families", {{Kind::Link, 2, {}}},
         {u"State:/Network/Interface/eth0/IPv4"_s, u"State:/Network/Interface/eth0/IPv6"_s}},
        {"repeated changes give one key",
         {{Kind::Ipv4Address, 2, {}}, {Kind::Ipv4Address, 2, u"eth0:1"_s}, {Kind::Link, 2, {}}},
         {u"State:/Network/Interface/eth0/IPv4"_s, u"State:/Network/Interface/eth0/IPv6"_s}},
        {"live name wins over an alias label", {{Kind::Ipv4Address, 2, u"eth0:1"_s}},
         {u"State:/Network/Interface/eth0/IPv4"_s}},
        {"removed interface keeps its message name", {{Kind::Ipv6Address, 9, u"wg0"_s}},
         {u"State:/Network/Interface/wg0/IPv6"_s}},
        {"unnamed and slashed names are dropped",
         {{Kind::Ipv4Address, 9, {}}, {Kind::Ipv4Address, 9, u"a/b"_s}}, {}},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tovana::keysForChanges(row.changes, live), row.keys);
    }
}

} // namespace
