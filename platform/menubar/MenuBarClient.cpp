#include "MenuBarClient.h"

#include "MenuBarNames.h"

#include "log/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

Q_LOGGING_CATEGORY(lcMenuBarClient, "tovana.menubar.client")

// A private connection per bus address: the process's shared session
// connection may deliver a new connection's first messages out of order with
// other traffic, and a test may point the environment at a bus of its own.
QDBusConnection connectionTo(const QString& requestedAddress)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString address =
        requestedAddress.isEmpty() ? qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") : requestedAddress;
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
    return connection;
}

struct Reply {
    bool answered = false;
    QList<QVariant> arguments;
    QString error;
};

Reply callServer(const QString& busAddress, const QString& method, const QList<QVariant>& arguments, int timeoutMs)
{
    Reply reply;
    QDBusConnection connection = connectionTo(busAddress);
    if (!connection.isConnected()) {
        reply.error = u"no session bus"_s;
        return reply;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(menuBarNames::busName(), menuBarNames::objectPath(),
                                                          menuBarNames::interfaceName(), method);
    message.setArguments(arguments);
    const QDBusMessage answer = connection.call(message, QDBus::Block, timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        reply.error = answer.errorMessage().isEmpty() ? answer.errorName() : answer.errorMessage();
        return reply;
    }
    reply.answered = true;
    reply.arguments = answer.arguments();
    return reply;
}

MenuBarStatus statusFrom(const Reply& reply, const QString& method)
{
    if (!reply.answered) {
        debugLine(lcMenuBarClient(), u"The menu-bar server did not answer %1: %2"_s.arg(method, reply.error));
        return MenuBarStatus::NoServer;
    }
    bool ok = false;
    const int value = reply.arguments.value(0).toInt(&ok);
    if (!ok || value < 0 || value > int(MenuBarStatus::Failed)) {
        qCWarning(lcMenuBarClient).noquote() << u"The menu-bar server gave %1 an answer of the wrong form"_s.arg(method);
        return MenuBarStatus::Failed;
    }
    return MenuBarStatus(value);
}

} // namespace

MenuBarStatus MenuBarClient::addMenuExtra(const QString& bundlePath, int position) const
{
    if (bundlePath.isEmpty() || !QDir::isAbsolutePath(bundlePath))
        return MenuBarStatus::BadRequest;
    return statusFrom(callServer(m_busAddress, u"AddMenuExtra"_s, {bundlePath, position}, addTimeoutMs),
                      u"AddMenuExtra"_s);
}

MenuBarStatus MenuBarClient::getMenuExtra(const QString& identifier) const
{
    if (identifier.isEmpty())
        return MenuBarStatus::BadRequest;
    return statusFrom(callServer(m_busAddress, u"GetMenuExtra"_s, {identifier}, callTimeoutMs), u"GetMenuExtra"_s);
}

MenuBarStatus MenuBarClient::removeMenuExtra(const QString& identifier) const
{
    if (identifier.isEmpty())
        return MenuBarStatus::BadRequest;
    return statusFrom(callServer(m_busAddress, u"RemoveMenuExtra"_s, {identifier}, callTimeoutMs),
                      u"RemoveMenuExtra"_s);
}

Result<QList<LoadedMenuExtra>> MenuBarClient::listMenuExtras() const
{
    const Reply reply = callServer(m_busAddress, u"ListMenuExtras"_s, {}, callTimeoutMs);
    if (!reply.answered)
        return Result<QList<LoadedMenuExtra>>::failure(u"the menu-bar server did not answer: "_s + reply.error);
    const QStringList identifiers = reply.arguments.value(0).toStringList();
    const QStringList paths = reply.arguments.value(1).toStringList();
    const QVariant positionsArgument = reply.arguments.value(2);
    const QList<int> positions = positionsArgument.canConvert<QDBusArgument>()
                                     ? qdbus_cast<QList<int>>(positionsArgument.value<QDBusArgument>())
                                     : positionsArgument.value<QList<int>>();
    if (reply.arguments.size() != 3 || paths.size() != identifiers.size() || positions.size() != identifiers.size())
        return Result<QList<LoadedMenuExtra>>::failure(u"the menu-bar server's list has the wrong form"_s);
    QList<LoadedMenuExtra> extras;
    for (qsizetype i = 0; i < identifiers.size(); ++i)
        extras.append({identifiers[i], paths[i], positions[i]});
    return extras;
}

Result<QString> MenuBarClient::menuText() const
{
    const Reply reply = callServer(m_busAddress, u"PrintMenus"_s, {}, headlessTimeoutMs);
    if (!reply.answered)
        return Result<QString>::failure(u"the menu-bar server did not answer: "_s + reply.error);
    if (reply.arguments.size() != 1 || reply.arguments[0].typeId() != QMetaType::QString)
        return Result<QString>::failure(u"the menu-bar server's menu text has the wrong form"_s);
    return reply.arguments[0].toString();
}

MenuBarStatus MenuBarClient::snapshot(const QString& pngPath) const
{
    if (pngPath.isEmpty() || !QDir::isAbsolutePath(pngPath))
        return MenuBarStatus::BadRequest;
    return statusFrom(callServer(m_busAddress, u"Snapshot"_s, {pngPath}, headlessTimeoutMs), u"Snapshot"_s);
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
    }
    return u"unknown status %1"_s.arg(int(status));
}

} // namespace tovana
