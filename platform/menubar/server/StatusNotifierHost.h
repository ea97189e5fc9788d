#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "menubar/StatusBar.h"
#include "notify/BusNameOwner.h"
#include "statusnotifier/BusCalls.h"

class QDBusMessage;

namespace tovana {

class DBusMenuImporter;

// One status item of another program, shown as a StatusItem of the bar: its
// icon (scaled to the bar), title (what a screen reader reads), tool tip,
// and menu. A left click activates it, or opens its menu when the item is
// only a menu; a right click opens the menu (asks the program to show its
// own when it has none); a middle click is its secondary activation. The
// item shows once its properties have been read, is read again on each of
// its notices, takes no room while its status is "Passive", and leaves the
// bar when this object goes.
class HostedNotifierItem : public QObject {
    Q_OBJECT

public:
    // item is as the watcher lists it: "<bus name><object path>".
    HostedNotifierItem(const QDBusConnection& connection, const QString& item, StatusBar& statusBar,
                       QObject* parent = nullptr);
    ~HostedNotifierItem() override;

    // Null until the item's properties have been read.
    StatusItem* statusItem() const { return m_statusItem; }
    // "notifier item <Id>", the item's block heading in --print-menus.
    QString heading() const;

    // A press of button (0 left, 1 right, 2 middle) on the item's view at
    // that point of the screen (see above). True when the view is to open
    // the menu itself.
    bool press(int button, const QPoint& screenPosition);

private slots:
    void onChanged(const QDBusMessage& message);

private:
    void refresh();
    void fetch(std::function<void()> answered);
    void apply(const QVariantMap& properties);
    void call(const QString& method, const QPoint& screenPosition, bool menuOnFailure);

    QDBusConnection m_connection;
    QString m_service;
    QString m_path;
    QString m_owner; // the unique name behind m_service
    std::unique_ptr<BusNameOwner> m_name; // for a well-known m_service
    StatusBar& m_statusBar;
    QPointer<StatusItem> m_statusItem;
    DBusMenuImporter* m_menu = nullptr;
    QString m_id;
    bool m_itemIsMenu = false;
    bool m_listening = false;
    bool m_failedOnce = false;
    // A program that changes its icon and tool tip together is read once.
    statusNotifier::CoalescedFetch m_reads{*this, [this](std::function<void()> answered) { fetch(std::move(answered)); }};
};

// The bar as a host of the desktop's status notifier items: it follows
// whichever program owns org.kde.StatusNotifierWatcher (the server's own
// watcher, or a desktop's), registers with it and shows every item it lists
// beside the bar's own status items, from the moment it is registered to the
// moment it goes. All over the bus, from the event loop; main thread only.
class StatusNotifierHost : public QObject {
    Q_OBJECT

public:
    // connection is the host's own: the watcher may be in this process, and
    // each side needs its own connection to hear the other.
    StatusNotifierHost(const QDBusConnection& connection, StatusBar& statusBar, QObject* parent = nullptr);
    ~StatusNotifierHost() override;

    void start();

    // The headings of the status items it shows, for --print-menus.
    QHash<const StatusItem*, QString> headings() const;

private slots:
    void onItemRegistered(const QDBusMessage& message);
    void onItemUnregistered(const QDBusMessage& message);

private:
    void watcherOwnerChanged(const QString& owner);
    void fetchItems();
    void show(const QString& item);
    void drop(const QString& item);

    QDBusConnection m_connection;
    StatusBar& m_statusBar;
    // Whoever owns the watcher's name, and the owner the items shown are of.
    std::unique_ptr<BusNameOwner> m_watcherName;
    QString m_watcherOwner;
    QHash<QString, HostedNotifierItem*> m_items; // children
};

} // namespace tovana
