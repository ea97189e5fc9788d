/*
 * Subscribes to the kernel's address and link notifications and turns each burst of them into one
 * keysChanged() signal. start() opens and binds the socket, then hooks a notifier to it; when data
 * arrives, the notifier runs readMessages(), which drains the socket, parses each datagram and has
 * the collected changes reduced to keys. currentKeys() and value() never touch the socket: they
 * take a fresh address list from the system on each call, so they answer even before start() or
 * after it failed.
 */
#include "network/NetlinkNetworkSource.h"

#include "network/NetlinkParser.h"
#include "network/NetworkLog.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNetwork, "tovana.network")

namespace tovana {

namespace {

// Has to match the prefix that keyFor() writes, or value() would reject the keys currentKeys()
// hands out.
const QString keyPrefix = u"State:/Network/Interface/"_s;

// An empty answer makes keysForChanges() fall back to the name in the message, which is what
// happens for an interface that is already gone. Indexes of zero or below are turned away before
// the cast to unsigned.
QString nameForIndex(int index)
{
    char name[IF_NAMESIZE] = {};
    if (index <= 0 || !if_indextoname(unsigned(index), name))
        return {};
    return QString::fromUtf8(name);
}

// The caller must pass only AF_INET or AF_INET6, since whatever is not AF_INET is read as an IPv6
// address. The text carries no scope, so a link-local address comes out as "fe80::1" without
// "%eth0".
QString numericAddress(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = address->sa_family == AF_INET
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    if (!inet_ntop(address->sa_family, raw, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

// Calls visit(interface name, is IPv6, numeric address) for every address.
template <typename Visit>
void forEachAddress(Visit visit)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        logLine(lcNetwork(), u"Cannot list network addresses: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface entry can come without an address, so the pointer is tested before its
        // family is read.
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const QString address = numericAddress(entry->ifa_addr);
        if (!address.isEmpty())
            visit(QString::fromUtf8(entry->ifa_name), family == AF_INET6, address);
    }
    freeifaddrs(list);
}

} // namespace

NetlinkNetworkSource::NetlinkNetworkSource(QObject* parent) : NetworkChangeSource(parent) {}

NetlinkNetworkSource::~NetlinkNetworkSource()
{
    // The notifier goes first, while its descriptor is still open. Left to the QObject parent, it
    // would be deleted only after the socket was closed.
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

Status NetlinkNetworkSource::start()
{
    // A repeated call on a running source succeeds and changes nothing. After a failure m_socket
    // is still -1, so start() can be tried again.
    if (m_socket >= 0)
        return {};
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return Status::failure(u"Cannot open a routing socket: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
    sockaddr_nl address = {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_LINK;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The reason is taken before close(), which may overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return Status::failure(u"Cannot subscribe to network changes: %1"_s.arg(reason));
    }
    m_socket = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &NetlinkNetworkSource::readMessages);
    return {};
}

void NetlinkNetworkSource::readMessages()
{
    // Everything waiting is read before keys are reported, so a burst of
    // messages about one interface becomes one report per key.
    std::vector<NetlinkChange> changes;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    // The socket is non-blocking, so EAGAIN is the normal way out once the queue is empty. On a
    // blocking socket the last recvfrom() would hang the event loop.
    for (;;) {
        sockaddr_nl sender = {};
        socklen_t senderSize = sizeof sender;
        const ssize_t got = ::recvfrom(m_socket, buffer.data(), size_t(buffer.size()), 0,
                                       reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // ENOBUFS means the kernel dropped messages; the keys already
            // gathered are still worth reporting.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                logLine(lcNetwork(),
                        u"Reading network changes failed: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
            break;
        }
        if (sender.nl_pid != 0)
            continue; // only the kernel speaks for the network configuration
        // The byte array only borrows the buffer, which the next recvfrom() overwrites. That works
        // because the parsed changes hold their own copies of the names.
        const auto parsed = parseNetlinkMessages(QByteArray::fromRawData(buffer.constData(), qsizetype(got)));
        if (!parsed) {
            // Only this datagram's changes are lost; those gathered from others in the same batch
            // are still reported.
            logLine(lcNetwork(), u"Ignoring a damaged network-change message: %1"_s.arg(parsed.error()));
            continue;
        }
        changes.insert(changes.end(), parsed->begin(), parsed->end());
    }
    const QStringList keys = keysForChanges(changes, nameForIndex);
    if (!keys.isEmpty())
        emit keysChanged(keys);
}

QStringList NetlinkNetworkSource::currentKeys() const
{
    QStringList keys;
    forEachAddress([&keys](const QString& name, bool ipv6, const QString&) {
        // An interface with two IPv4 addresses is visited twice but listed once.
        const QString key = keyFor(name, ipv6);
        if (!keys.contains(key))
            keys.append(key);
    });
    return keys;
}

QVariantMap NetlinkNetworkSource::value(const QString& key) const
{
    if (!key.startsWith(keyPrefix))
        return {};
    const QStringView rest = QStringView(key).mid(keyPrefix.size());
    // For "State:/Network/Interface/eth0/IPv4" the rest is "eth0/IPv4" and the slash is at 4,
    // giving "eth0" and "IPv4". A result of -1 means no slash and 0 an empty name; both yield an
    // empty value.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash <= 0)
        return {};
    const QStringView name = rest.left(slash);
    const QStringView family = rest.mid(slash + 1);
    if (family != u"IPv4" && family != u"IPv6")
        return {};
    const bool ipv6 = family == u"IPv6";
    QStringList addresses;
    forEachAddress([&](const QString& interfaceName, bool isIpv6, const QString& address) {
        if (isIpv6 == ipv6 && interfaceName == name)
            addresses.append(address);
    });
    if (addresses.isEmpty())
        return {};
    return {{u"Addresses"_s, addresses}};
}

} // namespace tovana

#include "moc_NetlinkNetworkSource.cpp"
