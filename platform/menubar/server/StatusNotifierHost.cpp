/*
 * Shows other programs' status items in the bar by talking to them over D-Bus. StatusNotifierHost
 * follows the owner of the watcher's name and keeps one HostedNotifierItem per listed item,
 * dropping them all when that owner changes. Each hosted item finds its program's unique name,
 * listens for notices, reads all properties at once and applies them to a StatusItem, whose view
 * sends clicks back through press(). Replies arrive later through callbacks, so state may have
 * changed since the call was made. Nothing is asked of the bus until start() is called.
 */
#include "StatusNotifierHost.h"

#include "DBusMenuImporter.h"
#include "ServerLog.h"

#include "menubar/MenuExtraView.h"
#include "menubar/StatusBar.h"
#include "statusnotifier/StatusNotifierTypes.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTextDocumentFragment>

#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace tovana::statusNotifier;

namespace tovana {

namespace {

// Icons stand this high in the bar, a little less than its thickness.
constexpr int iconSize = 18;

const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
// refresh() connects exactly this list and the destructor disconnects it, so a notice added here
// is covered in both places.
const QStringList itemNotices = {u"NewTitle"_s,       u"NewIcon"_s,    u"NewAttentionIcon"_s,
                                 u"NewOverlayIcon"_s, u"NewToolTip"_s, u"NewStatus"_s};

// The tool tip's description may hold a little HTML; the bar shows text.
QString plainText(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Pixmaps sent by the program come before a themed icon name; the result is null when neither
// gives an image. The side is in device pixels: at a ratio of 1.5, 18 becomes 27, and setting the
// ratio on the image makes those 27 pixels cover 18 units in the bar again.
QImage iconFrom(const QVariantMap& properties, const QString& pixmapKey, const QString& nameKey)
{
    const qreal ratio = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    const int side = int(std::lround(iconSize * ratio));
    QImage image;
    if (const std::optional<IconPixmaps> pixmaps = readIconPixmaps(properties.value(pixmapKey)))
        image = imageFromPixmaps(*pixmaps, side);
    if (image.isNull()) {
        const QString name = properties.value(nameKey).toString();
        if (!name.isEmpty())
            image = QIcon::fromTheme(name).pixmap(QSize(iconSize, iconSize), ratio).toImage();
    }
    if (!image.isNull())
        image.setDevicePixelRatio(ratio);
    return image;
}

// Where an item lives: "<bus name><object path>", the path
// /StatusNotifierItem when there is none.
std::pair<QString, QString> splitItem(const QString& item)
{
    // The first slash is the border, since a bus name cannot contain one: ":1.42/Item" gives
    // ":1.42" and "/Item".
    const qsizetype slash = item.indexOf(u'/');
    if (slash < 0)
        return {item, itemPath()};
    return {item.left(slash), item.mid(slash)};
}

// The view: clicks go to the program; the menu opens as the bar's do.
class NotifierItemView final : public MenuExtraView {
public:
    NotifierItemView(StatusItem* item, HostedNotifierItem& hosted) : MenuExtraView(item), m_hosted(&hosted) {}

    void mouseDown(const MenuExtraMouseEvent& event) override
    {
        // D-Bus items expect screen coordinates, while the event carries the view's own.
        const QPoint screen = mapToGlobal(event.location).toPoint();
        if (m_hosted && m_hosted->press(event.buttonNumber, screen))
            passClickOn();
    }

private:
    // Weak, so a click that comes after the hosted item has gone does nothing.
    QPointer<HostedNotifierItem> m_hosted;
};

} // namespace

// A name that starts with ':' is already unique and is read at once. A well-known name must first
// be resolved to its owner, and until then there is neither a signal connection nor a status item.
HostedNotifierItem::HostedNotifierItem(const QDBusConnection& connection, const QString& item, StatusBar& statusBar,
                                       QObject* parent)
    : QObject(parent), m_connection(connection), m_statusBar(statusBar)
{
    std::tie(m_service, m_path) = splitItem(item);
    if (m_service.startsWith(u':')) {
        m_owner = m_service;
        refresh();
        return;
    }
    // The item's notices come from its unique name.
    m_name = std::make_unique<BusNameOwner>(m_connection, m_service, nullptr);
    m_name->ask([this](const Status& found) {
        if (!found) {
            logLine(lcMenuBarServer(), u"The status item %1 is gone already"_s.arg(m_service + m_path));
            return;
        }
        m_owner = m_name->owner();
        refresh();
    });
}

// Without m_listening no notice was ever connected, for example when the name's owner was never
// found.
HostedNotifierItem::~HostedNotifierItem()
{
    if (!m_listening)
        return;
    for (const QString& notice : itemNotices)
        m_connection.disconnect(m_owner, m_path, itemInterface(), notice, this, SLOT(onChanged(QDBusMessage)));
}

// Falls back to the bus name and path while no Id has been read or the program gives an empty one.
QString HostedNotifierItem::heading() const
{
    return u"notifier item "_s + (m_id.isEmpty() ? m_service + m_path : m_id);
}

// Serves both the first read and every later notice, and needs m_owner to be set. The flag keeps
// later calls from connecting the notices again.
void HostedNotifierItem::refresh()
{
    if (!m_listening) {
        // Listening before the first read, so no change is missed.
        m_listening = true;
        for (const QString& notice : itemNotices)
            m_connection.connect(m_owner, m_path, itemInterface(), notice, this, SLOT(onChanged(QDBusMessage)));
    }
    m_reads.request();
}

// Which notice came does not matter: each leads to a full read.
void HostedNotifierItem::onChanged(const QDBusMessage&)
{
    refresh();
}

// answered() runs after every outcome, failures included, to tell m_reads that this read is over.
// A failed read leaves what the item showed before; if it was the first, the item stays out of the
// bar.
void HostedNotifierItem::fetch(std::function<void()> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_owner, m_path, propertiesInterface, u"GetAll"_s);
    call << itemInterface();
    whenAnswered(m_connection, call, this, [this, answered](const QDBusMessage& reply) {
        // QtDBus hands over a map as a QDBusArgument still to be unpacked, so its signature is
        // checked before the cast.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
            if (argument.currentSignature() == u"a{sv}") {
                apply(qdbus_cast<QVariantMap>(argument));
            } else {
                logLine(lcMenuBarServer(), u"The status item %1 answered no properties"_s.arg(m_service + m_path));
            }
        } else if (!m_failedOnce) {
            // Never reset, so a program that fails on every notice logs this once in the item's
            // life.
            m_failedOnce = true;
            logLine(lcMenuBarServer(), u"The status item %1 cannot be read: %2"_s.arg(m_service + m_path,
                                                                                       reply.errorMessage()));
        }
        answered();
    });
}

// Works from a full set of properties: a key that is absent reads as empty or false and clears
// what an earlier read had set.
void HostedNotifierItem::apply(const QVariantMap& properties)
{
    m_id = properties.value(u"Id"_s).toString();
    const QString status = properties.value(u"Status"_s).toString();
    const std::optional<ToolTip> toolTip = readToolTip(properties.value(u"ToolTip"_s));
    const QString title = properties.value(u"Title"_s).toString();

    QImage image;
    // An item that needs attention but brings no usable attention icon keeps its normal one.
    if (status == u"NeedsAttention")
        image = iconFrom(properties, u"AttentionIconPixmap"_s, u"AttentionIconName"_s);
    if (image.isNull())
        image = iconFrom(properties, u"IconPixmap"_s, u"IconName"_s);

    // Made on the first successful read, so no blank item shows while the program has yet to
    // answer. Later reads update the same one.
    if (!m_statusItem) {
        m_statusItem = m_statusBar.statusItemWithLength(StatusItem::variableLength, this);
        m_statusItem->setView(new NotifierItemView(m_statusItem, *this));
    }
    StatusItem& item = *m_statusItem;
    item.setImage(image);
    // Without an icon the item shows its name.
    item.setTitle(image.isNull() ? (title.isEmpty() ? m_id : title) : QString());
    // Title and description are joined by a line break: "Mail" and "2 new" become two lines. With
    // both empty, the item's title serves as the tool tip.
    QString tip = toolTip ? toolTip->title : QString();
    if (toolTip && !toolTip->description.isEmpty())
        tip += (tip.isEmpty() ? QString() : u"\n"_s) + plainText(toolTip->description);
    item.setToolTip(tip.isEmpty() ? title : tip);
    // The first that is not empty: the title, the tool tip's title, the Id.
    item.setAccessibleName(!title.isEmpty() ? title : toolTip && !toolTip->title.isEmpty() ? toolTip->title : m_id);
    // A passive item is kept at length 0 rather than removed, so its next status change only has
    // to restore the length.
    item.setLength(status == u"Passive" ? 0 : StatusItem::variableLength);
    m_itemIsMenu = properties.value(u"ItemIsMenu"_s).toBool();

    const QString menuPath = properties.value(u"Menu"_s).value<QDBusObjectPath>().path();
    // An absent property or one of another type gives an empty path; "/" and noMenuPath() also
    // count as no menu.
    const bool hasMenu = !menuPath.isEmpty() && menuPath != u"/" && menuPath != noMenuPath();
    // An unchanged path keeps its importer, so a notice about the icon alone does not replace the
    // menu.
    if (m_menu && (!hasMenu || m_menu->path() != menuPath)) {
        delete m_menu;
        m_menu = nullptr;
        item.setMenu(nullptr);
    }
    if (hasMenu && !m_menu) {
        m_menu = new DBusMenuImporter(m_connection, m_owner, menuPath, this);
        item.setMenu(m_menu->menu());
    }
}

bool HostedNotifierItem::press(int button, const QPoint& screenPosition)
{
    const bool hasMenu = m_menu != nullptr;
    switch (button) {
    case 0:
        // An item that claims to be only a menu but offers none is activated like any other.
        if (m_itemIsMenu && hasMenu)
            return true;
        // Passing hasMenu lets a failed activation open the menu later, when the error reply
        // arrives.
        call(u"Activate"_s, screenPosition, hasMenu);
        return false;
    case 1:
        if (hasMenu)
            return true;
        call(u"ContextMenu"_s, screenPosition, false);
        return false;
    case 2:
        call(u"SecondaryActivate"_s, screenPosition, false);
        return false;
    default:
        return false;
    }
}

// Returns before the program has answered. The status item may be gone by the time the reply
// comes, hence the check of the weak pointer before the menu is opened.
void HostedNotifierItem::call(const QString& method, const QPoint& screenPosition, bool menuOnFailure)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, m_path, itemInterface(), method);
    message << screenPosition.x() << screenPosition.y();
    whenAnswered(m_connection, message, this, [this, method, menuOnFailure](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
        // An item that cannot be activated offers its menu instead.
        if (menuOnFailure && m_statusItem) {
            m_statusItem->popUpMenu();
            return;
        }
        debugLine(lcMenuBarServer(), u"The status item %1 did not take %2: %3"_s.arg(m_service + m_path, method,
                                                                                      reply.errorMessage()));
    });
}

StatusNotifierHost::StatusNotifierHost(const QDBusConnection& connection, StatusBar& statusBar, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_statusBar(statusBar)
    , m_watcherName(std::make_unique<BusNameOwner>(m_connection, watcherService(), nullptr))
{
    registerTypes();
}

// m_items is emptied before the deletions begin, so it never holds a pointer to a deleted item.
StatusNotifierHost::~StatusNotifierHost()
{
    // The items leave the bar before the bar goes.
    qDeleteAll(std::exchange(m_items, {}));
}

void StatusNotifierHost::start()
{
    // The watcher's signals from whoever sends them; only its owner's count.
    m_connection.connect(QString(), watcherPath(), watcherInterface(), u"StatusNotifierItemRegistered"_s, this,
                         SLOT(onItemRegistered(QDBusMessage)));
    m_connection.connect(QString(), watcherPath(), watcherInterface(), u"StatusNotifierItemUnregistered"_s, this,
                         SLOT(onItemUnregistered(QDBusMessage)));
    // A change of owner and the first answer below lead to the same method, which ignores an owner
    // it already has, so it does not matter which comes first.
    connect(m_watcherName.get(), &BusNameOwner::ownerChanged, this, &StatusNotifierHost::watcherOwnerChanged);
    m_watcherName->ask([this](const Status&) { watcherOwnerChanged(m_watcherName->owner()); });
}

// Items whose properties have not been read have no status item yet and are left out.
QHash<const StatusItem*, QString> StatusNotifierHost::headings() const
{
    QHash<const StatusItem*, QString> headings;
    for (const HostedNotifierItem* item : m_items) {
        if (item->statusItem())
            headings.insert(item->statusItem(), item->heading());
    }
    return headings;
}

// An empty owner means that no watcher runs: the items go, and nothing more happens until a new
// owner appears.
void StatusNotifierHost::watcherOwnerChanged(const QString& owner)
{
    if (owner == m_watcherOwner)
        return;
    // Set before fetchItems(), which sends its call to this name and later compares the reply
    // against it.
    m_watcherOwner = owner;
    // A new watcher keeps a list of its own.
    for (const QString& item : m_items.keys())
        drop(item);
    if (owner.isEmpty())
        return;
    QDBusMessage registration =
        QDBusMessage::createMethodCall(owner, watcherPath(), watcherInterface(), u"RegisterStatusNotifierHost"_s);
    registration << m_connection.baseService();
    // A refusal is only logged; the items are fetched and shown all the same.
    whenAnswered(m_connection, registration, this, [](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage)
            logLine(lcMenuBarServer(), u"The status items' register refused the bar as a host: "_s + reply.errorMessage());
    });
    fetchItems();
}

// start() connected the watcher's signals before this call, so an item that registers meanwhile is
// not missed. If it arrives both by signal and in the list, show() ignores the second.
void StatusNotifierHost::fetchItems()
{
    QDBusMessage get = QDBusMessage::createMethodCall(m_watcherOwner, watcherPath(), propertiesInterface, u"Get"_s);
    get << watcherInterface() << u"RegisteredStatusNotifierItems"_s;
    const QString asked = m_watcherOwner;
    whenAnswered(m_connection, get, this, [this, asked](const QDBusMessage& reply) {
        // A reply from a watcher that has since been replaced would bring back items of the old
        // list.
        if (asked != m_watcherOwner)
            return;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            logLine(lcMenuBarServer(), u"The status items' register cannot be read: "_s + reply.errorMessage());
            return;
        }
        // Get wraps its value in a variant. The list inside may already be a string list or still
        // be packed as a QDBusArgument, so both forms are handled.
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        QStringList items = value.toStringList();
        if (value.metaType() == QMetaType::fromType<QDBusArgument>())
            items = qdbus_cast<QStringList>(value.value<QDBusArgument>());
        for (const QString& item : std::as_const(items))
            show(item);
    });
}

void StatusNotifierHost::onItemRegistered(const QDBusMessage& message)
{
    if (!m_watcherName->sent(message))
        return;
    // A signal without arguments gives an empty string, which show() ignores.
    show(message.arguments().value(0).toString());
}

void StatusNotifierHost::onItemUnregistered(const QDBusMessage& message)
{
    if (!m_watcherName->sent(message))
        return;
    drop(message.arguments().value(0).toString());
}

void StatusNotifierHost::show(const QString& item)
{
    if (item.isEmpty() || m_items.contains(item))
        return;
    debugLine(lcMenuBarServer(), u"Showing the status item "_s + item);
    // Only the object is made here; the item appears in the bar once its properties have been
    // read.
    m_items.insert(item, new HostedNotifierItem(m_connection, item, m_statusBar, this));
}

void StatusNotifierHost::drop(const QString& item)
{
    // take() gives null for an item that is not listed, and deleting null does nothing.
    delete m_items.take(item);
}

} // namespace tovana

#include "moc_StatusNotifierHost.cpp"
