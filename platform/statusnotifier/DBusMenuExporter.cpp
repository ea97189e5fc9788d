/*
 * Answers a panel's questions about a QMenu over D-Bus and turns its clicks into triggered
 * actions. Each answer is built afresh from the live actions by propertiesOf(), while idOf() hands
 * out the numbers by which the panel names entries in later calls. Menus are watched through an
 * event filter from the moment they are set or their entries are sent. A change seen there leads
 * through layoutChanged() to one LayoutUpdated signal, upon which the panel can fetch the layout
 * again.
 */
#include "statusnotifier/DBusMenuExporter.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tovana::statusNotifier;

namespace tovana {

namespace {

QByteArray pngOf(const QIcon& icon)
{
    const QPixmap pixmap = icon.pixmap(16, 16);
    QByteArray png;
    QBuffer buffer(&png);
    if (pixmap.isNull() || !buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG"))
        return {};
    return png;
}

QVariantMap filtered(QVariantMap properties, const QStringList& names)
{
    // An empty list of names asks for every property, as the dbusmenu protocol has it.
    if (names.isEmpty())
        return properties;
    for (auto it = properties.begin(); it != properties.end();) {
        if (names.contains(it.key()))
            ++it;
        else
            it = properties.erase(it);
    }
    return properties;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QMenu* menu, QObject* parent) : QObject(parent)
{
    registerTypes();
    setMenu(menu);
}

DBusMenuExporter::~DBusMenuExporter()
{
    for (const QPointer<QMenu>& menu : std::as_const(m_watched)) {
        if (menu)
            menu->removeEventFilter(this);
    }
}

void DBusMenuExporter::setMenu(QMenu* menu)
{
    if (menu == m_menu)
        return;
    m_menu = menu;
    watch(menu);
    layoutChanged();
}

QString DBusMenuExporter::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? u"rtl"_s : u"ltr"_s;
}

QVariantMap DBusMenuExporter::propertiesOf(const QAction* action)
{
    QVariantMap properties;
    // Only what differs from the protocol's defaults is sent: a missing "visible" or "enabled"
    // means true.
    if (!action->isVisible())
        properties.insert(u"visible"_s, false);
    if (action->isSeparator()) {
        properties.insert(u"type"_s, u"separator"_s);
        // A separator needs no label, state or icon, so the rest is skipped.
        return properties;
    }
    properties.insert(u"label"_s, convertMnemonics(action->text(), u'&', u'_'));
    if (!action->isEnabled())
        properties.insert(u"enabled"_s, false);
    if (action->isCheckable()) {
        const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
        properties.insert(u"toggle-type"_s, radio ? u"radio"_s : u"checkmark"_s);
        properties.insert(u"toggle-state"_s, action->isChecked() ? 1 : 0);
    }
    if (action->menu())
        properties.insert(u"children-display"_s, u"submenu"_s);
    const QIcon icon = action->icon();
    if (!icon.isNull()) {
        // A themed icon goes by name, so the panel can draw it from the theme; the 16 by 16 PNG is
        // for icons without one.
        if (!icon.name().isEmpty())
            properties.insert(u"icon-name"_s, icon.name());
        else if (const QByteArray png = pngOf(icon); !png.isEmpty())
            properties.insert(u"icon-data"_s, png);
    }
    return properties;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 MenuLayoutItem& layout)
{
    layout = MenuLayoutItem{};
    layout.id = parentId;
    QMenu* menu = menuOf(parentId);
    if (parentId != 0) {
        QAction* action = actionOf(parentId);
        if (!action) {
            // The error is the whole answer: once it is sent, QtDBus ignores the value returned
            // below.
            sendErrorReply(u"org.freedesktop.DBus.Error.InvalidArgs"_s, u"No menu entry %1"_s.arg(parentId));
            return m_revision;
        }
        layout.properties = filtered(propertiesOf(action), propertyNames);
    } else {
        layout.properties.insert(u"children-display"_s, u"submenu"_s);
    }
    // Depth 0 sends the entry without children, 1 its direct children, and a negative depth
    // everything down to maxMenuDepth. That limit also ends the recursion for a menu that contains
    // itself.
    if (menu && recursionDepth != 0)
        fill(layout, menu, recursionDepth < 0 ? maxMenuDepth : std::min(recursionDepth, maxMenuDepth), propertyNames);
    return m_revision;
}

void DBusMenuExporter::fill(MenuLayoutItem& item, QMenu* menu, int depth, const QStringList& propertyNames)
{
    watch(menu);
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        MenuLayoutItem child;
        child.id = idOf(action);
        child.properties = filtered(propertiesOf(action), propertyNames);
        // With depth 2 the children of this entry are still filled in, with depth 1 they are not;
        // the entry's "children-display" property tells the panel that a submenu is there.
        if (QMenu* submenu = action->menu(); submenu && depth > 1)
            fill(child, submenu, depth - 1, propertyNames);
        item.children.append(std::move(child));
    }
}

QList<MenuItemProperties> DBusMenuExporter::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames)
{
    QList<MenuItemProperties> answer;
    for (const int id : ids) {
        if (id == 0) {
            answer.append({0, filtered({{u"children-display"_s, u"submenu"_s}}, propertyNames)});
        } else if (QAction* action = actionOf(id)) {
            // An id whose action is gone is left out of the answer, without an error for the
            // others.
            answer.append({id, filtered(propertiesOf(action), propertyNames)});
        }
    }
    return answer;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name)
{
    QAction* action = actionOf(id);
    const QVariant value = action ? propertiesOf(action).value(name) : QVariant();
    if (!value.isValid())
        sendErrorReply(u"org.freedesktop.DBus.Error.InvalidArgs"_s, u"No property %1 of entry %2"_s.arg(name).arg(id));
    // An invalid QVariant cannot be sent over the bus, so an empty text stands in beside the
    // error.
    return QDBusVariant(value.isValid() ? value : QVariant(QString()));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    handleEvent(id, eventId);
}

QList<int> DBusMenuExporter::EventGroup(const QList<MenuEvent>& events)
{
    QList<int> unknown;
    for (const MenuEvent& event : events) {
        if (!handleEvent(event.id, event.eventId))
            unknown.append(event.id);
    }
    return unknown;
}

// Returns false only for an id that names no action. Events other than a click, and clicks on
// disabled entries or submenus, count as handled though nothing is done; an entry may have been
// disabled since the panel drew it.
bool DBusMenuExporter::handleEvent(int id, const QString& eventId)
{
    QAction* action = id == 0 ? nullptr : actionOf(id);
    if (id != 0 && !action)
        return false;
    if (eventId == u"clicked" && action && action->isEnabled() && !action->menu()) {
        // After the reply: the action may open a window or end the program.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    }
    return true;
}

bool DBusMenuExporter::AboutToShow(int id)
{
    if (QMenu* menu = menuOf(id))
        emit menu->aboutToShow();
    // What aboutToShow() changed is announced as a new layout.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    idErrors.clear();
    for (const int id : ids) {
        if (QMenu* menu = menuOf(id))
            emit menu->aboutToShow();
        else if (id != 0 && !actionOf(id))
            idErrors.append(id);
    }
    return {};
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        // The change is only noted here; the event goes on to the menu as usual.
        layoutChanged();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int DBusMenuExporter::idOf(QAction* action)
{
    if (const auto found = m_ids.constFind(action); found != m_ids.constEnd())
        return *found;
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // The action is half destroyed by now, so its address serves only as a key. Without the
    // removal, a new action at the same address would inherit the old id. Ids are not given out
    // again, as m_nextId only grows.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        m_ids.remove(action);
        m_actions.remove(id);
    });
    return id;
}

QAction* DBusMenuExporter::actionOf(int id) const
{
    return m_actions.value(id).data();
}

QMenu* DBusMenuExporter::menuOf(int id) const
{
    if (id == 0)
        return m_menu;
    QAction* action = actionOf(id);
    return action ? action->menu() : nullptr;
}

void DBusMenuExporter::watch(QMenu* menu)
{
    // The entry of a deleted menu has become null, so a new menu at the same address is not
    // mistaken for it and gets its own filter.
    if (!menu || m_watched.contains(menu))
        return;
    m_watched.append(menu);
    menu->installEventFilter(this);
}

void DBusMenuExporter::layoutChanged()
{
    // A menu rebuilt as it opens changes many entries at once: one notice.
    if (m_announcePending)
        return;
    m_announcePending = true;
    QTimer::singleShot(0, this, [this] {
        m_announcePending = false;
        // Raised before the signal, so that a GetLayout made in answer to it returns the announced
        // number. Parent 0 declares the whole tree changed.
        ++m_revision;
        emit LayoutUpdated(m_revision, 0);
    });
}

} // namespace tovana

#include "moc_DBusMenuExporter.cpp"
