/*
 * Keeps the register of status items and hosts on a bus. start() exports the object and then asks
 * for the watcher's name; while another program has it, the request is repeated when that program
 * gives it up. A registration passes through admit(), which asks the bus whether the name is the
 * caller's, and accept(), which enters it. Owner changes reported by the bus lead to
 * dropService(), which takes entries out again. Both sides share counted watches on service names:
 * each entry and each registration still waiting for its answer holds one.
 */
#include "statusnotifier/StatusNotifierWatcher.h"

#include "statusnotifier/BusCalls.h"
#include "statusnotifier/StatusNotifierLog.h"
#include "statusnotifier/StatusNotifierTypes.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

using namespace Qt::StringLiterals;
using namespace tovana::statusNotifier;

namespace tovana {

namespace {

// A bus name as the bus takes it: unique (":1.42") or well-known
// ("org.kde.StatusNotifierItem-7-1"), at most 255 characters.
bool isBusName(const QString& name)
{
    if (name.isEmpty() || name.size() > 255)
        return false;
    const bool unique = name.startsWith(u':');
    const QStringList parts = (unique ? name.mid(1) : name).split(u'.');
    // A name has at least two parts, so "org" alone is refused.
    if (parts.size() < 2)
        return false;
    for (const QString& part : parts) {
        // In a unique name a part may begin with a digit, in a well-known name not: ":1.42"
        // passes, "org.1a" does not.
        if (part.isEmpty() || (!unique && part.front().isDigit()))
            return false;
        for (const QChar c : part) {
            // isLetterOrNumber() also accepts letters of other scripts, hence the ASCII bound.
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_' && c != u'-')
                return false;
        }
    }
    return true;
}

// Accepts "/" alone, or parts of ASCII letters, digits and underscores with none empty, so "/a//b"
// and "/a/" fail. The hyphen that bus names may have is not allowed here.
bool isObjectPath(const QString& path)
{
    if (path.isEmpty() || path.front() != u'/' || path.size() > 1024)
        return false;
    if (path == u"/")
        return true;
    const QStringList parts = path.mid(1).split(u'/');
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part) {
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_')
                return false;
        }
    }
    return true;
}

} // namespace

StatusNotifierWatcher::StatusNotifierWatcher(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_services(new QDBusServiceWatcher(this))
    , m_nameHolder(new QDBusServiceWatcher(this))
{
    m_services->setConnection(m_connection);
    // Owner changes, not just names that go, because a well-known name can pass straight from one
    // program to another.
    m_services->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_services, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatcher::ownerChanged);

    m_nameHolder->setConnection(m_connection);
    m_nameHolder->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    // Tries again once the program that kept the name gives it up.
    connect(m_nameHolder, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (!m_active)
            requestName();
    });
}

StatusNotifierWatcher::~StatusNotifierWatcher()
{
    m_connection.unregisterObject(watcherPath());
}

void StatusNotifierWatcher::start()
{
    const auto contents = QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                          | QDBusConnection::ExportAllProperties;
    // Offered before the name is requested, so a program that sees the name appear can call the
    // object at once. Without the object the name is not requested at all.
    if (!m_connection.registerObject(watcherPath(), this, contents)) {
        logLine(lcStatusNotifier(), u"The register of status items cannot be offered: %1"_s.arg(
                                        m_connection.lastError().message()));
        return;
    }
    requestName();
}

void StatusNotifierWatcher::requestName()
{
    // One request at a time; the answer clears m_asking whether it grants the name or not.
    if (m_asking)
        return;
    m_asking = true;
    // Watched before the request goes out, so that the end of the owner that made the bus refuse
    // is not missed.
    m_nameHolder->setWatchedServices({watcherService()});
    // DBUS_NAME_FLAG_DO_NOT_QUEUE: a desktop's own watcher keeps the name.
    whenAnswered(m_connection, busDaemonCall(u"RequestName"_s, {watcherService(), 4u}), this,
                 [this](const QDBusMessage& reply) {
        m_asking = false;
        // A refusal also comes as an ordinary reply, so the code inside counts: only 1 makes this
        // object active.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toUInt() == 1) {
            m_active = true;
            m_nameHolder->setWatchedServices({});
            logLine(lcStatusNotifier(), u"Keeping the desktop's status items (%1)"_s.arg(watcherService()));
            emit activeChanged(true);
            return;
        }
        if (reply.type() == QDBusMessage::ReplyMessage)
            logLine(lcStatusNotifier(), u"Another program keeps the desktop's status items; waiting for it to end"_s);
        else
            logLine(lcStatusNotifier(), u"Cannot take %1: %2"_s.arg(watcherService(), reply.errorMessage()));
    });
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& serviceOrPath)
{
    // Copied, because the message belongs to the call being handled, while the bus's answer about
    // the name comes after this slot has returned.
    const QDBusMessage call = message();
    // A leading slash means a path on the caller's own connection: ":1.42" registering "/Tray" is
    // entered as ":1.42/Tray". Anything else is taken as a bus name with the item at itemPath().
    if (serviceOrPath.startsWith(u'/')) {
        if (!isObjectPath(serviceOrPath)) {
            sendErrorReply(QDBusError::InvalidArgs, u"Not an object path: %1"_s.arg(serviceOrPath));
            return;
        }
        // An object of the caller's own: the call is answered at once.
        admit(Kind::Item, call.service(), serviceOrPath, call, false);
        return;
    }
    if (!isBusName(serviceOrPath)) {
        sendErrorReply(QDBusError::InvalidArgs, u"Not a bus name: %1"_s.arg(serviceOrPath));
        return;
    }
    // Returning would otherwise answer the caller before the owner of the name is known; admit()
    // sends the reply or the error itself.
    setDelayedReply(true);
    admit(Kind::Item, serviceOrPath, itemPath(), call, true);
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString& service)
{
    const QDBusMessage call = message();
    if (!isBusName(service)) {
        sendErrorReply(QDBusError::InvalidArgs, u"Not a bus name: %1"_s.arg(service));
        return;
    }
    setDelayedReply(true);
    // A host has no path; it is entered by its name alone.
    admit(Kind::Host, service, QString(), call, true);
}

void StatusNotifierWatcher::admit(Kind kind, const QString& service, const QString& path, const QDBusMessage& call,
                                  bool answerLater)
{
    const QString caller = call.service();
    // A unique name belongs to one connection, so one that differs from the caller's is refused
    // without asking the bus. Well-known names are settled by GetNameOwner below.
    if (service.startsWith(u':') && service != caller) {
        logLine(lcStatusNotifier(), u"Refused %1's registration of %2, which is another program's"_s.arg(caller, service));
        if (answerLater)
            m_connection.send(call.createErrorReply(QDBusError::AccessDenied, u"%1 is not the caller's"_s.arg(service)));
        return;
    }
    // Watched before the bus is asked, so a name that goes (or changes
    // hands) meanwhile is not missed.
    watch(service);
    // Asked even for the caller's own unique name: it may have left the bus
    // since it called.
    whenAnswered(m_connection, busDaemonCall(u"GetNameOwner"_s, {service}), this,
                 [this, kind, service, path, call, caller, answerLater](const QDBusMessage& reply) {
        // An error reply, as for a name without an owner, leaves owner empty and is handled as a
        // name that is gone.
        const QString owner = reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
        if (owner != caller) {
            logLine(lcStatusNotifier(),
                    owner.isEmpty() ? u"Dropped %1's registration of %2: the name is gone"_s.arg(caller, service)
                                    : u"Refused %1's registration of %2, which is another program's"_s.arg(caller, service));
            if (answerLater)
                m_connection.send(call.createErrorReply(QDBusError::AccessDenied, u"%1 is not the caller's"_s.arg(service)));
            unwatch(service);
            return;
        }
        // Entered before the reply is sent, so the caller is answered only when its registration
        // stands.
        accept(kind, service, path);
        if (answerLater)
            m_connection.send(call.createReply());
        unwatch(service); // accept() holds a watch of its own
    });
}

void StatusNotifierWatcher::accept(Kind kind, const QString& service, const QString& path)
{
    if (kind == Kind::Host) {
        // A repeated registration takes no further watch, because dropService() gives back just
        // one for each entry.
        if (m_hosts.contains(service))
            return;
        watch(service);
        m_hosts.append(service);
        debugLine(lcStatusNotifier(), u"Status area host %1 registered"_s.arg(service));
        emit StatusNotifierHostRegistered();
        return;
    }
    // One service may have several items at different paths; m_itemServices gives an item's
    // service back without taking the string apart.
    const QString item = service + path;
    if (m_items.contains(item))
        return;
    watch(service);
    m_items.append(item);
    m_itemServices.insert(item, service);
    debugLine(lcStatusNotifier(), u"Status item %1 registered"_s.arg(item));
    emit StatusNotifierItemRegistered(item);
}

void StatusNotifierWatcher::ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    // A unique name only ever goes; a well-known name that another program
    // takes over no longer names what was registered under it.
    if (!newOwner.isEmpty() && oldOwner.isEmpty())
        return;
    // Reached for a name that went and for one that changed hands; in both cases everything
    // registered under it goes.
    dropService(name);
}

void StatusNotifierWatcher::dropService(const QString& service)
{
    // A copy, because the loop removes entries from m_items.
    const QStringList items = m_items;
    for (const QString& item : items) {
        if (m_itemServices.value(item) != service)
            continue;
        m_items.removeOne(item);
        m_itemServices.remove(item);
        // Gives back the watch accept() took for this item. The service stays watched while
        // another entry or a waiting registration holds a watch.
        unwatch(service);
        debugLine(lcStatusNotifier(), u"Status item %1 went"_s.arg(item));
        emit StatusNotifierItemUnregistered(item);
    }
    if (m_hosts.removeOne(service)) {
        unwatch(service);
        emit StatusNotifierHostUnregistered();
    }
}

void StatusNotifierWatcher::watch(const QString& service)
{
    // An unknown service starts at 0, and only the first watch reaches the bus. Registering one
    // item counts 1 in admit(), 2 in accept() and 1 again after the answer; dropping the item
    // brings it to 0 and ends the watch.
    if (m_watchCounts[service]++ == 0)
        m_services->addWatchedService(service);
}

void StatusNotifierWatcher::unwatch(const QString& service)
{
    const auto found = m_watchCounts.find(service);
    // Without a watch there is nothing to give back, so a count does not fall below zero.
    if (found == m_watchCounts.end())
        return;
    if (--*found <= 0) {
        m_watchCounts.erase(found);
        m_services->removeWatchedService(service);
    }
}

} // namespace tovana

#include "moc_StatusNotifierWatcher.cpp"
