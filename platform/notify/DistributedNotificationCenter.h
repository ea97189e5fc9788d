#pragma once

#include "core/Result.h"
#include "notify/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tovana {

// Notifications between the suite's processes (the main application, the
// plug-ins inside the menu-bar server, the helper programs) on the D-Bus
// session bus of the user's login, never the system bus.
//
// A notification is a name, an optional text object and an optional
// dictionary. The dictionary travels as an XML property list, so its values
// keep their property-list types (a boolean stays a boolean, a date a date in
// UTC, to the second); "no object" and the empty text stay different, and so do
// "no dictionary" and the empty one.
//
// Every process that observes a name hears every post of it, the poster
// included: a post is never delivered synchronously, not even to this
// process, but later through the event loop, on the thread the centre lives
// on (the main thread), in the order the bus delivered them (a poster's own
// posts in posting order). Delivery to this process's observers then follows
// NotificationCenter's rules: registration order, owner removal, removal
// during delivery.
//
// Without a session bus the centre logs that once; post() and addObserver()
// then do nothing and return a failure. A signal from another process that is
// not one of ours in form (wrong arguments, a damaged or oversized dictionary)
// is logged and dropped.
//
// post() may be called from any thread; the rest only on the centre's thread.
class DistributedNotificationCenter : public QObject {
    Q_OBJECT

public:
    using Handler = NotificationCenter::Handler;

    // Dictionaries larger than this as XML are refused when posting and dropped
    // when received.
    static constexpr qsizetype maxUserInfoBytes = 4 * 1024 * 1024;

    ~DistributedNotificationCenter() override;

    // The process's centre on the session bus, created on first use (from any
    // thread) and living on the main thread until exit. Needs the application
    // object. For main() and the plug-in factories, which hand it on; nothing
    // else asks for it.
    static DistributedNotificationCenter& system();

    // A centre of its own on the session bus.
    static std::unique_ptr<DistributedNotificationCenter> createOnSessionBus();
    // A centre on the bus at a D-Bus address ("unix:path=..."), for tests that
    // need a bus of their own or none at all.
    static std::unique_ptr<DistributedNotificationCenter> createOnBus(const QString& address);
    // A centre whose posts never leave this process: they come back to its own
    // observers only, through the event loop and the same property-list
    // encoding as on the bus. For tests.
    static std::unique_ptr<DistributedNotificationCenter> createInProcess();

    // object std::nullopt is "no object", QString() the empty text. Fails
    // without a bus, for an empty name, and for a dictionary that a property
    // list cannot hold or that is too large; nothing is sent then.
    Status post(const QString& name, const std::optional<QString>& object = std::nullopt,
                const std::optional<QVariantMap>& userInfo = std::nullopt);

    // Observes name (an empty name: every name) from every process, or only
    // the posts whose object equals `object`. The handler sees the object as a
    // text or nothing, and the dictionary as a QVariantMap or an invalid
    // QVariant. Fails without a bus. Registrations are those of
    // NotificationCenter: by owner, gone with the owner.
    Status addObserver(QObject* owner, const QString& name, Handler handler,
                       const std::optional<QString>& object = std::nullopt);
    void removeObserver(const QObject* owner);
    void removeObserver(const QObject* owner, const QString& name);

private:
    class Transport;
    class BusTransport;
    class LoopbackTransport;
    struct Packet;

    DistributedNotificationCenter();
    void receive(const Packet& packet);

    NotificationCenter* m_observers; // child
    std::unique_ptr<Transport> m_transport;
};

} // namespace tovana
