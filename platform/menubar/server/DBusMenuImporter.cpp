/*
 * Mirrors a remote menu through asynchronous bus calls. Change signals and AboutToShow replies
 * both lead to refresh(), and m_layouts turns those requests into calls of fetch(). The reply to a
 * fetch replaces the whole local menu through build(), which wires the entry ids into its
 * handlers. Those ids are the way back to the program: opening a menu or choosing an entry sends
 * its id.
 */
#include "DBusMenuImporter.h"

#include "ServerLog.h"
#include "statusnotifier/StatusNotifierTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

using namespace Qt::StringLiterals;
using namespace tovana::statusNotifier;

namespace tovana {

namespace {

// An entry's picture comes as PNG bytes; a menu entry's is small.
constexpr qsizetype largestIconData = 256 * 1024;

// Embedded picture data wins over a theme name. Data above 262144 bytes, or that does not decode
// as PNG, falls through to the name; without a name the icon is null.
QIcon iconOf(const QVariantMap& properties)
{
    const QByteArray png = properties.value(u"icon-data"_s).toByteArray();
    if (!png.isEmpty() && png.size() <= largestIconData) {
        QPixmap pixmap;
        if (pixmap.loadFromData(png, "PNG"))
            return QIcon(pixmap);
    }
    const QString name = properties.value(u"icon-name"_s).toString();
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace

DBusMenuImporter::DBusMenuImporter(const QDBusConnection& connection, const QString& service, const QString& path,
                                   QObject* parent)
    : QObject(parent), m_connection(connection), m_service(service), m_path(path), m_menu(new QMenu)
{
    registerTypes();
    connect(m_menu, &QMenu::aboutToShow, this, [this] { aboutToShow(0); });
    // The two signals carry different arguments; a slot that takes just the QDBusMessage fits
    // both, and their contents are not needed because the whole layout is fetched again.
    for (const QString& member : {u"LayoutUpdated"_s, u"ItemsPropertiesUpdated"_s})
        m_connection.connect(m_service, m_path, menuInterface(), member, this, SLOT(onLayoutChanged(QDBusMessage)));
    refresh();
}

DBusMenuImporter::~DBusMenuImporter()
{
    for (const QString& member : {u"LayoutUpdated"_s, u"ItemsPropertiesUpdated"_s})
        m_connection.disconnect(m_service, m_path, menuInterface(), member, this, SLOT(onLayoutChanged(QDBusMessage)));
    // The QPointer is null if the menu was deleted elsewhere, which makes this a no-op. Submenus
    // are children of their parent menu and go with it.
    delete m_menu.data();
}

void DBusMenuImporter::refresh()
{
    // Programs announce a burst of changes at once: one fetch for all.
    m_layouts.request();
}

void DBusMenuImporter::onLayoutChanged(const QDBusMessage&)
{
    refresh();
}

// Calls answered() after success and failure alike, since that is how m_layouts learns that this
// fetch is over.
void DBusMenuImporter::fetch(std::function<void()> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface(), u"GetLayout"_s);
    // Parent 0 is the root, depth -1 asks for the whole tree, and the empty list asks for all
    // properties.
    call << 0 << -1 << QStringList();
    whenAnswered(m_connection, call, this, [this, answered](const QDBusMessage& reply) {
        std::optional<MenuLayoutItem> layout;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2
            && reply.arguments().at(1).metaType() == QMetaType::fromType<QDBusArgument>())
            layout = readMenuLayout(reply.arguments().at(1).value<QDBusArgument>());
        if (!layout) {
            logLine(lcMenuBarServer(), u"The menu %1 of %2 could not be read: %3"_s.arg(
                                           m_path, m_service,
                                           reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage()
                                                                                      : u"not a menu layout"_s));
        } else if (m_menu) {
            // QMenu::clear() does not delete submenus, so they would pile up with each new layout.
            // Deleting an outer submenu also deletes those nested in it; their QPointers turn null
            // and the later deletes do nothing.
            for (const QPointer<QMenu>& submenu : std::as_const(m_submenus))
                delete submenu.data();
            m_submenus.clear();
            m_menu->clear();
            build(m_menu, *layout, 0);
            emit menuUpdated();
        }
        answered();
    });
}

// Recurses once per submenu level, with depth 0 for the top menu. At the depth limit an entry with
// children becomes a plain, clickable action, so a remote layout cannot drive the recursion
// further.
void DBusMenuImporter::build(QMenu* menu, const MenuLayoutItem& layout, int depth)
{
    QActionGroup* radios = nullptr;
    for (const MenuLayoutItem& entry : layout.children) {
        const QVariantMap& properties = entry.properties;
        QAction* action = nullptr;
        if (properties.value(u"type"_s).toString() == u"separator") {
            action = menu->addSeparator();
        } else {
            const QString label = convertMnemonics(properties.value(u"label"_s).toString(), u'_', u'&');
            // A submenu announced without children still gets a QMenu, because its opening is what
            // sends AboutToShow.
            const bool hasSubmenu =
                properties.value(u"children-display"_s).toString() == u"submenu" || !entry.children.isEmpty();
            if (hasSubmenu && depth + 1 < maxMenuDepth) {
                auto* submenu = new QMenu(label, menu);
                m_submenus.append(submenu);
                // The id is copied because the layout holding entry is gone once the reply has
                // been handled, while the connection lives on.
                const int id = entry.id;
                connect(submenu, &QMenu::aboutToShow, this, [this, id] { aboutToShow(id); });
                build(submenu, entry, depth + 1);
                action = menu->addMenu(submenu);
            } else {
                action = menu->addAction(label);
                const int id = entry.id;
                connect(action, &QAction::triggered, this, [this, id] { clicked(id); });
            }
            action->setIcon(iconOf(properties));
            action->setEnabled(properties.value(u"enabled"_s, true).toBool());
            const QString toggle = properties.value(u"toggle-type"_s).toString();
            if (toggle == u"checkmark" || toggle == u"radio") {
                action->setCheckable(true);
                // Only state 1 is checked; a missing or indeterminate state shows as unchecked.
                // setChecked() does not emit triggered(), so building the menu sends no clicks.
                action->setChecked(properties.value(u"toggle-state"_s).toInt() == 1);
                if (toggle == u"radio") {
                    if (!radios)
                        radios = new QActionGroup(menu);
                    radios->addAction(action);
                }
            }
        }
        // Applies to separators too; a missing property means visible.
        action->setVisible(properties.value(u"visible"_s, true).toBool());
    }
}

// The menu opens without waiting for the answer. A true reply means the contents are out of date,
// and the whole layout is fetched, not just the part under id.
void DBusMenuImporter::aboutToShow(int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface(), u"AboutToShow"_s);
    call << id;
    whenAnswered(m_connection, call, this, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool())
            refresh();
    });
}

void DBusMenuImporter::clicked(int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface(), u"Event"_s);
    // No time of our own to give: 0 says so.
    call << id << u"clicked"_s << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    m_connection.send(call);
}

} // namespace tovana

#include "moc_DBusMenuImporter.cpp"
