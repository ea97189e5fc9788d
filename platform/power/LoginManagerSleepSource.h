#pragma once

#include "power/SleepWakeSource.h"

#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;
class QDBusMessage;

namespace tovana {

class BusNameOwner;

// Sleep and wake from the login manager's PrepareForSleep(bool) signal (and
// shutdown from PrepareForShutdown(bool)) on the given bus, normally the
// system bus. The subscription only listens: it takes no inhibitor lock, so
// sleep is never held up by this process.
//
// Nothing here waits for the bus: the login manager's connection is asked
// for without blocking, and only signals that connection sends count, so
// another program on the bus cannot pass for the login manager; a login
// manager that restarts is followed.
class LoginManagerSleepSource final : public SleepWakeSource {
    Q_OBJECT

public:
    explicit LoginManagerSleepSource(QObject* parent = nullptr);
    LoginManagerSleepSource(const QDBusConnection& bus, QObject* parent);
    ~LoginManagerSleepSource() override;

    // Fails when the bus is not connected or the login manager is not on it.
    void start(QObject* context, StartHandler done) override;

private slots:
    void prepareForSleep(const QDBusMessage& message);
    void prepareForShutdown(const QDBusMessage& message);

private:
    // The boolean argument of a signal the login manager itself sent.
    std::optional<bool> fromLoginManager(const QDBusMessage& message) const;

    std::unique_ptr<QDBusConnection> m_bus;
    BusNameOwner* m_loginManager; // child
    bool m_subscribed = false;
    bool m_started = false;
};

} // namespace tovana
