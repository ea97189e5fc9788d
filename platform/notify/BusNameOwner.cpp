/*
 * Tracks which connection owns a bus name, so that messages can be matched to that owner. ask()
 * subscribes to ownership changes and then queries the current owner asynchronously; the reply and
 * later announcements both update m_owner, which sent() compares against.
 */
#include "notify/BusNameOwner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {
const QString busService = u"org.freedesktop.DBus"_s;
const QString busPath = u"/org/freedesktop/DBus"_s;
} // namespace

BusNameOwner::BusNameOwner(QDBusConnection& bus, const QString& name, QObject* parent)
    : QObject(parent), m_bus(bus), m_name(name)
{
}

void BusNameOwner::ask(std::function<void(const Status&)> done)
{
    // Subscribing before asking leaves no gap in which a change could go unnoticed. The flag
    // prevents a second subscription, and stays false after a failed one so the next ask()
    // retries.
    if (!m_watching)
        m_watching = m_bus.connect(QString(), busPath, busService, u"NameOwnerChanged"_s, {m_name}, QString(), this,
                                   SLOT(nameOwnerChanged(QDBusMessage)));
    QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService, u"GetNameOwner"_s);
    ask << m_name;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, done = std::move(done)] {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return done(Status::failure(u"nobody owns %1 on the bus"_s.arg(m_name)));
        m_owner = reply.arguments().constFirst().toString();
        done({});
    });
}

bool BusNameOwner::sent(const QDBusMessage& message) const
{
    // Without the first test, a message with no sender would match an owner not yet known.
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void BusNameOwner::nameOwnerChanged(const QDBusMessage& message)
{
    // Only the bus itself announces owners.
    const QList<QVariant> arguments = message.arguments();
    if (message.service() != busService || arguments.size() != 3 || arguments.at(0).toString() != m_name)
        return;
    // The arguments are the name, the old owner and the new owner.
    m_owner = arguments.at(2).toString();
    emit ownerChanged(m_owner);
}

void answerLater(QObject* owner, QObject* context, std::function<void(const Status&)> done, const Status& status)
{
    // Tested when the queued call runs, since context may be destroyed in between.
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        owner, [guard, done = std::move(done), status] { if (guard) done(status); }, Qt::QueuedConnection);
}

} // namespace tovana

#include "moc_BusNameOwner.cpp"
