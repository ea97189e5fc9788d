#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the desktop's status notifier protocol and the menus it carries
// (com.canonical.dbusmenu) put on the session bus, as C++ values, with the
// names both sides agree on. Shared by the items a program exports
// (StatusNotifier) and by the bar that shows them.
namespace tovana::statusNotifier {

inline QString watcherService() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
inline QString watcherPath() { return QStringLiteral("/StatusNotifierWatcher"); }
inline QString watcherInterface() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
inline QString itemInterface() { return QStringLiteral("org.kde.StatusNotifierItem"); }
// Where an item registered by its bus name is.
inline QString itemPath() { return QStringLiteral("/StatusNotifierItem"); }
inline QString menuInterface() { return QStringLiteral("com.canonical.dbusmenu"); }
inline QString menuPath() { return QStringLiteral("/MenuBar"); }
// The Menu property of an item without a menu.
inline QString noMenuPath() { return QStringLiteral("/NO_DBUSMENU"); }

// One size of an icon: ARGB32 pixels, row by row, each in network byte order.
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using IconPixmaps = QList<IconPixmap>;

// An item's ToolTip property: (icon name, icon, title, description).
struct ToolTip {
    QString iconName;
    IconPixmaps icon;
    QString title;
    QString description;
};

// One entry of a menu's layout (GetLayout): its id (0 is the menu itself),
// its properties ("label", "enabled", "type", "toggle-type", ...) and the
// entries of its submenu.
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

// One entry's properties (GetGroupProperties, ItemsPropertiesUpdated).
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// Names of properties an entry lost (ItemsPropertiesUpdated).
struct MenuItemPropertyNames {
    int id = 0;
    QStringList names;
};
using MenuItemPropertyNamesList = QList<MenuItemPropertyNames>;

// One event of EventGroup: (id, event, data, timestamp).
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

// Registers the types above with Qt's D-Bus marshalling; call once before
// they go on the bus (each side's code does).
void registerTypes();

// The sizes of image an item offers: the image itself and smaller copies
// for small panels, largest first, none wider or higher than 256 pixels.
IconPixmaps pixmapsFromImage(const QImage& image);
// The one of pixmaps best for an icon of `size` device pixels square (the
// smallest at least that size, else the largest), scaled to fit it; a null
// image when none is well formed (sizes 1 to 1024, exactly four bytes a
// pixel).
QImage imageFromPixmaps(const IconPixmaps& pixmaps, int size);

// A layout read from the bus, at most maxDepth submenus deep and maxItems
// entries in all (the rest is dropped); nothing when the argument is not a
// layout.
inline constexpr int maxMenuDepth = 16;
inline constexpr int maxMenuItems = 2000;
std::optional<MenuLayoutItem> readMenuLayout(const QDBusArgument& argument);

// A menu entry's text with its mnemonic marked the other side's way: Qt
// marks it with "&" ("&&" for an ampersand), the bus with "_" ("__" for an
// underscore). convertMnemonics(text, u'&', u'_') gives the bus's label of
// Qt's text, convertMnemonics(label, u'_', u'&') the other way.
QString convertMnemonics(const QString& text, QChar from, QChar to);

// Pixmaps and tool tips read from a property's value; nothing when the
// value does not have their signature.
std::optional<IconPixmaps> readIconPixmaps(const QVariant& value);
std::optional<ToolTip> readToolTip(const QVariant& value);

} // namespace tovana::statusNotifier

Q_DECLARE_METATYPE(tovana::statusNotifier::IconPixmap)
Q_DECLARE_METATYPE(tovana::statusNotifier::ToolTip)
Q_DECLARE_METATYPE(tovana::statusNotifier::MenuLayoutItem)
Q_DECLARE_METATYPE(tovana::statusNotifier::MenuItemProperties)
Q_DECLARE_METATYPE(tovana::statusNotifier::MenuItemPropertyNames)
Q_DECLARE_METATYPE(tovana::statusNotifier::MenuEvent)

QDBusArgument& operator<<(QDBusArgument& argument, const tovana::statusNotifier::IconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, tovana::statusNotifier::IconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const tovana::statusNotifier::ToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, tovana::statusNotifier::ToolTip& toolTip);
QDBusArgument& operator<<(QDBusArgument& argument, const tovana::statusNotifier::MenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, tovana::statusNotifier::MenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const tovana::statusNotifier::MenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, tovana::statusNotifier::MenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const tovana::statusNotifier::MenuItemPropertyNames& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, tovana::statusNotifier::MenuItemPropertyNames& item);
QDBusArgument& operator<<(QDBusArgument& argument, const tovana::statusNotifier::MenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, tovana::statusNotifier::MenuEvent& event);
