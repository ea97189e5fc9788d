#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include "statusnotifier/BusCalls.h"

class QDBusMessage;

namespace tovana {

namespace statusNotifier {
struct MenuLayoutItem;
}

// Another program's menu (com.canonical.dbusmenu) as a QMenu of this
// process: its entries with their texts, enabled, checked and hidden states,
// icons and submenus, rebuilt whenever the program announces a new layout or
// changed entries. Choosing an entry tells the program ("clicked"); opening
// the menu or a submenu tells it first ("AboutToShow"), so a menu the
// program rebuilds as it opens is fetched again. Everything goes through the
// event loop: until the first layout arrives the menu is empty.
//
// The menu is made with the importer and handed to whoever shows it (a
// StatusItem takes it with setMenu()); it goes with the importer.
class DBusMenuImporter : public QObject {
    Q_OBJECT

public:
    // service is the program's unique bus name, path its menu's object.
    DBusMenuImporter(const QDBusConnection& connection, const QString& service, const QString& path,
                     QObject* parent = nullptr);
    ~DBusMenuImporter() override;

    QMenu* menu() const { return m_menu; }
    QString path() const { return m_path; }

    // Fetches the layout again (once, however often it is asked before the
    // answer).
    void refresh();

signals:
    // A new layout was put into the menu.
    void menuUpdated();

private slots:
    void onLayoutChanged(const QDBusMessage& message);

private:
    void fetch(std::function<void()> answered);
    void build(QMenu* menu, const statusNotifier::MenuLayoutItem& layout, int depth);
    void aboutToShow(int id);
    void clicked(int id);

    QDBusConnection m_connection;
    QString m_service;
    QString m_path;
    QPointer<QMenu> m_menu;
    QList<QPointer<QMenu>> m_submenus;
    statusNotifier::CoalescedFetch m_layouts{*this, [this](std::function<void()> answered) { fetch(std::move(answered)); }};
};

} // namespace tovana
