#include "power/LoginManagerSleepSource.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString path = u"/org/freedesktop/login1"_s;
const QString interface = u"org.freedesktop.login1.Manager"_s;

const QString busService = u"org.freedesktop.DBus"_s;
const QString busPath = u"/org/freedesktop/DBus"_s;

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

void LoginManagerSleepSource::start(QObject* context, StartHandler done)
{
    QPointer<QObject> guard(context);
    const auto answer = [this, guard, done = std::move(done)](const Status& status) {
        QMetaObject::invokeMethod(
            this, [guard, done, status] { if (guard) done(status); }, Qt::QueuedConnection);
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
        if (!sleeping)
            return answer(
                Status::failure(u"cannot subscribe to PrepareForSleep: %1"_s.arg(m_bus->lastError().message())));
        // Shutdown announcements are only logged by owners; missing them is harmless.
        m_bus->connect(QString(), path, interface, u"PrepareForShutdown"_s, this,
                       SLOT(prepareForShutdown(QDBusMessage)));
        m_bus->connect(QString(), busPath, busService, u"NameOwnerChanged"_s, {service}, QString(), this,
                       SLOT(ownerChanged(QDBusMessage)));
        m_subscribed = true;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService, u"GetNameOwner"_s);
    ask << service;
    auto* call = new QDBusPendingCallWatcher(m_bus->asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, answer] {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            answer(Status::failure(u"no login manager on the system bus"_s));
            return;
        }
        m_owner = reply.arguments().constFirst().toString();
        m_started = true;
        answer({});
    });
}

std::optional<bool> LoginManagerSleepSource::fromLoginManager(const QDBusMessage& message) const
{
    if (m_owner.isEmpty() || message.service() != m_owner || message.arguments().size() != 1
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
    if (fromLoginManager(message).value_or(false))
        emit aboutToPowerOff();
}

void LoginManagerSleepSource::ownerChanged(const QDBusMessage& message)
{
    // Only the bus itself announces owners.
    const QList<QVariant> arguments = message.arguments();
    if (message.service() != busService || arguments.size() != 3 || arguments.at(0).toString() != service)
        return;
    m_owner = arguments.at(2).toString();
}

} // namespace tovana
