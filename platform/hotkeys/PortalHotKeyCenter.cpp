/*
 * Gets global hot keys from the desktop portal over D-Bus without waiting for an answer. The
 * constructor asks for the interface's version, which shows whether shortcuts are offered and from
 * which connection, then opens a session; registrations made meanwhile collect in m_registrations.
 * Once the session is there, bind() sends them in one request, and names the portal leaves out are
 * dropped. request() files a callback under the request's object path, and requestAnswered() runs
 * it when the Response signal comes. Presses arrive in activated(), which fires the registration
 * of that name.
 */
#include "hotkeys/PortalHotKeyCenter.h"

#include "hotkeys/KeyCodeTable.h"
#include "hotkeys/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QSet>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovana {

// The fields of a D-Bus structure carry no names, so their order is the format: the id first, then
// the properties, just as operator>> below reads them.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// QtDBus can only marshal types registered with it, and the list counts as a type of its own. This
// has to run before bind() puts a list into a message, hence the call at the start of the
// constructor.
void registerPortalShortcutType()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;

// QtDBus hands over a nested container still packed in a QDBusArgument, for which toMap() alone
// would give an empty map. A value that is a plain map already takes the second way.
QVariantMap variantMap(const QVariant& value)
{
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

// An object path that came as either type ("s" in the documentation, "o" in
// some portals).
QString pathText(const QVariant& value)
{
    return value.canConvert<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path() : value.toString();
}

} // namespace

PortalHotKeyCenter::PortalHotKeyCenter(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus))
{
    registerPortalShortcutType();
    if (!m_bus->isConnected()) {
        becomeUnavailable(u"there is no session bus"_s);
        return;
    }
    // Subscribed by interface and member, not by the portal's name (which
    // would make QtDBus look its owner up while the caller waits); the
    // sender is checked on arrival instead. Every request's answer comes
    // through the one subscription, so none can arrive before it.
    m_bus->connect(QString(), QString(), requestInterface, u"Response"_s, this,
                   SLOT(requestAnswered(QDBusMessage)));
    m_bus->connect(QString(), portalPath, shortcutsInterface, u"Activated"_s, this, SLOT(activated(QDBusMessage)));

    // The version itself is not used. The question serves to learn whether the interface exists,
    // since an error reply means it does not, and to get the portal's connection name from the
    // reply.
    QDBusMessage ask = QDBusMessage::createMethodCall(portalService, portalPath, u"org.freedesktop.DBus.Properties"_s,
                                                      u"Get"_s);
    ask << shortcutsInterface << u"version"_s;
    auto* call = new QDBusPendingCallWatcher(m_bus->asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            becomeUnavailable(u"the desktop portal offers no global shortcuts (%1)"_s.arg(reply.errorMessage()));
            return;
        }
        // Signals carry the sender's unique connection name, not the well-known one the call was
        // addressed to, so this is the name to compare them with. It must be set before the first
        // request, because requestAnswered() ignores everything while it is empty.
        m_portal = reply.service();
        request(u"CreateSession"_s, {QVariantMap{{u"session_handle_token"_s, u"tovana"_s}}},
                [this](const Result<QVariantMap>& answer) {
                    const QString session = answer ? pathText(answer->value(u"session_handle"_s)) : QString();
                    if (session.isEmpty()) {
                        becomeUnavailable(u"the desktop portal opened no shortcuts session (%1)"_s.arg(
                            answer ? u"no session handle"_s : answer.error()));
                        return;
                    }
                    // The session path is set before the state, since Ready promises that
                    // m_session is valid. bindSoon() then picks up what was registered while the
                    // portal was still being asked.
                    m_session = session;
                    m_state = State::Ready;
                    bindSoon();
                });
    });
}

PortalHotKeyCenter::~PortalHotKeyCenter() = default;

// The last argument must be the options map, because the token is added to it. answered runs at
// most once: with the error if the call itself fails, otherwise from requestAnswered().
void PortalHotKeyCenter::request(const QString& method, QList<QVariant> arguments, Answered answered)
{
    // The request's object path is known before the call, from its token,
    // so its answer is recognised whatever arrives first.
    const QString token = u"tovana%1"_s.arg(++m_tokens);
    // The portal forms the path from the caller's connection name without its colon and with '_'
    // for '.': ":1.42" becomes "1_42", so the first request is ".../request/1_42/tovana1".
    const QString sender = m_bus->baseService().mid(1).replace(u'.', u'_');
    const QString path = u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(u"handle_token"_s, token);
    arguments.append(options);
    // Filed before the call goes out, so that the entry is there however early the Response signal
    // comes.
    m_requests.insert(path, std::move(answered));

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // The Response signal may overtake the method's reply. Its entry is then gone, and there
        // is nothing left to do.
        if (!m_requests.contains(path))
            return;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            m_requests.take(path)(Result<QVariantMap>::failure(reply.errorMessage()));
            return;
        }
        // Older portals make the path up themselves.
        const QString handle = pathText(reply.arguments().value(0));
        // The callback moves to the path the portal really uses, as requestAnswered() looks it up
        // by the path of the signal.
        if (!handle.isEmpty() && handle != path)
            m_requests.insert(handle, m_requests.take(path));
    });
}

void PortalHotKeyCenter::requestAnswered(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_portal.isEmpty() || message.service() != m_portal || arguments.size() != 2)
        return;
    const auto found = m_requests.find(message.path());
    if (found == m_requests.end())
        return;
    // Copied and erased before it runs: the callback may send another request, which changes
    // m_requests and would invalidate the iterator.
    const Answered answered = found.value();
    m_requests.erase(found);
    const uint response = arguments.at(0).toUInt();
    if (response == 0)
        answered(variantMap(arguments.at(1)));
    else
        answered(Result<QVariantMap>::failure(response == 1 ? u"the user declined"_s
                                                            : u"the desktop ended the request (%1)"_s.arg(response)));
}

void PortalHotKeyCenter::activated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal reaches every session's listeners, so the session path is compared as well as the
    // sender. The second argument is the shortcut's id, which is the name it was registered under.
    if (m_state != State::Ready || message.service() != m_portal || arguments.size() < 2
        || pathText(arguments.at(0)) != m_session)
        return;
    const auto found = m_registrations.constFind(arguments.at(1).toString());
    if (found != m_registrations.cend())
        found->fire();
}

// Final: nothing sets another state afterwards. Registrations accepted while the portal was being
// asked are refused here, and later ones at once by registerHotKey() with the same reason.
void PortalHotKeyCenter::becomeUnavailable(const QString& reason)
{
    m_state = State::Unavailable;
    m_unavailable = reason;
    const QHash<QString, HotKeyRegistration> refused = std::exchange(m_registrations, {});
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        refuseHotKey(it.key(), it->combination, reason);
}

Status PortalHotKeyCenter::registerHotKey(const QString& name, KeyCombination combination, QObject* context,
                                          Action action)
{
    // Comes first so that each refusal below leaves nothing under name, and so that the name's own
    // former combination does not count as taken when it is registered again.
    unregisterHotKey(name);
    if (m_state == State::Unavailable)
        return refuseHotKey(name, combination, m_unavailable);
    // Needs no answer from the portal, so a code such as 55, which has no key in the table, is
    // refused at once even while the portal is still being asked.
    if (portalTriggerFor(combination).isEmpty())
        return refuseHotKey(name, combination, u"key code %1 names no key of a PC keyboard"_s.arg(combination.keyCode));
    for (auto other = m_registrations.cbegin(); other != m_registrations.cend(); ++other)
        if (other->combination == combination)
            return refuseHotKey(name, combination, u"it is registered already as \"%1\""_s.arg(other.key()));
    m_registrations.insert(name, HotKeyRegistration(combination, context, std::move(action)));
    // Does nothing until the session is open; the CreateSession callback calls it again then.
    bindSoon();
    return {};
}

void PortalHotKeyCenter::unregisterHotKey(const QString& name)
{
    m_registrations.remove(name);
}

void PortalHotKeyCenter::bindSoon()
{
    // The registrations of one pass (all hot keys at launch) go to the
    // desktop in one request, so the user is asked about them once.
    if (m_state != State::Ready || m_bindQueued || m_registrations.isEmpty())
        return;
    m_bindQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before bind(), so a registration made from here on can queue a pass of its own.
        m_bindQueued = false;
        bind();
    });
}

void PortalHotKeyCenter::bind()
{
    // Each bind may put a dialog before the user: only a new name or a
    // changed combination is worth one.
    bool allBound = true;
    // contains() is needed beside the comparison: value() gives a default combination for an
    // unknown name, key code 0 without modifiers, which is also a real one, the "a" key.
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend() && allBound; ++it)
        allBound = m_bound.contains(it.key()) && m_bound.value(it.key()) == it->combination;
    if (m_state != State::Ready || allBound)
        return;
    QList<PortalShortcut> shortcuts;
    // What this request asks for, kept because m_registrations may change before the answer comes.
    QHash<QString, KeyCombination> asked;
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend(); ++it) {
        shortcuts.append({it.key(),
                          {{u"description"_s, it.key()}, {u"preferred_trigger"_s, portalTriggerFor(it->combination)}}});
        asked.insert(it.key(), it->combination);
    }
    // QHash has no fixed order; sorting by name gives the desktop the same list for the same hot
    // keys at each launch.
    std::sort(shortcuts.begin(), shortcuts.end(),
              [](const PortalShortcut& a, const PortalShortcut& b) { return a.id < b.id; });
    request(u"BindShortcuts"_s,
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
            [this, asked](const Result<QVariantMap>& answer) {
                QSet<QString> bound;
                if (answer) {
                    const QVariant list = answer->value(u"shortcuts"_s);
                    const auto given = list.canConvert<QDBusArgument>()
                                           ? qdbus_cast<QList<PortalShortcut>>(list.value<QDBusArgument>())
                                           : QList<PortalShortcut>();
                    // Only the ids matter. The portal may have bound another trigger than the
                    // preferred one, and presses are matched by name, not by key.
                    for (const PortalShortcut& shortcut : given)
                        bound.insert(shortcut.id);
                }
                // Goes through the names asked for, not the answer, so that those the portal left
                // out are noticed. After a failed request bound is empty and each of them is
                // dropped.
                for (auto it = asked.cbegin(); it != asked.cend(); ++it)
                    if (bound.contains(it.key()))
                        m_bound.insert(it.key(), it.value());
                    else
                        drop(it.key(), it.value(),
                             answer ? u"the desktop bound no key to it"_s
                                    : u"the desktop portal did not bind it (%1)"_s.arg(answer.error()));
            });
}

void PortalHotKeyCenter::drop(const QString& name, KeyCombination combination, const QString& reason)
{
    // The answer may be out of date. If name moved from F1 to F2 while the request was under way,
    // a refusal of F1 must not remove F2.
    const auto found = m_registrations.constFind(name);
    if (found == m_registrations.cend() || !(found->combination == combination))
        return;
    m_registrations.erase(found);
    refuseHotKey(name, combination, reason);
}

} // namespace tovana

#include "moc_PortalHotKeyCenter.cpp"
