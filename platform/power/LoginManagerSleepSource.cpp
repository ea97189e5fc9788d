/*
 * Translates two login manager announcements into signals: PrepareForSleep gives aboutToSleep for
 * true and woke for false, PrepareForShutdown gives aboutToPowerOff for true. start subscribes
 * first and then asks BusNameOwner whether the login manager is on the bus; m_subscribed and
 * m_started are separate, so a failed start can be repeated without subscribing again. Both slots
 * pass their message through fromLoginManager, which checks sender and argument before anything is
 * emitted.
 */
#include "power/LoginManagerSleepSource.h"

#include "notify/BusNameOwner.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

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
    : SleepWakeSource(parent),
      m_bus(std::make_unique<QDBusConnection>(bus)),
      m_loginManager(new BusNameOwner(*m_bus, service, this))
{
}

// Needs the complete QDBusConnection that the header only forward-declares, because unique_ptr
// deletes it here.
LoginManagerSleepSource::~LoginManagerSleepSource() = default;

void LoginManagerSleepSource::start(QObject* context, StartHandler done)
{
    const auto answer = [this, context, done = std::move(done)](const Status& status) {
        answerLater(this, context, done, status);
    };
    if (m_started)
        return answer({});
    if (!m_bus->isConnected())
        return answer(Status::failure(u"no system bus: %1"_s.arg(m_bus->lastError().message())));
    if (!m_subscribed) {
        // Subscribed by member, path and interface rather than by the login
        // manager's name: a subscription by name makes QtDBus look the owner
        // up while the caller waits. The sender is checked here instead.
        const bool sleeping = m_bus->connect(QString(), path, interface, u"PrepareForSleep"_s, this,
                                             SLOT(prepareForSleep(QDBusMessage)));
        // m_subscribed is still false on this way out, so the next start tries the subscription
        // again.
        if (!sleeping)
            return answer(
                Status::failure(u"cannot subscribe to PrepareForSleep: %1"_s.arg(m_bus->lastError().message())));
        // Shutdown announcements are only logged by owners; missing them is harmless.
        m_bus->connect(QString(), path, interface, u"PrepareForShutdown"_s, this,
                       SLOT(prepareForShutdown(QDBusMessage)));
        m_subscribed = true;
    }
    m_loginManager->ask([this, answer](const Status& owned) {
        if (!owned)
            return answer(Status::failure(u"no login manager on the system bus"_s));
        m_started = true;
        answer({});
    });
}

// Empty means the message is to be ignored, which differs from false: taken as false, a malformed
// or foreign PrepareForSleep would be reported as a wake.
std::optional<bool> LoginManagerSleepSource::fromLoginManager(const QDBusMessage& message) const
{
    if (!m_loginManager->sent(message) || message.arguments().size() != 1
        || message.arguments().constFirst().typeId() != QMetaType::Bool)
        return std::nullopt;
    return message.arguments().constFirst().toBool();
}

void LoginManagerSleepSource::prepareForSleep(const QDBusMessage& message)
{
    if (const std::optional<bool> sleeping = fromLoginManager(message)) {
        if (*sleeping)
            emit aboutToSleep();
        else
            emit woke();
    }
}

void LoginManagerSleepSource::prepareForShutdown(const QDBusMessage& message)
{
    // False and a rejected message count alike here; only a true from the login manager is passed
    // on.
    if (fromLoginManager(message).value_or(false))
        emit aboutToPowerOff();
}

} // namespace tovana

#include "moc_LoginManagerSleepSource.cpp"
