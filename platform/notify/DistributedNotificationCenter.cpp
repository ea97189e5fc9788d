#include "notify/DistributedNotificationCenter.h"

#include "notify/NotifyLog.h"
#include "plist/PropertyList.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QThread>

#include <atomic>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Every notification is one broadcast signal, Posted(name, hasObject, object,
// userInfo): the flag keeps "no object" apart from the empty text, and an empty
// userInfo means "no dictionary" (no property list is empty).
QString busPath() { return u"/org/norvane/Tovana/Notifications"_s; }
QString busInterface() { return u"org.norvane.Tovana.Notifications"_s; }
QString busMember() { return u"Posted"_s; }
QString busSignature() { return u"sbsay"_s; }

QString privateConnectionName()
{
    static std::atomic<int> count{0};
    return u"tovana-notifications-%1"_s.arg(++count);
}

// Receives our bus signal for a centre. QtDBus binds bus signals only to slots
// named by their text signature; this one takes the bare message, so that a
// signal with the wrong arguments reaches it too and can be reported instead
// of vanishing.
class BusListener : public QObject {
    Q_OBJECT

public:
    BusListener(std::function<void(const QDBusMessage&)> onMessage, QObject* parent)
        : QObject(parent), m_onMessage(std::move(onMessage))
    {
    }

public Q_SLOTS:
    void onPosted(const QDBusMessage& message) { m_onMessage(message); }

private:
    std::function<void(const QDBusMessage&)> m_onMessage;
};

} // namespace

namespace tovana {

struct DistributedNotificationCenter::Packet {
    QString name;
    std::optional<QString> object;
    QByteArray userInfo; // an XML property list of a dictionary; empty for none
    QString origin;      // who sent it, for log lines
};

// Carries encoded notifications to every process that listens, this one included.
class DistributedNotificationCenter::Transport {
public:
    virtual ~Transport() = default;
    // Success, or why nothing can be posted or observed.
    virtual Status ready() const = 0;
    // Called from any thread.
    virtual Status send(const Packet& packet) = 0;
};

class DistributedNotificationCenter::BusTransport final : public Transport {
public:
    // Takes over a connection made for this transport alone.
    BusTransport(const QDBusConnection& connection, DistributedNotificationCenter* centre) : m_connection(connection)
    {
        if (!m_connection.isConnected()) {
            m_failure = u"cannot reach the D-Bus session bus (%1)"_s.arg(m_connection.lastError().message());
            qCWarning(lcNotify).noquote() << m_failure + u": distributed notifications are off in this process"_s;
            return;
        }
        // The listener is the centre's child so that it moves with the centre
        // to the main thread, where QtDBus then delivers.
        m_listener = new BusListener(
            [centre](const QDBusMessage& message) {
                if (auto packet = decode(message))
                    centre->receive(*packet);
            },
            centre);
        // Naming path, interface and member makes QtDBus ask the bus for a
        // match rule of exactly this signal, from any sender: nothing else on
        // the bus is routed to this process on our account.
        if (!m_connection.connect(QString(), busPath(), busInterface(), busMember(), m_listener,
                                  SLOT(onPosted(QDBusMessage)))) {
            m_failure = u"cannot listen on the D-Bus session bus (%1)"_s.arg(m_connection.lastError().message());
            qCWarning(lcNotify).noquote() << m_failure + u": distributed notifications are off in this process"_s;
        }
    }

    ~BusTransport() override
    {
        if (m_listener)
            m_connection.disconnect(QString(), busPath(), busInterface(), busMember(), m_listener,
                                    SLOT(onPosted(QDBusMessage)));
        QDBusConnection::disconnectFromBus(m_connection.name());
    }

    Status ready() const override { return m_failure.isEmpty() ? Status() : Status::failure(m_failure); }

    Status send(const Packet& packet) override
    {
        if (!m_failure.isEmpty())
            return Status::failure(m_failure);
        QDBusMessage signal = QDBusMessage::createSignal(busPath(), busInterface(), busMember());
        signal << packet.name << packet.object.has_value() << packet.object.value_or(QString()) << packet.userInfo;
        if (!m_connection.send(signal))
            return Status::failure(u"cannot post \"%1\" on the D-Bus session bus (%2)"_s.arg(
                packet.name, m_connection.lastError().message()));
        return {};
    }

private:
    // Any process on the bus may send on our path: what does not have our
    // form is reported and dropped.
    static std::optional<Packet> decode(const QDBusMessage& message)
    {
        const QList<QVariant> args = message.arguments();
        if (message.signature() != busSignature() || args.size() != 4) {
            qCWarning(lcNotify).noquote()
                << u"dropped a notification signal from %1 with arguments (%2) instead of (%3)"_s.arg(
                       message.service(), message.signature(), busSignature());
            return std::nullopt;
        }
        Packet packet;
        packet.name = args[0].toString();
        if (args[1].toBool())
            packet.object = args[2].toString();
        else if (!args[2].toString().isEmpty()) {
            qCWarning(lcNotify).noquote()
                << u"dropped notification \"%1\" from %2: an object text without the object flag"_s.arg(
                       packet.name, message.service());
            return std::nullopt;
        }
        packet.userInfo = args[3].toByteArray();
        packet.origin = message.service();
        return packet;
    }

    QDBusConnection m_connection;
    QObject* m_listener = nullptr; // owned by the centre
    QString m_failure;
};

class DistributedNotificationCenter::LoopbackTransport final : public Transport {
public:
    explicit LoopbackTransport(DistributedNotificationCenter* centre) : m_centre(centre) {}

    Status ready() const override { return {}; }

    Status send(const Packet& packet) override
    {
        // Queued even on the centre's own thread, as the bus would: a poster
        // never hears its notification before post() has returned.
        Packet sent = packet;
        sent.origin = u"this process"_s;
        QMetaObject::invokeMethod(
            m_centre, [centre = m_centre, sent] { centre->receive(sent); }, Qt::QueuedConnection);
        return {};
    }

private:
    DistributedNotificationCenter* m_centre;
};

DistributedNotificationCenter::DistributedNotificationCenter() : m_observers(new NotificationCenter(this)) {}

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

DistributedNotificationCenter& DistributedNotificationCenter::system()
{
    // Never destroyed: the bus connection goes down with the application, and
    // a destructor running after that would reach into it.
    static DistributedNotificationCenter* const centre = [] {
        DistributedNotificationCenter* c = createOnSessionBus().release();
        if (auto* app = QCoreApplication::instance())
            c->moveToThread(app->thread());
        else
            qCWarning(lcNotify) << "distributed notification centre made without an application object";
        return c;
    }();
    return *centre;
}

std::unique_ptr<DistributedNotificationCenter> DistributedNotificationCenter::createOnSessionBus()
{
    // A connection of its own rather than QDBusConnection::sessionBus(): the
    // shared one holds back what arrives before the event loop first runs and
    // hands it over after messages that came later, which would break the
    // posting order of the first notifications of a process.
    std::unique_ptr<DistributedNotificationCenter> centre(new DistributedNotificationCenter);
    centre->m_transport = std::make_unique<BusTransport>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, privateConnectionName()), centre.get());
    return centre;
}

std::unique_ptr<DistributedNotificationCenter> DistributedNotificationCenter::createOnBus(const QString& address)
{
    std::unique_ptr<DistributedNotificationCenter> centre(new DistributedNotificationCenter);
    centre->m_transport =
        std::make_unique<BusTransport>(QDBusConnection::connectToBus(address, privateConnectionName()), centre.get());
    return centre;
}

std::unique_ptr<DistributedNotificationCenter> DistributedNotificationCenter::createInProcess()
{
    std::unique_ptr<DistributedNotificationCenter> centre(new DistributedNotificationCenter);
    centre->m_transport = std::make_unique<LoopbackTransport>(centre.get());
    return centre;
}

Status DistributedNotificationCenter::post(const QString& name, const std::optional<QString>& object,
                                           const std::optional<QVariantMap>& userInfo)
{
    if (Status ready = m_transport->ready(); !ready)
        return ready;
    if (name.isEmpty())
        return Status::failure(u"a distributed notification needs a name"_s);
    Packet packet{name, object, {}, {}};
    if (userInfo) {
        const Result<QByteArray> xml = PropertyList::toXml(QVariant(*userInfo));
        QString reason;
        if (!xml)
            reason = u"its dictionary is not a property list (%1)"_s.arg(xml.error());
        else if (xml->size() > maxUserInfoBytes)
            reason = u"its dictionary takes %1 bytes, more than %2"_s.arg(xml->size()).arg(maxUserInfoBytes);
        if (!reason.isEmpty()) {
            reason = u"not posting \"%1\": %2"_s.arg(name, reason);
            qCWarning(lcNotify).noquote() << reason;
            return Status::failure(reason);
        }
        packet.userInfo = *xml;
    }
    return m_transport->send(packet);
}

Status DistributedNotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler,
                                                  const std::optional<QString>& object)
{
    if (Status ready = m_transport->ready(); !ready)
        return ready;
    if (!owner || !handler)
        return Status::failure(u"observer for \"%1\" without an owner or a handler"_s.arg(name));
    Q_ASSERT(QThread::currentThread() == thread());
    m_observers->addObserver(owner, name, std::move(handler), NotificationObject::fromText(object));
    return {};
}

void DistributedNotificationCenter::removeObserver(const QObject* owner)
{
    m_observers->removeObserver(owner);
}

void DistributedNotificationCenter::removeObserver(const QObject* owner, const QString& name)
{
    m_observers->removeObserver(owner, name);
}

void DistributedNotificationCenter::receive(const Packet& packet)
{
    if (packet.name.isEmpty()) {
        qCWarning(lcNotify).noquote() << u"dropped a notification without a name from %1"_s.arg(packet.origin);
        return;
    }
    QVariant userInfo;
    if (!packet.userInfo.isEmpty()) {
        PropertyList::Limits limits;
        limits.maxBytes = maxUserInfoBytes;
        Result<QVariant> parsed = PropertyList::parse(packet.userInfo, limits);
        QString reason;
        if (!parsed)
            reason = parsed.error();
        else if (parsed->typeId() != QMetaType::QVariantMap)
            reason = u"a %1 where a dictionary belongs"_s.arg(QString::fromLatin1(parsed->typeName()));
        if (!reason.isEmpty()) {
            qCWarning(lcNotify).noquote()
                << u"dropped notification \"%1\" from %2: damaged dictionary (%3)"_s.arg(packet.name, packet.origin,
                                                                                       reason);
            return;
        }
        userInfo = std::move(parsed).value();
    }
    m_observers->post(Notification{packet.name, NotificationObject::fromText(packet.object), userInfo});
}

} // namespace tovana

#include "DistributedNotificationCenter.moc"

#include "moc_DistributedNotificationCenter.cpp"
