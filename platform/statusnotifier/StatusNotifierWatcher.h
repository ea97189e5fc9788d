#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QStringList>

class QDBusServiceWatcher;

namespace tovana {

// The desktop's register of status items, org.kde.StatusNotifierWatcher at
// /StatusNotifierWatcher, for a desktop that has none of its own: programs
// register their items (StatusNotifier), panels that show them (hosts)
// register themselves and follow the list.
//
// Items are listed as "<bus name><object path>" (":1.42/StatusNotifierItem").
// A registration names the item's bus name, or an object path of the
// caller's. A bus name must be the caller's: its unique name, or a
// well-known name it owns at the time (asked of the bus); a registration
// for anyone else's name is refused with AccessDenied and logged. An item
// goes when its bus name goes (the program ended, or gave the name up), and
// a well-known name that changes hands takes its items with it. Hosts are
// checked and dropped the same way.
//
// Nothing waits: the checks ask the bus and answer the caller once the bus
// has answered. Main thread only.
class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    // connection must stay open while the watcher lives.
    explicit StatusNotifierWatcher(const QDBusConnection& connection, QObject* parent = nullptr);
    ~StatusNotifierWatcher() override;

    // Offers the object and asks for the watcher's name. While another
    // program owns it, that one keeps the desktop's items: this one waits,
    // and asks again when the name is free.
    void start();
    // The watcher's name is this one's.
    bool isActive() const { return m_active; }

    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return !m_hosts.isEmpty(); }
    int protocolVersion() const { return 0; }

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& serviceOrPath);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString& service);

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();
    // Not on the bus: the name became this watcher's, or stopped being it.
    void activeChanged(bool active);

private:
    enum class Kind { Item, Host };

    void requestName();
    // Checks that service is the caller's, then accepts; the call is
    // answered then when answerLater.
    void admit(Kind kind, const QString& service, const QString& path, const QDBusMessage& call, bool answerLater);
    void accept(Kind kind, const QString& service, const QString& path);
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void dropService(const QString& service);
    void watch(const QString& service);
    void unwatch(const QString& service);

    QDBusConnection m_connection;
    QDBusServiceWatcher* m_services;   // the bus names of items and hosts
    QDBusServiceWatcher* m_nameHolder; // another watcher that owns the name
    bool m_active = false;
    bool m_asking = false;
    QStringList m_items;               // in the order they came
    QHash<QString, QString> m_itemServices; // item -> the bus name it goes with
    QStringList m_hosts;               // their bus names
    QHash<QString, int> m_watchCounts;
};

} // namespace tovana
