#include "DBusMenuImporter.h"

#include "ServerLog.h"
#include "statusnotifier/StatusNotifierTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tovana::statusNotifier;

namespace tovana {

namespace {

// An entry's picture comes as PNG bytes; a menu entry's is small.
constexpr qsizetype largestIconData = 256 * 1024;

// The bus marks a mnemonic with "_" ("__" for an underscore), Qt with "&"
// ("&&" for an ampersand).
QString qtLabel(const QString& label)
{
    QString text;
    text.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == u'_') {
            if (i + 1 < label.size() && label.at(i + 1) == u'_') {
                text += u'_';
                ++i;
            } else {
                text += u'&';
            }
        } else if (c == u'&') {
            text += u"&&"_s;
        } else {
            text += c;
        }
    }
    return text;
}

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
    for (const QString& member : {u"LayoutUpdated"_s, u"ItemsPropertiesUpdated"_s})
        m_connection.connect(m_service, m_path, menuInterface(), member, this, SLOT(onLayoutChanged(QDBusMessage)));
    refresh();
}

DBusMenuImporter::~DBusMenuImporter()
{
    for (const QString& member : {u"LayoutUpdated"_s, u"ItemsPropertiesUpdated"_s})
        m_connection.disconnect(m_service, m_path, menuInterface(), member, this, SLOT(onLayoutChanged(QDBusMessage)));
    delete m_menu.data();
}

void DBusMenuImporter::refresh()
{
    if (m_queued)
        return;
    m_queued = true;
    // Programs announce a burst of changes at once: one fetch for all.
    QTimer::singleShot(0, this, [this] {
        m_queued = false;
        fetch();
    });
}

void DBusMenuImporter::onLayoutChanged(const QDBusMessage&)
{
    refresh();
}

void DBusMenuImporter::fetch()
{
    if (m_fetching) {
        m_fetchAgain = true;
        return;
    }
    m_fetching = true;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface(), u"GetLayout"_s);
    call << 0 << -1 << QStringList();
    auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        m_fetching = false;
        const QDBusMessage reply = pending->reply();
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
            for (const QPointer<QMenu>& submenu : std::as_const(m_submenus))
                delete submenu.data();
            m_submenus.clear();
            m_menu->clear();
            build(m_menu, *layout, 0);
            emit menuUpdated();
        }
        if (std::exchange(m_fetchAgain, false))
            fetch();
    });
}

void DBusMenuImporter::build(QMenu* menu, const MenuLayoutItem& layout, int depth)
{
    QActionGroup* radios = nullptr;
    for (const MenuLayoutItem& entry : layout.children) {
        const QVariantMap& properties = entry.properties;
        QAction* action = nullptr;
        if (properties.value(u"type"_s).toString() == u"separator") {
            action = menu->addSeparator();
        } else {
            const QString label = qtLabel(properties.value(u"label"_s).toString());
            const bool hasSubmenu =
                properties.value(u"children-display"_s).toString() == u"submenu" || !entry.children.isEmpty();
            if (hasSubmenu && depth + 1 < maxMenuDepth) {
                auto* submenu = new QMenu(label, menu);
                m_submenus.append(submenu);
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
                action->setChecked(properties.value(u"toggle-state"_s).toInt() == 1);
                if (toggle == u"radio") {
                    if (!radios)
                        radios = new QActionGroup(menu);
                    radios->addAction(action);
                }
            }
        }
        action->setVisible(properties.value(u"visible"_s, true).toBool());
    }
}

void DBusMenuImporter::aboutToShow(int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, menuInterface(), u"AboutToShow"_s);
    call << id;
    auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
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
