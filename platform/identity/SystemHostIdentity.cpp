/*
 * Finds the user, the host name and the interface addresses with synchronous calls, and the
 * computer's pretty name with a D-Bus call whose reply comes through the event loop. Whichever
 * path finds that name, it reaches the handler through a zero-length timer bound to the caller's
 * context, with the local host name standing in when the bus gives none. The bus is either the
 * shared system bus or a named connection that the object opens and closes itself.
 */
#include "identity/SystemHostIdentity.h"

#include "log/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcIdentity, "tovana.identity")

constexpr int hostNameServiceTimeoutMs = 2000;
// The buffer stops growing at this size, so an entry that never fits ends as an error, not an
// endless loop.
constexpr size_t largestPasswordEntry = 1024 * 1024;

QString passwordDatabaseName()
{
    // sysconf() gives -1 when the system names no size; the search then starts with 16384 bytes.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    for (;;) {
        // ERANGE means the buffer was too small, so it is doubled and the call repeated: from
        // 16384 bytes, six doublings reach the limit, where ERANGE is logged like any other error.
        const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < largestPasswordEntry) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0) {
            tovana::logLine(lcIdentity(), u"The password database cannot be read: %1"_s
                                              .arg(QString::fromLocal8Bit(strerror(error))));
            return {};
        }
        break;
    }
    // A user without an entry is no error: the call returns 0 and leaves found null.
    if (!found || !found->pw_name)
        return {};
    // pw_name points into buffer, so the name is copied out before the buffer is freed.
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

namespace tovana {

SystemHostIdentity::SystemHostIdentity(QObject* parent) : QObject(parent) {}

// The object's address in the name keeps the connections of objects alive at the same time apart.
// A failed connection goes unnoticed here; computerName() finds it closed and falls back to the
// host name.
SystemHostIdentity::SystemHostIdentity(const QString& busAddress, QObject* parent)
    : QObject(parent),
      m_connectionName(u"tovana-identity-%1"_s.arg(quintptr(this), 0, 16)),
      m_ownConnection(true)
{
    QDBusConnection::connectToBus(busAddress, m_connectionName);
}

SystemHostIdentity::~SystemHostIdentity()
{
    // The system bus connection is shared by the whole process, so only a connection of its own is
    // closed.
    if (m_ownConnection)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

QString SystemHostIdentity::userName() const
{
    // An empty result is kept too, so a failed lookup is not repeated.
    if (!m_userName)
        m_userName = passwordDatabaseName();
    return *m_userName;
}

QString SystemHostIdentity::localHostName() const
{
    return QSysInfo::machineHostName();
}

void SystemHostIdentity::computerName(QObject* context, NameHandler done)
{
    if (!context)
        return;
    // Handed over from the event loop, never from inside the bus's own
    // signal: the handler may well delete this object.
    auto deliver = [context](NameHandler handler, QString name) {
        // The timer is dropped if context is deleted before it fires, but context must still be
        // alive when deliver is called.
        QTimer::singleShot(0, context, [handler = std::move(handler), name = std::move(name)] { handler(name); });
    };
    // The constructor with a name only looks up the connection opened earlier; it opens none.
    const QDBusConnection bus = m_ownConnection ? QDBusConnection(m_connectionName) : QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        debugLine(lcIdentity(), u"No system bus: the computer name is the host name"_s, 2);
        deliver(std::move(done), localHostName());
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(u"org.freedesktop.hostname1"_s, u"/org/freedesktop/hostname1"_s,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.freedesktop.hostname1"_s << u"PrettyHostname"_s;
    // As a child of this object the watcher goes with it, and a reply still pending then never
    // reaches the handler.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, hostNameServiceTimeoutMs), this);
    QPointer<QObject> guard(context);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, guard, deliver, done = std::move(done)]() mutable {
                // The watcher is still emitting its signal here, so it must not be deleted on the
                // spot.
                watcher->deleteLater();
                if (!guard)
                    return;
                const QDBusPendingReply<QDBusVariant> reply = *watcher;
                QString name;
                if (reply.isError())
                    debugLine(lcIdentity(), u"The host-name service did not answer: %1"_s.arg(reply.error().message()));
                else
                    name = reply.value().variant().toString().trimmed();
                // A pretty name that is unset or only spaces is empty after trimming, and counts
                // as no answer.
                deliver(std::move(done), name.isEmpty() ? localHostName() : name);
            });
}

QList<InterfaceAddresses> SystemHostIdentity::interfaceAddresses() const
{
    QList<InterfaceAddresses> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        InterfaceAddresses entry{interface.name(), {}};
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry& address : entries) {
            QHostAddress ip = address.ip();
            if (ip.isNull() || ip.isLoopback())
                continue;
            // As the network-change source lists them: without the zone.
            ip.setScopeId(QString());
            entry.addresses.append(ip.toString());
        }
        if (!entry.addresses.isEmpty())
            result.append(std::move(entry));
    }
    return result;
}

HostIdentity& HostIdentity::system()
{
    // The application owns the object and deletes it, which clears the QPointer; a later
    // application then gets a new one instead of a dangling pointer.
    static QPointer<SystemHostIdentity> identity;
    Q_ASSERT(QCoreApplication::instance());
    if (!identity)
        identity = new SystemHostIdentity(QCoreApplication::instance());
    return *identity;
}

} // namespace tovana

#include "moc_SystemHostIdentity.cpp"
