#pragma once

#include "Environment.h"

#include <QProcess>
#include <QString>

namespace tovana::test {

// A D-Bus session bus of the test's own: a dbus-daemon that lives as long as
// the object. Every program the test starts meets on it, because
// DBUS_SESSION_BUS_ADDRESS points there meanwhile; ctest runs many tests at
// once, and on one shared bus their programs would find each other.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !m_address.isEmpty(); }
    // "unix:path=...,guid=..."; empty when the daemon could not be started.
    QString address() const { return m_address; }
    // Why there is no bus.
    QString error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    ScopedEnvironment m_environment;
};

} // namespace tovana::test
