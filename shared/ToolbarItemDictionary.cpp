/*
 * Builds toolbar items from descriptions and keeps them in a hash by identifier. addToolbarItem
 * fills in a new item and hands it to insert, which takes ownership, stores it and deletes the
 * item it displaces. A handler on each stored item's destroyed signal drops the entry when the
 * item is deleted elsewhere.
 */
#include "ToolbarItemDictionary.h"

#include <QAction>
#include <QMenu>

ToolbarItemDictionary::ToolbarItemDictionary(QObject* parent) : QObject(parent) {}

void ToolbarItemDictionary::insert(ToolbarItem* item)
{
    if (!item)
        return;
    const QString identifier = item->identifier();
    ToolbarItem* earlier = m_items.value(identifier);
    if (earlier == item)
        return;
    item->setParent(this);
    m_items.insert(identifier, item);
    // Someone else may delete an item; the dictionary must not keep a
    // dangling pointer to it.
    connect(item, &QObject::destroyed, this, [this, identifier](QObject* gone) {
        // During a replacement the hash already holds the new item when the old one is destroyed,
        // so this comparison fails and the new entry stays.
        if (m_items.value(identifier) == gone)
            m_items.remove(identifier);
    });
    delete earlier;
}

ToolbarItem* addToolbarItem(ToolbarItemDictionary& items, const ToolbarItemDescription& description)
{
    auto* item = new ToolbarItem(description.identifier, &items);
    item->setLabel(description.label);
    item->setPaletteLabel(description.paletteLabel);
    item->setToolTip(description.toolTip);
    item->setTarget(description.target);
    if (description.setContent)
        description.setContent(*item, description.content);
    if (description.action) {
        QObject::connect(item, &QAction::triggered, description.target ? description.target : item,
                         [item, action = description.action] { action(item); });
    }
    if (description.menu) {
        auto* form = new QAction(description.menu->title(), item);
        form->setMenu(description.menu);
        item->setMenuFormRepresentation(form);
    }
    items.insert(item);
    return item;
}
