#include "power/LoginManagerSessionSource.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString managerPath = u"/org/freedesktop/login1"_s;
const QString managerInterface = u"org.freedesktop.login1.Manager"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;
const QString properties = u"org.freedesktop.DBus.Properties"_s;

const QString busService = u"org.freedesktop.DBus"_s;
const QString busPath = u"/org/freedesktop/DBus"_s;

} // namespace

LoginManagerSessionSource::LoginManagerSessionSource(QObject* parent)
    : LoginManagerSessionSource(QDBusConnection::systemBus(), parent)
{
}

LoginManagerSessionSource::LoginManagerSessionSource(const QDBusConnection& bus, QObject* parent)
    : SessionActivitySource(parent), m_bus(std::make_unique<QDBusConnection>(bus))
{
}

LoginManagerSessionSource::~LoginManagerSessionSource() = default;

void LoginManagerSessionSource::start(QObject* context, StartHandler done)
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
        // By member and interface, not by the login manager's name (which
        // QtDBus would look up while the caller waits); the sender and the
        // session's path are checked when a signal comes.
        if (!m_bus->connect(QString(), QString(), properties, u"PropertiesChanged"_s, this,
                            SLOT(propertiesChanged(QDBusMessage))))
            return answer(Status::failure(
                u"cannot subscribe to the session's changes: %1"_s.arg(m_bus->lastError().message())));
        m_bus->connect(QString(), busPath, busService, u"NameOwnerChanged"_s, {service}, QString(), this,
                       SLOT(ownerChanged(QDBusMessage)));
        m_subscribed = true;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService, u"GetNameOwner"_s);
    ask << service;
    auto* owner = new QDBusPendingCallWatcher(m_bus->asyncCall(ask), this);
    connect(owner, &QDBusPendingCallWatcher::finished, this, [this, owner, answer] {
        owner->deleteLater();
        const QDBusMessage reply = owner->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            answer(Status::failure(u"no login manager on the system bus"_s));
            return;
        }
        m_owner = reply.arguments().constFirst().toString();
        const QByteArray id = qgetenv("XDG_SESSION_ID");
        QDBusMessage which;
        if (!id.isEmpty()) {
            which = QDBusMessage::createMethodCall(m_owner, managerPath, managerInterface, u"GetSession"_s);
            which << QString::fromUtf8(id);
        } else {
            which = QDBusMessage::createMethodCall(m_owner, managerPath, managerInterface, u"GetSessionByPID"_s);
            which << static_cast<uint>(QCoreApplication::applicationPid());
        }
        auto* session = new QDBusPendingCallWatcher(m_bus->asyncCall(which), this);
        connect(session, &QDBusPendingCallWatcher::finished, this, [this, session, answer] {
            session->deleteLater();
            const QDBusMessage found = session->reply();
            if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() != 1
                || found.arguments().constFirst().userType() != qMetaTypeId<QDBusObjectPath>()) {
                answer(Status::failure(u"the login manager knows no session of this program: %1"_s.arg(
                    found.errorMessage())));
                return;
            }
            m_sessionPath = found.arguments().constFirst().value<QDBusObjectPath>().path();
            m_started = true;
            answer({});
        });
    });
}

void LoginManagerSessionSource::propertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_owner.isEmpty() || message.service() != m_owner || message.path() != m_sessionPath
        || arguments.size() < 2 || arguments.at(0).toString() != sessionInterface
        || arguments.at(1).userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QDBusArgument changes = arguments.at(1).value<QDBusArgument>();
    if (changes.currentSignature() != u"a{sv}"_s)
        return;
    QVariantMap values;
    changes >> values;
    const QVariant active = values.value(u"Active"_s);
    if (active.typeId() != QMetaType::Bool || m_active == active.toBool())
        return;
    m_active = active.toBool();
    if (*m_active)
        emit becameActive();
    else
        emit resignedActive();
}

void LoginManagerSessionSource::ownerChanged(const QDBusMessage& message)
{
    // Only the bus itself announces owners.
    const QList<QVariant> arguments = message.arguments();
    if (message.service() != busService || arguments.size() != 3 || arguments.at(0).toString() != service)
        return;
    m_owner = arguments.at(2).toString();
}

} // namespace tovana
