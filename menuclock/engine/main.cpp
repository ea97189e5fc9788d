// ScreenSaverEngine: runs one screen-effect module as the desktop
// background. It makes a window of the desktop type as large as the screen
// (the window manager keeps it below every other window), runs the module in
// it by its window id, and ends the module and itself on SIGTERM or SIGINT,
// or when the module ends.
//
//   ScreenSaverEngine -background [-module <name>]
//
// The name is looked up only among the modules of the module folders;
// without one the module run last is run again (else the first one listed).

#include "ScreenEffectModules.h"

#include "log/Log.h"
#include "settings/SettingsDomain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <csignal>
#include <cstring>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcScreenEffectEngine, "tovana.screeneffects")

namespace {

const QString engineDomain = u"com.norvane.ScreenSaverEngine"_s;
const QString currentModuleKey = u"CurrentModule"_s;

void say(const QString& line)
{
    tovana::logLine(lcScreenEffectEngine(), line);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// The desktop window: screen-sized, black, of the desktop type, at the bottom.
xcb_window_t makeDesktopWindow(xcb_connection_t* connection, xcb_screen_t* screen)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const xcb_atom_t desktopType = atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &desktopType);
    const char title[] = "ScreenSaverEngine";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    const char windowClass[] = "ScreenSaverEngine\0ScreenSaverEngine";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof windowClass, windowClass);
    xcb_map_window(connection, window);
    const uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_flush(connection);
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    // The signals arrive through a descriptor the event loop watches.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    const int signalDescriptor = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);

    QCoreApplication application(argc, argv);
    const std::optional<ScreenEffectModules::EngineRequest> request =
        ScreenEffectModules::parseEngineArguments(application.arguments().mid(1));
    if (!request || !request->background) {
        say(u"usage: ScreenSaverEngine -background [-module <name>]"_s);
        return 2;
    }

    const QList<ScreenEffectFolder> folders = ScreenEffectModules::standardFolders();
    tovana::SettingsDomain& settings = tovana::SettingsDomain::named(engineDomain);
    QString name = request->module.value_or(settings.string(currentModuleKey).value_or(QString()));
    if (!request->module && !ScreenEffectModules::program(name, folders))
        name = ScreenEffectModules::list(folders).value(0);
    const std::optional<QString> program = ScreenEffectModules::program(name, folders);
    if (!program) {
        say(u"no screen-effect module \"%1\""_s.arg(name));
        return 1;
    }
    if (request->module) {
        settings.setValue(currentModuleKey, name);
        if (const tovana::Status saved = settings.synchroniseBlocking(); !saved)
            say(u"the module's name was not kept: %1"_s.arg(saved.error()));
    }

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        say(u"no X display to run \"%1\" on"_s.arg(name));
        xcb_disconnect(connection);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = makeDesktopWindow(connection, screens.data);

    QProcess module;
    module.setProcessChannelMode(QProcess::ForwardedChannels);
    module.setStandardInputFile(QProcess::nullDevice());
    // The module must not inherit the blocked signals, or SIGTERM would not
    // end it.
    module.setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    QObject::connect(&module, &QProcess::finished, &application, [&](int code, QProcess::ExitStatus) {
        say(u"the module \"%1\" ended (%2)"_s.arg(name).arg(code));
        application.exit(0);
    });
    QObject::connect(&module, &QProcess::errorOccurred, &application, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            say(u"the module \"%1\" did not start: %2"_s.arg(name, module.errorString()));
            application.exit(1);
        }
    });

    QSocketNotifier signalNotifier(signalDescriptor, QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, [&] {
        signalfd_siginfo info;
        while (read(signalDescriptor, &info, sizeof info) == sizeof info) {
        }
        signalNotifier.setEnabled(false);
        if (module.state() == QProcess::NotRunning) {
            application.exit(0);
            return;
        }
        module.terminate();
        QTimer::singleShot(2000, &module, [&] { module.kill(); });
    });

    module.start(*program, {u"-window-id"_s, u"0x%1"_s.arg(window, 0, 16)});
    const int status = application.exec();
    if (module.state() != QProcess::NotRunning) {
        module.kill();
        module.waitForFinished(2000);
    }
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
    close(signalDescriptor);
    return status;
}
