#pragma once

#include "power/SleepWakeSource.h"

#include <memory>

class QDBusConnection;

namespace tovana {

// Sleep and wake from the login manager's PrepareForSleep(bool) signal (and
// shutdown from PrepareForShutdown(bool)) on the given bus, normally the
// system bus. The subscription only listens: it takes no inhibitor lock, so
// sleep is never held up by this process.
class LoginManagerSleepSource final : public SleepWakeSource {
    Q_OBJECT

public:
    explicit LoginManagerSleepSource(QObject* parent = nullptr);
    LoginManagerSleepSource(const QDBusConnection& bus, QObject* parent);
    ~LoginManagerSleepSource() override;

    // Fails when the bus is not connected or the login manager is not on it.
    Status start() override;

private slots:
    void prepareForSleep(bool sleeping);
    void prepareForShutdown(bool shuttingDown);

private:
    std::unique_ptr<QDBusConnection> m_bus;
    bool m_started = false;
};

} // namespace tovana
