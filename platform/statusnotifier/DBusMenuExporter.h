#pragma once

#include "statusnotifier/StatusNotifierTypes.h"

#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;

namespace tovana {

// A QMenu offered on the session bus as com.canonical.dbusmenu, for the
// panel that shows a status item to show the item's menu: its entries with
// their texts, enabled, checked and hidden states, icons and submenus, and a
// click on an entry triggers its action in this program. Changes to the menu
// (actions added, removed or changed) are announced as a new layout.
//
// Ids: 0 is the menu itself; every action keeps the id it was first given
// for as long as this object lives.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // menu is not owned and may be null (an empty menu).
    explicit DBusMenuExporter(QMenu* menu, QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    void setMenu(QMenu* menu);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // The entry for one action, as the bus carries it (for tests: the text
    // mnemonic "&" becomes "_").
    static QVariantMap propertiesOf(const QAction* action);

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   tovana::statusNotifier::MenuLayoutItem& layout);
    QList<tovana::statusNotifier::MenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                                         const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<tovana::statusNotifier::MenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void ItemsPropertiesUpdated(const QList<tovana::statusNotifier::MenuItemProperties>& updatedProperties,
                                const QList<tovana::statusNotifier::MenuItemPropertyNames>& removedProperties);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int idOf(QAction* action);
    QAction* actionOf(int id) const;
    QMenu* menuOf(int id) const;
    void watch(QMenu* menu);
    void fill(tovana::statusNotifier::MenuLayoutItem& item, QMenu* menu, int depth,
              const QStringList& propertyNames);
    void layoutChanged();
    bool handleEvent(int id, const QString& eventId);

    QPointer<QMenu> m_menu;
    QHash<QAction*, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
    QList<QPointer<QMenu>> m_watched;
    int m_nextId = 1;
    uint m_revision = 1;
    bool m_announcePending = false;
};

} // namespace tovana
