// tovana-menubar: the menu-bar server, and the command line that talks to a
// running one.
//
//   tovana-menubar [--no-restore]         run the server
//   tovana-menubar --add <bundle> [--position <n>]
//   tovana-menubar --remove <identifier>
//   tovana-menubar --list
//   tovana-menubar --print-menus
//   tovana-menubar --snapshot <file.png>
//   tovana-menubar --install-autostart

#include "Autostart.h"
#include "MenuBarService.h"
#include "MenuBarWindow.h"
#include "MenuExtraHost.h"

#include "menubar/MenuBarClient.h"
#include "menubar/MenuBarNames.h"
#include "menubar/MenuExtra.h"
#include "menubar/StatusBar.h"

#include "ServerLog.h"
#include "StatusNotifierHost.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "statusnotifier/StatusNotifierWatcher.h"
#include "time/SystemClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMenuBarServer, "tovana.menubar.server")
using namespace tovana;

namespace {

// The commands that talk to a running server (or only print) need no display.
const char* const clientOptions[] = {"--add",     "--remove", "--list", "--print-menus", "--snapshot",
                                     "--install-autostart", "--help", "--help-all", "-h", "--version", "-v"};

bool isClientCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char* option : clientOptions) {
            if (argument == option || argument.startsWith(QByteArray(option) + '='))
                return true;
        }
    }
    return false;
}

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(u"The Tovana menu bar: hosts menu-extra plug-ins at the top of the screen."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {u"no-restore"_s, u"Run the server without loading the extras it remembers."_s},
        {u"add"_s, u"Ask the running server to load the bundle at <path>."_s, u"path"_s},
        {u"position"_s, u"With --add: the extra's position (lower is further left; default 999)."_s, u"n"_s,
         u"999"_s},
        {u"remove"_s, u"Ask the running server to remove the extra <identifier>."_s, u"identifier"_s},
        {u"list"_s, u"List the loaded extras: identifier, position and bundle path."_s},
        {u"print-menus"_s, u"Print each extra with its menu as indented text."_s},
        {u"snapshot"_s, u"Write the bar as a PNG image to <file>."_s, u"file"_s},
        {u"install-autostart"_s, u"Start this server at login (an XDG autostart entry)."_s},
    });
}

void printLine(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

int reportStatus(MenuBarStatus status, const QString& what)
{
    if (status == MenuBarStatus::Ok)
        return 0;
    printLine(stderr, u"tovana-menubar: %1: %2"_s.arg(what, describeMenuBarStatus(status)));
    return 1;
}

// The command line waits for each answer: it is a plain QCoreApplication
// with no windows to keep alive.
int runClient(const QCommandLineParser& parser)
{
    const MenuBarClient client;
    if (parser.isSet(u"install-autostart"_s)) {
        const Result<QString> written = installAutostart(QCoreApplication::applicationFilePath());
        if (!written) {
            printLine(stderr, u"tovana-menubar: "_s + written.error());
            return 1;
        }
        printLine(stdout, *written);
        return 0;
    }
    if (parser.isSet(u"add"_s)) {
        bool ok = false;
        const int position = parser.value(u"position"_s).toInt(&ok);
        if (!ok) {
            printLine(stderr, u"tovana-menubar: --position wants a whole number"_s);
            return 2;
        }
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(u"add"_s)));
        return reportStatus(client.addMenuExtraBlocking(path, position), path);
    }
    if (parser.isSet(u"remove"_s)) {
        const QString identifier = parser.value(u"remove"_s);
        return reportStatus(client.removeMenuExtraBlocking(identifier), identifier);
    }
    if (parser.isSet(u"list"_s)) {
        const Result<QList<LoadedMenuExtra>> extras = client.listMenuExtrasBlocking();
        if (!extras) {
            printLine(stderr, u"tovana-menubar: "_s + extras.error());
            return 1;
        }
        for (const LoadedMenuExtra& extra : *extras)
            printLine(stdout, u"%1\t%2\t%3"_s.arg(extra.identifier).arg(extra.position).arg(extra.bundlePath));
        return 0;
    }
    if (parser.isSet(u"print-menus"_s)) {
        const Result<QString> text = client.menuTextBlocking();
        if (!text) {
            printLine(stderr, u"tovana-menubar: "_s + text.error());
            return 1;
        }
        const QByteArray bytes = text->toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return 0;
    }
    if (parser.isSet(u"snapshot"_s)) {
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(u"snapshot"_s)));
        return reportStatus(client.snapshotBlocking(path), path);
    }
    return 2;
}

// SIGTERM and SIGINT end the server through the event loop, so every extra
// hears willUnload() before the process goes.
int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool quitOnSignals(QObject* context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// A private connection: the bus name and the object go through one ordered
// connection, whatever the plug-ins do with the shared one.
QDBusConnection serverConnection(const QString& name = u"tovana-menubar-server"_s)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                             : QDBusConnection::connectToBus(address, name);
}

int runServer(QApplication& app, const QCommandLineParser& parser)
{
    QDBusConnection bus = serverConnection();
    if (!bus.isConnected()) {
        logLine(lcMenuBarServer(), u"tovana-menubar: no session bus: "_s + bus.lastError().message());
        return 1;
    }
    // The server's own settings, made here and handed in; installed for the
    // process so that nothing in it reaches another store.
    SettingsStore store(Paths::userPreferences(), SystemClock::system());
    store.setStandardName(menuBarNames::settingsDomain());
    SettingsStore::install(store);
    SettingsDomain& settings = store.standard();
    MenuExtraHost host(settings);
    MenuBarWindow bar;
    // The plug-ins' status items sit left of all menu extras.
    StatusBar& statusBar = StatusBar::system();
    MenuBarService service(host, bar, statusBar);
    const auto arrange = [&] {
        QList<MenuExtra*> shown;
        for (StatusItem* item : statusBar.items())
            shown.append(item);
        bar.arrange(shown + host.extras());
    };
    QObject::connect(&host, &MenuExtraHost::extrasChanged, &bar, arrange);
    QObject::connect(&statusBar, &StatusBar::itemsChanged, &bar, arrange);

    // Other programs' status items: the bar keeps the desktop's register of
    // them when nobody else does, and shows them beside its own. The host
    // talks to the register over a connection of its own, wherever the
    // register is.
    StatusNotifierWatcher notifierWatcher(bus);
    StatusNotifierHost notifierHost(serverConnection(u"tovana-menubar-host"_s), statusBar);
    service.describeNotifierItemsWith(notifierHost);

    // The object first: a client that sees the name may call at once.
    if (!bus.registerObject(menuBarNames::objectPath(), &service, QDBusConnection::ExportAllSlots)) {
        logLine(lcMenuBarServer(),
                u"tovana-menubar: cannot offer %1 on the session bus"_s.arg(menuBarNames::objectPath()));
        return 1;
    }
    if (!quitOnSignals(&app))
        logLine(lcMenuBarServer(), u"tovana-menubar: SIGTERM and SIGINT will not end the server cleanly"_s);

    // The bar shows once the bus name is ours; the event loop runs meanwhile.
    // DBUS_NAME_FLAG_DO_NOT_QUEUE, and nothing but becoming the primary owner
    // (1) will do: a server that runs already keeps the bar.
    QDBusMessage request = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                          u"org.freedesktop.DBus"_s, u"RequestName"_s);
    request << menuBarNames::busName() << uint(4);
    auto* naming = new QDBusPendingCallWatcher(bus.asyncCall(request), &app);
    QObject::connect(naming, &QDBusPendingCallWatcher::finished, &app, [&, naming] {
        naming->deleteLater();
        const QDBusMessage reply = naming->reply();
        const bool owned = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                           && reply.arguments().constFirst().toUInt() == 1;
        if (!owned) {
            logLine(lcMenuBarServer(),
                    reply.type() == QDBusMessage::ReplyMessage
                        ? u"tovana-menubar: another menu-bar server owns %1 on this session bus; this one stops"_s.arg(
                              menuBarNames::busName())
                        : u"tovana-menubar: cannot take %1 on the session bus: %2"_s.arg(menuBarNames::busName(),
                                                                                          reply.errorMessage()));
            QCoreApplication::exit(1);
            return;
        }
        bar.placeOnPrimaryScreen();
        bar.show();
        notifierWatcher.start();
        notifierHost.start();
        if (!parser.isSet(u"no-restore"_s))
            host.restore();
        logLine(lcMenuBarServer(), u"tovana-menubar: ready on %1"_s.arg(menuBarNames::busName()));
    });

    const int result = app.exec();
    host.unloadAll();
    // The status items of the extras just unloaded wait for the event loop,
    // which has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    bus.unregisterObject(menuBarNames::objectPath());
    // Closing the connection at exit gives the bus name up; nothing waits here.
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // Plug-ins link their own copy of the settings code, whose standard domain
    // comes from the application name; both name the server's own domain.
    QCoreApplication::setApplicationName(menuBarNames::settingsDomain());
    QCoreApplication::setOrganizationDomain(QString());
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVANA_VERSION));

    if (isClientCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(app);
        return runClient(parser);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(u"Tovana menu bar"_s);
    // The bar has no window a person closes; only a signal or a quit ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);
    return runServer(app, parser);
}
