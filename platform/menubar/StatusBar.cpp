#include "StatusBar.h"

#include "MenuExtraView.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <utility>

namespace tovana {

namespace {

// The extra an item belongs to: its owner or the nearest parent of it that
// is one.
const MenuExtra* owningExtra(const QObject* owner)
{
    for (const QObject* object = owner; object; object = object->parent()) {
        if (const auto* extra = qobject_cast<const MenuExtra*>(object))
            return extra;
    }
    return nullptr;
}

} // namespace

StatusItem::StatusItem(const QString& bundlePath, const QString& bundleIdentifier)
    : MenuExtra(bundlePath, bundleIdentifier, nullptr)
{
    setTitleBesideImage(true);
}

void StatusItem::setHighlightMode(bool highlight)
{
    m_highlightMode = highlight;
    emit changed();
}

StatusBar::StatusBar(QObject* parent) : QObject(parent)
{
}

StatusBar::~StatusBar()
{
    for (const QPointer<StatusItem>& item : std::as_const(m_removed))
        delete item.data();
    for (const QPointer<StatusItem>& item : std::as_const(m_items))
        delete item.data();
}

StatusBar& StatusBar::system()
{
    // A child of the application object, so the items go while Qt is still
    // there to delete their views and menus, and a new application (as in
    // tests) starts with an empty bar.
    static QPointer<StatusBar> bar;
    Q_ASSERT(QCoreApplication::instance());
    if (!bar)
        bar = new StatusBar(QCoreApplication::instance());
    return *bar;
}

StatusItem* StatusBar::statusItemWithLength(double length, QObject* owner)
{
    const MenuExtra* extra = owningExtra(owner);
    auto* item = extra ? new StatusItem(extra->bundlePath(), extra->bundleIdentifier()) : new StatusItem({}, {});
    item->setLength(length);
    if (owner)
        connect(owner, &QObject::destroyed, item, [this, item] { removeStatusItem(item); });
    m_items.prepend(item);
    emit itemsChanged();
    return item;
}

void StatusBar::removeStatusItem(StatusItem* item)
{
    if (!item || !m_items.removeOne(item))
        return;
    item->closeMenu();
    if (MenuExtraView* view = item->view())
        view->hide();
    m_removed.append(item);
    // Queued, so the menu action or event handler that removed the item
    // returns before the item and its menu go.
    QMetaObject::invokeMethod(this, &StatusBar::deleteRemoved, Qt::QueuedConnection);
    emit itemsChanged();
}

QList<StatusItem*> StatusBar::items() const
{
    QList<StatusItem*> live;
    for (const QPointer<StatusItem>& item : m_items) {
        if (item)
            live.append(item);
    }
    return live;
}

void StatusBar::deleteRemoved()
{
    // Inside an event loop that runs within another (a modal panel opened
    // from the item's menu), the code that opened it is still on the stack.
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(100, this, &StatusBar::deleteRemoved);
        return;
    }
    const QList<QPointer<StatusItem>> removed = std::exchange(m_removed, {});
    for (const QPointer<StatusItem>& item : removed)
        delete item.data();
}

} // namespace tovana

#include "moc_StatusBar.cpp"
