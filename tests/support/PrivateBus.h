#pragma once

#include "Daemon.h"
#include "Environment.h"

#include <QString>

namespace tovana::test {

// A D-Bus session bus of the test's own: a dbus-daemon that lives as long as
// the object (and dies with the test process should that crash). ctest runs
// many tests at once, and on one shared bus their servers and programs would
// find each other.
class PrivateBus {
public:
    // Whether programs the test starts without an address of their own meet
    // on this bus too: PointsHere sets DBUS_SESSION_BUS_ADDRESS to it while
    // the object lives. Untouched leaves the variable alone, for tests that
    // hand the address to each client and server themselves.
    enum class SessionBus { Untouched, PointsHere };

    explicit PrivateBus(SessionBus session = SessionBus::Untouched);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !m_address.isEmpty(); }
    // "unix:path=...,guid=..."; empty when the daemon could not be started.
    QString address() const { return m_address; }
    // Why there is no bus; empty when there is one.
    QString error() const { return m_error; }
    // Whether some process owns name on this bus now. Asks over a connection
    // of its own, so it never disturbs the test's connections.
    bool isOwned(const QString& name) const;

private:
    Daemon m_daemon;
    QString m_address;
    QString m_error;
    ScopedEnvironment m_environment;
};

} // namespace tovana::test
