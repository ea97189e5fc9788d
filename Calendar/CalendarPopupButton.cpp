/*
 * Keeps the menu's actions, an exclusive group and the button's text in step. The group decides
 * what counts as an item and which one is selected. Picks by the user and selections from code
 * both go through showSelected(), which sets the check mark and the text together.
 */
#include "CalendarPopupButton.h"

#include <QActionGroup>
#include <QMenu>

CalendarPopupButton::CalendarPopupButton(QWidget* parent)
    : QToolButton(parent), m_menu(new QMenu(this)), m_group(new QActionGroup(this))
{
    m_group->setExclusive(true);
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* item) {
        // itemMenu() hands out the menu, so it can hold actions that are not items; those are
        // ignored.
        if (!m_group->actions().contains(item))
            return;
        showSelected(item);
        emit itemPicked(item->data().toInt());
    });
}

QAction* CalendarPopupButton::addItem(const QString& title, int tag)
{
    auto* item = new QAction(title, m_menu);
    item->setData(tag);
    adoptItem(item);
    return item;
}

void CalendarPopupButton::adoptItem(QAction* item)
{
    item->setCheckable(true);
    m_group->addAction(item);
    m_menu->addAction(item);
    // The first item added becomes the selection, so a filled button has a title to show.
    if (!m_group->checkedAction())
        showSelected(item);
}

void CalendarPopupButton::removeAllItems()
{
    const QList<QAction*> items = m_group->actions();
    for (QAction* item : items) {
        m_group->removeAction(item);
        m_menu->removeAction(item);
        // Adopted actions that have another parent are only taken out, not deleted.
        if (item->parent() == m_menu)
            delete item;
    }
    setText({});
}

int CalendarPopupButton::count() const
{
    return int(m_group->actions().size());
}

void CalendarPopupButton::selectItemAtIndex(int index)
{
    const QList<QAction*> items = m_group->actions();
    if (index >= 0 && index < items.size())
        showSelected(items.at(index));
}

bool CalendarPopupButton::selectItemWithTag(int tag)
{
    for (QAction* item : m_group->actions()) {
        if (item->data().toInt() == tag) {
            showSelected(item);
            return true;
        }
    }
    return false;
}

int CalendarPopupButton::indexOfSelectedItem() const
{
    // With nothing checked this looks for a null pointer and gives -1.
    return int(m_group->actions().indexOf(m_group->checkedAction()));
}

int CalendarPopupButton::selectedTag() const
{
    const QAction* item = m_group->checkedAction();
    return item ? item->data().toInt() : -1;
}

void CalendarPopupButton::showSelected(QAction* item)
{
    // The exclusive group unchecks the previous item. setChecked() does not emit triggered, so no
    // itemPicked follows.
    item->setChecked(true);
    setText(item->text());
}
