/*
 * Stores an integer on a QAction as a dynamic property and finds a menu's item by it.
 */
#include "MenuItemTag.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace tovana {

namespace {

constexpr char tagProperty[] = "tovanaMenuTag";

} // namespace

void setMenuTag(QAction* item, int tag)
{
    if (item)
        item->setProperty(tagProperty, tag);
}

int menuTag(const QAction* item)
{
    return item ? item->property(tagProperty).toInt() : 0;
}

QAction* itemWithTag(const QMenu* menu, int tag)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        // An untagged item reads as 0, so a search for 0 can answer one.
        if (menuTag(item) == tag)
            return item;
    }
    return nullptr;
}

} // namespace tovana
