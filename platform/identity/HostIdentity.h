#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace tovana {

// The addresses of one network interface, as the system lists them.
struct InterfaceAddresses {
    QString name;          // "eth0", "wlp2s0"
    QStringList addresses; // numeric, IPv4 and IPv6, in the system's order

    friend bool operator==(const InterfaceAddresses&, const InterfaceAddresses&) = default;
};

// Who and where the suite runs: the user, the computer's names and the
// machine's network addresses, for the clock's tool tip. Main thread only.
class HostIdentity {
public:
    using NameHandler = std::function<void(const QString&)>;

    virtual ~HostIdentity() = default;

    // The login name of the user the process runs as, from the password
    // database (never from the environment, which anyone can set). Empty
    // when the user has no entry there.
    virtual QString userName() const = 0;

    // The machine's host name, as the kernel and the local network know it;
    // empty when none is set.
    virtual QString localHostName() const = 0;

    // The name the user gave the computer ("Anna's Laptop"): the host-name
    // service's pretty name, else the host name when the service has none,
    // does not answer or is not there; empty only when there is neither.
    // Asked without waiting: the handler runs later on the main thread, never
    // before this returns, and not once context is gone.
    virtual void computerName(QObject* context, NameHandler done) = 0;

    // The interfaces that are up, loopback left out, in the system's order,
    // each with its addresses; interfaces without an address are left out.
    virtual QList<InterfaceAddresses> interfaceAddresses() const = 0;

    // The system's: the password database, the kernel's host name,
    // systemd-hostnamed on the system bus and the kernel's interfaces. For
    // main() and the plug-in factories, which hand it on (a plug-in makes a
    // SystemHostIdentity of its own instead; see there).
    static HostIdentity& system();

protected:
    HostIdentity() = default;
    HostIdentity(const HostIdentity&) = default;
    HostIdentity& operator=(const HostIdentity&) = default;
};

} // namespace tovana
