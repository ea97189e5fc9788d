/*
 * Publishes status items on D-Bus and keeps them registered with the desktop's status notifier
 * watcher. publish() picks a slot, which stands for a bus connection, and creates an
 * ExportedNotifierItem there. That one offers the item and its menu as objects, asks for a bus
 * name and, once it has the name, registers it with the watcher. Panels then read properties and
 * call slots of NotifierItemObject, while changes of the item go out as signals. When a watcher
 * appears later, watcherAppeared() registers the items again. The items themselves belong to the
 * caller.
 */
#include "statusnotifier/DBusStatusNotifier.h"

#include "statusnotifier/BusCalls.h"
#include "statusnotifier/DBusMenuExporter.h"
#include "statusnotifier/StatusNotifierItem.h"
#include "statusnotifier/StatusNotifierLog.h"
#include "statusnotifier/StatusNotifierTypes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QUuid>

#include <optional>

using namespace Qt::StringLiterals;
using namespace tovana::statusNotifier;

Q_LOGGING_CATEGORY(lcStatusNotifier, "tovana.statusnotifier")

namespace tovana {

// The item as org.kde.StatusNotifierItem: what it shows, read from the
// StatusNotifierItem each time a panel asks, and what a panel's click does.
class NotifierItemObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ noName)
    Q_PROPERTY(QList<tovana::statusNotifier::IconPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(QList<tovana::statusNotifier::IconPixmap> OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(QList<tovana::statusNotifier::IconPixmap> AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(tovana::statusNotifier::ToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    explicit NotifierItemObject(StatusNotifierItem& item, QObject* parent) : QObject(parent), m_item(&item)
    {
        // The cached pixmaps are dropped before the signal, or a panel reading at once would get
        // the old icon.
        connect(&item, &StatusNotifierItem::iconChanged, this, [this] {
            m_pixmaps.reset();
            emit NewIcon();
        });
        connect(&item, &StatusNotifierItem::titleChanged, this, &NotifierItemObject::NewTitle);
        connect(&item, &StatusNotifierItem::toolTipChanged, this, &NotifierItemObject::NewToolTip);
        // The protocol has no notice for the menu; panels read every
        // property again on a new status.
        connect(&item, &StatusNotifierItem::menuChanged, this, [this] { emit NewStatus(status()); });
    }

    QString category() const { return u"ApplicationStatus"_s; }
    QString id() const { return m_item ? m_item->id() : QString(); }
    QString title() const { return m_item ? m_item->title() : QString(); }
    QString status() const { return u"Active"_s; }
    int windowId() const { return 0; }
    QString noName() const { return {}; }
    IconPixmaps noPixmap() const { return {}; }
    IconPixmaps iconPixmap() const
    {
        // Converted at the first read after a change and kept, as several panels may ask for the
        // same icon.
        if (!m_pixmaps)
            m_pixmaps = m_item ? pixmapsFromImage(m_item->icon()) : IconPixmaps();
        return *m_pixmaps;
    }
    statusNotifier::ToolTip toolTip() const
    {
        return {QString(), {}, m_item ? m_item->toolTip() : QString(), QString()};
    }
    bool itemIsMenu() const { return m_item && m_item->itemIsMenu(); }
    // Always there: a menu set later reaches panels as a new layout.
    QDBusObjectPath menu() const { return QDBusObjectPath(menuPath()); }

public slots:
    void Activate(int x, int y)
    {
        // After the reply: activating may open a window or end the program.
        QMetaObject::invokeMethod(this, [this, x, y] {
            // The item may have been destroyed between the panel's call and this one; the pointer
            // is null then.
            if (!m_item)
                return;
            // An item that is a menu but has none set yet is activated like any other.
            if (m_item->itemIsMenu() && m_item->menu())
                m_item->menu()->popup(QPoint(x, y));
            else
                m_item->activate(QPoint(x, y));
        }, Qt::QueuedConnection);
    }
    // For panels that draw no menu of their own.
    void ContextMenu(int x, int y)
    {
        QMetaObject::invokeMethod(this, [this, x, y] {
            if (m_item && m_item->menu())
                m_item->menu()->popup(QPoint(x, y));
        }, Qt::QueuedConnection);
    }
    // Does nothing, but has to exist: a panel calling a method that is not exported would get an
    // error.
    void SecondaryActivate(int, int) {}
    void Scroll(int, const QString&) {}

signals:
    // Emitting one of these also sends it on the bus, because the object is registered with
    // ExportAllSignals.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    QPointer<StatusNotifierItem> m_item;
    // Without a value the icon has not been converted yet, which differs from an empty list, the
    // result for an item that is gone. Mutable because the const property getter fills it.
    mutable std::optional<IconPixmaps> m_pixmaps;
};

// One published item on its connection: its two objects, its bus name and
// its registration with the watcher.
class ExportedNotifierItem : public QObject {
    Q_OBJECT

public:
    // Goes on after the constructor returns: the name is requested here, and its reply leads to
    // the registration. If a step fails, it is logged and m_named stays false, so nothing is
    // registered later either.
    ExportedNotifierItem(StatusNotifierItem& item, const QString& connectionName, const QString& busName, int slot,
                         QObject* parent)
        : QObject(parent)
        , m_connectionName(connectionName)
        , m_busName(busName)
        , m_slot(slot)
        , m_object(new NotifierItemObject(item, this))
        , m_menu(new DBusMenuExporter(item.menu(), this))
    {
        // m_menu is the context, so the captured item is used only while both the item and the
        // exporter exist.
        connect(&item, &StatusNotifierItem::menuChanged, m_menu, [this, &item] { m_menu->setMenu(item.menu()); });
        QDBusConnection bus(m_connectionName);
        const auto contents =
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
        // The objects first: a panel that sees the name reads them at once.
        if (!bus.registerObject(itemPath(), m_object, contents) || !bus.registerObject(menuPath(), m_menu, contents)) {
            logLine(lcStatusNotifier(), u"The status item \"%1\" cannot be offered on the bus: %2"_s.arg(
                                            item.id(), bus.lastError().message()));
            return;
        }
        // DBUS_NAME_FLAG_DO_NOT_QUEUE: the name is made for this item alone.
        whenAnswered(bus, busDaemonCall(u"RequestName"_s, {m_busName, 4u}), this, [this](const QDBusMessage& reply) {
            // 1 means that this connection now owns the name. As the request does not queue, a
            // name owned by another connection gives a different number in an ordinary reply, so
            // the type alone is not enough.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toUInt() != 1) {
                logLine(lcStatusNotifier(), u"The bus name %1 could not be taken: %2"_s.arg(m_busName, reply.errorMessage()));
                return;
            }
            m_named = true;
            registerWithWatcher();
        });
    }

    // Everything is taken back by hand, because the connection stays open for the next item in
    // this slot. The two objects are children and are deleted after this body, when the bus no
    // longer reaches them.
    ~ExportedNotifierItem() override
    {
        QDBusConnection bus(m_connectionName);
        bus.unregisterObject(itemPath());
        bus.unregisterObject(menuPath());
        // Giving the name up is what tells the watcher the item went.
        bus.send(busDaemonCall(u"ReleaseName"_s, {m_busName}));
    }

    int slot() const { return m_slot; }
    QString busName() const { return m_busName; }

    void registerWithWatcher()
    {
        // Called too early by watcherAppeared(), this does nothing; the reply to RequestName calls
        // it again.
        if (!m_named)
            return;
        QDBusMessage call =
            QDBusMessage::createMethodCall(watcherService(), watcherPath(), watcherInterface(), u"RegisterStatusNotifierItem"_s);
        call << m_busName;
        // The bus is not to launch a watcher for this call. Without one running the call fails
        // with one of the two errors below, which are expected and not logged as a failure.
        call.setAutoStartService(false);
        whenAnswered(QDBusConnection(m_connectionName), call, this, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage)
                debugLine(lcStatusNotifier(), u"The status item %1 is registered"_s.arg(m_busName));
            else if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown"
                     || reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
                debugLine(lcStatusNotifier(), u"No status area yet for %1; it shows when one starts"_s.arg(m_busName));
            else
                logLine(lcStatusNotifier(), u"The status area refused the item %1: %2"_s.arg(m_busName, reply.errorMessage()));
        });
    }

private:
    QString m_connectionName;
    QString m_busName;
    // Index of the item's connection in the notifier; taken for as long as this object lives.
    int m_slot;
    NotifierItemObject* m_object;
    DBusMenuExporter* m_menu;
    // True once the bus has granted m_busName. Before that, the watcher would be told of a name
    // nobody owns.
    bool m_named = false;
};

// Connection names are shared by the whole process, and connecting under a known name returns the
// existing connection. The random part keeps two notifiers, perhaps on different buses, apart.
DBusStatusNotifier::DBusStatusNotifier(const QString& busAddress, QObject* parent)
    : QObject(parent)
    , m_busAddress(busAddress)
    , m_connectionPrefix(u"tovana-status-notifier-"_s + QUuid::createUuid().toString(QUuid::Id128) + u'-')
{
    registerTypes();
}

DBusStatusNotifier::~DBusStatusNotifier()
{
    // Released while the connections are still there.
    const auto items = std::exchange(m_items, {});
    // Left to the parent, they would be deleted only after this body, with the connections already
    // closed.
    for (const QPointer<ExportedNotifierItem>& exported : items)
        delete exported.data();
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
}

StatusNotifier& StatusNotifier::system()
{
    // The notifier belongs to the application object and goes with it; the pointer is null then,
    // and a later call makes a new one.
    static QPointer<DBusStatusNotifier> notifier;
    if (!notifier)
        notifier = new DBusStatusNotifier(QString(), QCoreApplication::instance());
    return *notifier;
}

void DBusStatusNotifier::publish(StatusNotifierItem& item)
{
    if (isPublished(item))
        return;
    QList<int> taken;
    for (const QPointer<ExportedNotifierItem>& exported : std::as_const(m_items)) {
        if (exported)
            taken.append(exported->slot());
    }
    // The lowest free slot, so connections are used again: with 0 and 2 taken, the new item gets
    // 1. Each item needs a connection of its own because all are offered under the same two object
    // paths.
    int slot = 0;
    while (taken.contains(slot))
        ++slot;
    const QString connection = connectionFor(slot);
    if (!QDBusConnection(connection).isConnected()) {
        logLine(lcStatusNotifier(), u"The status item \"%1\" cannot be shown: no session bus"_s.arg(item.id()));
        return;
    }
    // The serial grows with each item, so one published again gets a new name even in its old
    // slot. Process 4242 with the serial raised to 3 gives org.kde.StatusNotifierItem-4242-3.
    const QString busName = u"org.kde.StatusNotifierItem-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_serial);
    auto* exported = new ExportedNotifierItem(item, connection, busName, slot, this);
    m_items.insert(&item, exported);
    // The item is nearly gone when this runs, so its address is used only to find the entry.
    // withdraw() deletes the exported object and this connection with it.
    connect(&item, &QObject::destroyed, exported, [this, key = &item] { delete m_items.take(key).data(); });
}

void DBusStatusNotifier::withdraw(StatusNotifierItem& item)
{
    // For an item that is not published, take() gives a null pointer, and deleting that does
    // nothing.
    delete m_items.take(&item).data();
}

bool DBusStatusNotifier::isPublished(const StatusNotifierItem& item) const
{
    return m_items.value(&item) != nullptr;
}

QString DBusStatusNotifier::busNameOf(const StatusNotifierItem& item) const
{
    const QPointer<ExportedNotifierItem> exported = m_items.value(&item);
    return exported ? exported->busName() : QString();
}

QString DBusStatusNotifier::connectionFor(int slot)
{
    // Connections are opened up to the slot asked for and stay open until the destructor.
    while (m_connections.size() <= slot) {
        const QString name = m_connectionPrefix + QString::number(m_connections.size());
        const QDBusConnection bus = m_busAddress.isEmpty()
                                        ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                        : QDBusConnection::connectToBus(m_busAddress, name);
        // Added even if connecting failed, so that the position in the list stays equal to the
        // slot; publish() checks the connection itself.
        m_connections.append(name);
        // One service watcher on the first working connection is enough, as all connections go to
        // the same bus.
        if (!m_watcher && bus.isConnected()) {
            // A watcher that starts (or starts again) after the items were
            // published has never heard of them.
            m_watcher = new QDBusServiceWatcher(watcherService(), bus, QDBusServiceWatcher::WatchForRegistration, this);
            connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &DBusStatusNotifier::watcherAppeared);
        }
    }
    return m_connections.at(slot);
}

void DBusStatusNotifier::watcherAppeared()
{
    // Items still waiting for their name are passed over by registerWithWatcher() and register
    // when it is granted.
    for (const QPointer<ExportedNotifierItem>& exported : std::as_const(m_items)) {
        if (exported)
            exported->registerWithWatcher();
    }
}

} // namespace tovana

#include "DBusStatusNotifier.moc"

#include "moc_DBusStatusNotifier.cpp"
