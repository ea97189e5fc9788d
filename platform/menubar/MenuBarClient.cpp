/*
 * Carries calls to the menu-bar server over D-Bus, in one form that answers a handler later and
 * one that waits. A public method checks its arguments (and its thread, when it waits), then goes
 * through callServer() or callServerBlocking(), which both use connectionTo() and bring the
 * outcome into a Reply. statusFrom() reduces that to a MenuBarStatus, while the list and the menu
 * text read the arguments themselves. Bad arguments and a missing bus reach an asynchronous
 * handler through the event loop, so it never runs inside the call.
 */
#include "MenuBarClient.h"

#include "MenuBarLog.h"
#include "MenuBarNames.h"

#include "core/GuiThread.h"
#include "log/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMenuBarClient, "tovana.menubar.client")

namespace tovana {

namespace {

// A private connection per bus address: the process's shared session
// connection may deliver a new connection's first messages out of order with
// other traffic, and a test may point the environment at a bus of its own.
QDBusConnection connectionTo(const QString& requestedAddress)
{
    // Held through look-up, drop and reopening: otherwise one thread could drop a name that
    // another has just opened again.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString address =
        requestedAddress.isEmpty() ? qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") : requestedAddress;
    // connectToBus() returns the connection already registered under a name, whatever address it
    // is given. With the address in the name, two buses get two connections and later calls to one
    // bus share the first.
    const QString name = u"tovana-menubar-client "_s + address;
    const auto open = [&] {
        return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                 : QDBusConnection::connectToBus(address, name);
    };
    QDBusConnection connection = open();
    if (!connection.isConnected()) {
        // A connection whose bus went away stays registered under its name;
        // drop it and try once more, so a restarted bus is found again.
        QDBusConnection::disconnectFromBus(name);
        connection = open();
        if (!connection.isConnected())
            QDBusConnection::disconnectFromBus(name);
    }
    // May still be unconnected, so callers test isConnected() before they send. A failed name has
    // been dropped by now, and the next call starts afresh.
    return connection;
}

// The outcome of one call, in either form. Without an answer only the error has meaning; with one,
// the arguments are as the server sent them, their number and types still unchecked.
struct Reply {
    bool answered = false;
    QList<QVariant> arguments;
    QString error;
};

QDBusMessage serverCall(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(menuBarNames::busName(), menuBarNames::objectPath(),
                                                          menuBarNames::interfaceName(), method);
    message.setArguments(arguments);
    return message;
}

Reply replyFrom(const QDBusMessage& answer)
{
    Reply reply;
    // A timeout, an absent server and an error sent by the server all come as something other than
    // a reply message, so they count alike as unanswered. The error's name stands in where it has
    // no text.
    if (answer.type() != QDBusMessage::ReplyMessage) {
        reply.error = answer.errorMessage().isEmpty() ? answer.errorName() : answer.errorMessage();
        return reply;
    }
    reply.answered = true;
    reply.arguments = answer.arguments();
    return reply;
}

// The caller has checked that it may wait.
Reply callServerBlocking(const QString& busAddress, const QString& method, const QList<QVariant>& arguments,
                         int timeoutMs)
{
    QDBusConnection connection = connectionTo(busAddress);
    if (!connection.isConnected()) {
        Reply reply;
        reply.error = u"no session bus"_s;
        return reply;
    }
    return replyFrom(connection.call(serverCall(method, arguments), QDBus::Block, timeoutMs));
}

// Runs the answer from the event loop of the context's thread; if the context is destroyed first,
// the queued call is dropped with it.
void answerLater(QObject* context, std::function<void()> answer)
{
    QMetaObject::invokeMethod(context, std::move(answer), Qt::QueuedConnection);
}

void callServer(const QString& busAddress, const QString& method, const QList<QVariant>& arguments, int timeoutMs,
                QObject* context, std::function<void(const Reply&)> done)
{
    QDBusConnection connection = connectionTo(busAddress);
    if (!connection.isConnected()) {
        answerLater(context, [done = std::move(done)] {
            Reply reply;
            reply.error = u"no session bus"_s;
            done(reply);
        });
        return;
    }
    // The watcher is the context's child: once the context goes, so does the
    // answer.
    auto* watcher =
        new QDBusPendingCallWatcher(connection.asyncCall(serverCall(method, arguments), timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        // One watcher serves one answer. It is still emitting its signal here and its reply is
        // read on the next line, so it must not be deleted directly.
        watcher->deleteLater();
        done(replyFrom(watcher->reply()));
    });
}

// Guards the asynchronous methods: without a context or a handler even an error could not be
// delivered, so they return with no answer at all.
bool usable(QObject* context, const MenuBarClient::StatusHandler& done)
{
    if (context && done)
        return true;
    qCWarning(lcMenuBarClient) << "a call to the menu-bar server needs a context object and a handler";
    return false;
}

MenuBarStatus statusFrom(const Reply& reply, const QString& method)
{
    // An error sent by a running server also ends up as NoServer; its text is kept only in the
    // debug line.
    if (!reply.answered) {
        debugLine(lcMenuBarClient(), u"The menu-bar server did not answer %1: %2"_s.arg(method, reply.error));
        return MenuBarStatus::NoServer;
    }
    bool ok = false;
    const int value = reply.arguments.value(0).toInt(&ok);
    // Accepts 0 (Ok) to 5 (Failed). WrongThread, 6, is this client's own status, so a 6 from the
    // server counts as malformed. So does a reply without arguments: value(0) is then an invalid
    // QVariant and ok is false.
    if (!ok || value < 0 || value > int(MenuBarStatus::Failed)) {
        qCWarning(lcMenuBarClient).noquote() << u"The menu-bar server gave %1 an answer of the wrong form"_s.arg(method);
        return MenuBarStatus::Failed;
    }
    return MenuBarStatus(value);
}

} // namespace

void MenuBarClient::addMenuExtra(const QString& bundlePath, int position, QObject* context, StatusHandler done) const
{
    if (!usable(context, done))
        return;
    // The server is another process with a working directory of its own, so a relative path could
    // name a different folder there.
    if (bundlePath.isEmpty() || !QDir::isAbsolutePath(bundlePath))
        return answerLater(context, [done] { done(MenuBarStatus::BadRequest); });
    // The handler captures done but not this, so the client may be destroyed while the call is
    // pending.
    callServer(m_busAddress, u"AddMenuExtra"_s, {bundlePath, position}, addTimeoutMs, context,
               [done](const Reply& reply) { done(statusFrom(reply, u"AddMenuExtra"_s)); });
}

MenuBarStatus MenuBarClient::addMenuExtraBlocking(const QString& bundlePath, int position) const
{
    // The thread is checked before the arguments: on the GUI thread even a bad path gives
    // WrongThread.
    if (!refuseOnGuiThread("MenuBarClient::addMenuExtraBlocking"))
        return MenuBarStatus::WrongThread;
    if (bundlePath.isEmpty() || !QDir::isAbsolutePath(bundlePath))
        return MenuBarStatus::BadRequest;
    return statusFrom(callServerBlocking(m_busAddress, u"AddMenuExtra"_s, {bundlePath, position}, addTimeoutMs),
                      u"AddMenuExtra"_s);
}

void MenuBarClient::getMenuExtra(const QString& identifier, QObject* context, StatusHandler done) const
{
    if (!usable(context, done))
        return;
    // An empty identifier can name no extra, so it is answered without asking the server.
    if (identifier.isEmpty())
        return answerLater(context, [done] { done(MenuBarStatus::BadRequest); });
    callServer(m_busAddress, u"GetMenuExtra"_s, {identifier}, callTimeoutMs, context,
               [done](const Reply& reply) { done(statusFrom(reply, u"GetMenuExtra"_s)); });
}

MenuBarStatus MenuBarClient::getMenuExtraBlocking(const QString& identifier) const
{
    if (!refuseOnGuiThread("MenuBarClient::getMenuExtraBlocking"))
        return MenuBarStatus::WrongThread;
    if (identifier.isEmpty())
        return MenuBarStatus::BadRequest;
    return statusFrom(callServerBlocking(m_busAddress, u"GetMenuExtra"_s, {identifier}, callTimeoutMs),
                      u"GetMenuExtra"_s);
}

void MenuBarClient::removeMenuExtra(const QString& identifier, QObject* context, StatusHandler done) const
{
    if (!usable(context, done))
        return;
    if (identifier.isEmpty())
        return answerLater(context, [done] { done(MenuBarStatus::BadRequest); });
    callServer(m_busAddress, u"RemoveMenuExtra"_s, {identifier}, callTimeoutMs, context,
               [done](const Reply& reply) { done(statusFrom(reply, u"RemoveMenuExtra"_s)); });
}

MenuBarStatus MenuBarClient::removeMenuExtraBlocking(const QString& identifier) const
{
    if (!refuseOnGuiThread("MenuBarClient::removeMenuExtraBlocking"))
        return MenuBarStatus::WrongThread;
    if (identifier.isEmpty())
        return MenuBarStatus::BadRequest;
    return statusFrom(callServerBlocking(m_busAddress, u"RemoveMenuExtra"_s, {identifier}, callTimeoutMs),
                      u"RemoveMenuExtra"_s);
}

Result<QList<LoadedMenuExtra>> MenuBarClient::listMenuExtrasBlocking() const
{
    if (const Status allowed = refuseOnGuiThread("MenuBarClient::listMenuExtrasBlocking"); !allowed)
        return Result<QList<LoadedMenuExtra>>::failure(allowed.error());
    const Reply reply = callServerBlocking(m_busAddress, u"ListMenuExtras"_s, {}, callTimeoutMs);
    if (!reply.answered)
        return Result<QList<LoadedMenuExtra>>::failure(u"the menu-bar server did not answer: "_s + reply.error);
    // The answer is three parallel arrays, where entry i of each describes the same extra:
    // identifier, bundle path, position.
    const QStringList identifiers = reply.arguments.value(0).toStringList();
    const QStringList paths = reply.arguments.value(1).toStringList();
    // Qt delivers a D-Bus array of strings as a QStringList, but an array of integers still packed
    // in a QDBusArgument, which qdbus_cast unpacks. The other branch takes a value that is a
    // QList<int> already.
    const QVariant positionsArgument = reply.arguments.value(2);
    const QList<int> positions = positionsArgument.canConvert<QDBusArgument>()
                                     ? qdbus_cast<QList<int>>(positionsArgument.value<QDBusArgument>())
                                     : positionsArgument.value<QList<int>>();
    // Must come before the loop, which indexes the three lists with one counter. Missing arguments
    // gave empty lists above, so a short reply gets this far: three identifiers with two positions
    // are refused, three empty lists pass as an empty bar.
    if (reply.arguments.size() != 3 || paths.size() != identifiers.size() || positions.size() != identifiers.size())
        return Result<QList<LoadedMenuExtra>>::failure(u"the menu-bar server's list has the wrong form"_s);
    QList<LoadedMenuExtra> extras;
    for (qsizetype i = 0; i < identifiers.size(); ++i)
        extras.append({identifiers[i], paths[i], positions[i]});
    return extras;
}

Result<QString> MenuBarClient::menuTextBlocking() const
{
    if (const Status allowed = refuseOnGuiThread("MenuBarClient::menuTextBlocking"); !allowed)
        return Result<QString>::failure(allowed.error());
    const Reply reply = callServerBlocking(m_busAddress, u"PrintMenus"_s, {}, headlessTimeoutMs);
    if (!reply.answered)
        return Result<QString>::failure(u"the menu-bar server did not answer: "_s + reply.error);
    // The type is tested because toString() would also convert other values, such as the number 5
    // to "5".
    if (reply.arguments.size() != 1 || reply.arguments[0].typeId() != QMetaType::QString)
        return Result<QString>::failure(u"the menu-bar server's menu text has the wrong form"_s);
    return reply.arguments[0].toString();
}

MenuBarStatus MenuBarClient::snapshotBlocking(const QString& pngPath) const
{
    if (!refuseOnGuiThread("MenuBarClient::snapshotBlocking"))
        return MenuBarStatus::WrongThread;
    // The path is resolved by the server, so it must be absolute, as for bundles.
    if (pngPath.isEmpty() || !QDir::isAbsolutePath(pngPath))
        return MenuBarStatus::BadRequest;
    return statusFrom(callServerBlocking(m_busAddress, u"Snapshot"_s, {pngPath}, headlessTimeoutMs), u"Snapshot"_s);
}

QString describeMenuBarStatus(MenuBarStatus status)
{
    switch (status) {
    case MenuBarStatus::Ok:
        return u"done"_s;
    case MenuBarStatus::NoServer:
        return u"no menu-bar server answered"_s;
    case MenuBarStatus::NotLoaded:
        return u"no such menu extra is loaded"_s;
    case MenuBarStatus::Refused:
        return u"the menu-bar server refused the bundle (its log says why)"_s;
    case MenuBarStatus::BadRequest:
        return u"the request is not well formed"_s;
    case MenuBarStatus::Failed:
        return u"the menu-bar server could not do it"_s;
    case MenuBarStatus::WrongThread:
        return u"a call that waits was made on the GUI thread"_s;
    }
    // Reached only by a value outside the enumeration: 9 gives "unknown status 9".
    return u"unknown status %1"_s.arg(int(status));
}

} // namespace tovana
