#pragma once

#include "ToolbarItem.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QMenu;

// A window's toolbar items by identifier, from which its toolbar is built.
// The items are children of the dictionary, so they live as long as it does
// unless replaced; a replaced item is deleted and so leaves every toolbar it
// was on. Do not replace an item from inside its own triggered handler.
class ToolbarItemDictionary : public QObject {
    Q_OBJECT

public:
    explicit ToolbarItemDictionary(QObject* parent = nullptr);

    // nullptr when there is none.
    ToolbarItem* item(const QString& identifier) const { return m_items.value(identifier); }
    QStringList identifiers() const { return m_items.keys(); }
    qsizetype size() const { return m_items.size(); }

    // Stores item under its identifier and makes it a child of this
    // dictionary, deleting an earlier item stored under the same identifier.
    void insert(ToolbarItem* item);

private:
    QHash<QString, ToolbarItem*> m_items;
};

// What addToolbarItem makes an item from. Only identifier is required.
struct ToolbarItemDescription {
    QString identifier;
    QString label;
    QString paletteLabel;
    QString toolTip;
    QObject* target = nullptr;
    // Applied to the new item with content, e.g. ToolbarItem::setImage or
    // ToolbarItem::setView.
    std::function<void(ToolbarItem&, const QVariant&)> setContent;
    QVariant content;
    // Called when the item is triggered, in the context of target when there
    // is one (so it stops when target goes away).
    std::function<void(ToolbarItem*)> action;
    // Not owned; when given, the item gets a menu form titled like the menu
    // with the menu as its submenu.
    QMenu* menu = nullptr;
};

// Makes the item that description describes and stores it in items, replacing an
// earlier one of the same identifier. Returns the new item, owned by items.
ToolbarItem* addToolbarItem(ToolbarItemDictionary& items, const ToolbarItemDescription& description);
