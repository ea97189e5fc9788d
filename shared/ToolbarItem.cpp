#include "ToolbarItem.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

ToolbarItem::ToolbarItem(const QString& identifier, QObject* parent)
    : QWidgetAction(parent), m_identifier(identifier)
{
}

void ToolbarItem::setLabel(const QString& label)
{
    m_label = label;
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void ToolbarItem::setMenuFormRepresentation(QAction* form)
{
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
    default:
        break;
    }
}

void ToolbarItem::setView(ToolbarItem& item, const QVariant& content)
{
    if (auto* view = content.value<QWidget*>())
        item.setDefaultWidget(view);
}
