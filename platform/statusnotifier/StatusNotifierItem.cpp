/*
 * Keeps what a status item shows and emits a signal after each stored change, so a slot that reads
 * the item back finds the new value.
 */
#include "statusnotifier/StatusNotifierItem.h"

#include <QMenu>

namespace tovana {

StatusNotifierItem::StatusNotifierItem(const QString& id, QObject* parent) : QObject(parent), m_id(id)
{
}

void StatusNotifierItem::setIcon(const QImage& icon)
{
    // Stored and announced without a comparison, unlike the setters below: the same image set
    // again still emits iconChanged().
    m_icon = icon;
    emit iconChanged();
}

void StatusNotifierItem::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void StatusNotifierItem::setToolTip(const QString& toolTip)
{
    if (toolTip == m_toolTip)
        return;
    m_toolTip = toolTip;
    emit toolTipChanged();
}

QMenu* StatusNotifierItem::menu() const
{
    // Null when no menu was set or the menu has been destroyed, as the QPointer clears itself.
    return qobject_cast<QMenu*>(m_menu.data());
}

void StatusNotifierItem::setMenu(QMenu* menu)
{
    if (menu == this->menu())
        return;
    m_menu = menu;
    emit menuChanged();
}

void StatusNotifierItem::setItemIsMenu(bool itemIsMenu)
{
    if (itemIsMenu == m_itemIsMenu)
        return;
    m_itemIsMenu = itemIsMenu;
    emit menuChanged();
}

} // namespace tovana

#include "moc_StatusNotifierItem.cpp"
