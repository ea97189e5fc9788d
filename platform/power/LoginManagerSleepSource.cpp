#include "power/LoginManagerSleepSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString path = u"/org/freedesktop/login1"_s;
const QString interface = u"org.freedesktop.login1.Manager"_s;

} // namespace

LoginManagerSleepSource::LoginManagerSleepSource(QObject* parent)
    : LoginManagerSleepSource(QDBusConnection::systemBus(), parent)
{
}

LoginManagerSleepSource::LoginManagerSleepSource(const QDBusConnection& bus, QObject* parent)
    : SleepWakeSource(parent), m_bus(std::make_unique<QDBusConnection>(bus))
{
}

LoginManagerSleepSource::~LoginManagerSleepSource() = default;

Status LoginManagerSleepSource::start()
{
    if (m_started)
        return {};
    if (!m_bus->isConnected())
        return Status::failure(u"no system bus: %1"_s.arg(m_bus->lastError().message()));
    QDBusConnectionInterface* daemon = m_bus->interface();
    if (!daemon || !daemon->isServiceRegistered(service).value())
        return Status::failure(u"no login manager on the system bus"_s);
    if (!m_bus->connect(service, path, interface, u"PrepareForSleep"_s, this, SLOT(prepareForSleep(bool))))
        return Status::failure(u"cannot subscribe to PrepareForSleep: %1"_s.arg(m_bus->lastError().message()));
    // Shutdown announcements are only logged by owners; missing them is harmless.
    m_bus->connect(service, path, interface, u"PrepareForShutdown"_s, this, SLOT(prepareForShutdown(bool)));
    m_started = true;
    return {};
}

void LoginManagerSleepSource::prepareForSleep(bool sleeping)
{
    if (sleeping)
        emit aboutToSleep();
    else
        emit woke();
}

void LoginManagerSleepSource::prepareForShutdown(bool shuttingDown)
{
    if (shuttingDown)
        emit aboutToPowerOff();
}

} // namespace tovana
