/*
 * Finishes a click on a menu row that is a widget.
 */
#include "MenuRowClick.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

void chooseMenuRow(QWidget& row, const QMouseEvent& release, QAction* item)
{
    if (release.button() != Qt::LeftButton || !row.rect().contains(release.position().toPoint()))
        return;
    // Climbs from the innermost menu outwards and hides them all before the action runs.
    for (QWidget* up = row.parentWidget(); up; up = up->parentWidget())
        if (auto* menu = qobject_cast<QMenu*>(up))
            menu->hide();
    if (item)
        item->trigger();
}
