/*
 * An action that toolbars show as a button, as a widget it owns, or as a view owned elsewhere. The
 * shared view is lent out by createWidget when the item is placed and taken back by deleteWidget
 * when it leaves; the destructor forces that return while these overrides still apply.
 */
#include "ToolbarItem.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

ToolbarItem::ToolbarItem(const QString& identifier, QObject* parent)
    : QWidgetAction(parent), m_identifier(identifier)
{
}

ToolbarItem::~ToolbarItem()
{
    // Leaves every toolbar while it still is a ToolbarItem, so the shared
    // view is handed back instead of being deleted with the place it had.
    const QList<QObject*> places = associatedObjects();
    for (QObject* place : places) {
        if (auto* widget = qobject_cast<QWidget*>(place))
            widget->removeAction(this);
    }
}

void ToolbarItem::setSharedView(QWidget* view)
{
    m_sharedView = view;
}

QWidget* ToolbarItem::view() const
{
    return m_sharedView ? m_sharedView.data() : defaultWidget();
}

QWidget* ToolbarItem::createWidget(QWidget* parent)
{
    // The view can stand in one place at a time. Returning nullptr leaves QWidgetAction to use its
    // default widget, if it has a free one.
    if (!m_sharedView || createdWidgets().contains(m_sharedView.data()))
        return nullptr;
    m_sharedView->setParent(parent);
    return m_sharedView;
}

void ToolbarItem::deleteWidget(QWidget* widget)
{
    // The base class would delete the widget, but a shared view belongs to its owner.
    if (widget && widget == m_sharedView) {
        widget->hide();
        widget->setParent(nullptr);
        return;
    }
    QWidgetAction::deleteWidget(widget);
}

void ToolbarItem::setLabel(const QString& label)
{
    m_label = label;
    // "Alarms & Chimes" becomes "Alarms && Chimes" in the action's text, while m_label keeps the
    // original.
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void ToolbarItem::setMenuFormRepresentation(QAction* form)
{
    // Without this return, setting the current form again would delete it below and then use it.
    if (form == m_menuForm)
        return;
    delete m_menuForm.data();
    if (form)
        form->setParent(this);
    m_menuForm = form;
}

void ToolbarItem::setImage(ToolbarItem& item, const QVariant& content)
{
    switch (content.typeId()) {
    case QMetaType::QIcon:
        item.setIcon(content.value<QIcon>());
        break;
    case QMetaType::QPixmap:
        item.setIcon(QIcon(content.value<QPixmap>()));
        break;
    case QMetaType::QImage:
        item.setIcon(QIcon(QPixmap::fromImage(content.value<QImage>())));
        break;
    // Content of another type leaves the icon as it was.
    default:
        break;
    }
}

void ToolbarItem::setView(ToolbarItem& item, const QVariant& content)
{
    if (auto* view = content.value<QWidget*>())
        item.setDefaultWidget(view);
}
