#pragma once

#include "statusnotifier/StatusNotifier.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QDBusServiceWatcher;

namespace tovana {

class ExportedNotifierItem;

// The status notifier on a bus: each published item is an
// org.kde.StatusNotifierItem object with its menu as com.canonical.dbusmenu,
// under a bus name of its own ("org.kde.StatusNotifierItem-<pid>-<n>"),
// registered with the desktop's org.kde.StatusNotifierWatcher. Withdrawing
// the item gives the name up, which is how a watcher learns that an item
// went. When the watcher comes (again) later, every item registers again.
//
// Items go out on connections the notifier opens to the bus and keeps for
// the process, one for each item shown at the same time (an object path
// holds one item on a connection). Opening a connection is the one wait
// (the bus's greeting); everything else answers from the event loop.
class DBusStatusNotifier final : public QObject, public StatusNotifier {
    Q_OBJECT

public:
    // The bus at busAddress; empty: the session bus.
    explicit DBusStatusNotifier(const QString& busAddress, QObject* parent = nullptr);
    ~DBusStatusNotifier() override;

    void publish(StatusNotifierItem& item) override;
    void withdraw(StatusNotifierItem& item) override;
    bool isPublished(const StatusNotifierItem& item) const override;

    // The bus name item is shown under; empty when it is not published.
    QString busNameOf(const StatusNotifierItem& item) const;

private:
    QString connectionFor(int slot);
    void watcherAppeared();

    QString m_busAddress;
    QString m_connectionPrefix;
    QList<QString> m_connections; // by slot, opened on first use
    QHash<const StatusNotifierItem*, QPointer<ExportedNotifierItem>> m_items;
    QDBusServiceWatcher* m_watcher = nullptr;
    int m_serial = 0;
};

} // namespace tovana
