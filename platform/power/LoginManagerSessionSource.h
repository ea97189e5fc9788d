#pragma once

#include "notify/BusNameOwner.h"
#include "power/SessionActivitySource.h"

#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;
class QDBusMessage;

namespace tovana {

// The session's Active property from the login manager (logind) on the given
// bus, normally the system bus: the session is the one of $XDG_SESSION_ID,
// else the one this process belongs to (GetSessionByPID). Changes come as
// PropertiesChanged of that session's object.
//
// Nothing here waits for the bus: the login manager's connection and the
// session's object are asked for without blocking, and only signals that
// connection sends count, so another program on the bus cannot pass for the
// login manager; a login manager that restarts is followed.
class LoginManagerSessionSource final : public SessionActivitySource {
    Q_OBJECT

public:
    explicit LoginManagerSessionSource(QObject* parent = nullptr);
    LoginManagerSessionSource(const QDBusConnection& bus, QObject* parent);
    ~LoginManagerSessionSource() override;

    // Fails when the bus is not connected, the login manager is not on it, or
    // it knows no session of this process.
    void start(QObject* context, StartHandler done) override;

private slots:
    void propertiesChanged(const QDBusMessage& message);

private:
    std::unique_ptr<QDBusConnection> m_bus;
    BusNameOwner* m_loginManager;
    bool m_subscribed = false;
    bool m_started = false;
    QString m_sessionPath; // the session's object
    std::optional<bool> m_active;
};

} // namespace tovana
