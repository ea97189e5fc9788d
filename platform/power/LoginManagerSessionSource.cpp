/*
 * Turns the login manager's property changes for one login session into becameActive and
 * resignedActive. start subscribes first, then learns the login manager's connection through
 * BusNameOwner, then asks that connection for the session's object path; a failing step ends the
 * start, and every outcome goes to the caller through answerLater. From then on propertiesChanged
 * does the work, and it drops signals until start has stored a path to compare with. m_active
 * holds the last announced state, so a repeated value is not announced again.
 */
#include "power/LoginManagerSessionSource.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString managerPath = u"/org/freedesktop/login1"_s;
const QString managerInterface = u"org.freedesktop.login1.Manager"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;
const QString properties = u"org.freedesktop.DBus.Properties"_s;

} // namespace

LoginManagerSessionSource::LoginManagerSessionSource(QObject* parent)
    : LoginManagerSessionSource(QDBusConnection::systemBus(), parent)
{
}

LoginManagerSessionSource::LoginManagerSessionSource(const QDBusConnection& bus, QObject* parent)
    : SessionActivitySource(parent),
      m_bus(std::make_unique<QDBusConnection>(bus)),
      m_loginManager(new BusNameOwner(*m_bus, service, this))
{
}

// Defined here, where QDBusConnection is complete: the header only forward-declares it, and
// unique_ptr needs the whole type to delete it.
LoginManagerSessionSource::~LoginManagerSessionSource() = default;

void LoginManagerSessionSource::start(QObject* context, StartHandler done)
{
    const auto answer = [this, context, done = std::move(done)](const Status& status) {
        answerLater(this, context, done, status);
    };
    if (m_started)
        return answer({});
    if (!m_bus->isConnected())
        return answer(Status::failure(u"no system bus: %1"_s.arg(m_bus->lastError().message())));
    // Stays set when a later step fails, so a start retried after the login manager was missing
    // goes straight on to asking for the owner.
    if (!m_subscribed) {
        // By member and interface, not by the login manager's name; the
        // sender and the session's path are checked when a signal comes.
        if (!m_bus->connect(QString(), QString(), properties, u"PropertiesChanged"_s, this,
                            SLOT(propertiesChanged(QDBusMessage))))
            return answer(Status::failure(
                u"cannot subscribe to the session's changes: %1"_s.arg(m_bus->lastError().message())));
        m_subscribed = true;
    }
    m_loginManager->ask([this, answer](const Status& owned) {
        if (!owned)
            return answer(Status::failure(u"no login manager on the system bus"_s));
        const QByteArray id = qgetenv("XDG_SESSION_ID");
        const QString owner = m_loginManager->owner();
        QDBusMessage which;
        // An unset variable and an empty one both read as empty here and lead to the lookup by
        // process id.
        if (!id.isEmpty()) {
            which = QDBusMessage::createMethodCall(owner, managerPath, managerInterface, u"GetSession"_s);
            which << QString::fromUtf8(id);
        } else {
            which = QDBusMessage::createMethodCall(owner, managerPath, managerInterface, u"GetSessionByPID"_s);
            // The method takes a 32-bit unsigned id while applicationPid() gives 64 bits; without
            // the cast the call would carry another D-Bus signature.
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
    if (!m_loginManager->sent(message) || message.path() != m_sessionPath
        || arguments.size() < 2 || arguments.at(0).toString() != sessionInterface
        || arguments.at(1).userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QDBusArgument changes = arguments.at(1).value<QDBusArgument>();
    if (changes.currentSignature() != u"a{sv}"_s)
        return;
    QVariantMap values;
    changes >> values;
    // A change of other properties alone leaves this invalid, which the type check turns away. An
    // empty m_active equals neither true nor false, so the first value is announced: false, false,
    // true gives resigned, nothing, became.
    const QVariant active = values.value(u"Active"_s);
    if (active.typeId() != QMetaType::Bool || m_active == active.toBool())
        return;
    m_active = active.toBool();
    if (*m_active)
        emit becameActive();
    else
        emit resignedActive();
}

} // namespace tovana

#include "moc_LoginManagerSessionSource.cpp"
