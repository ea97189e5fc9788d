/*
 * Tells which applications have windows on an X display and hides, shows or activates them through
 * the window manager. A worker thread reads the X connection: its Watcher turns property changes
 * into snapshots, which are posted to the thread of the source. There take() compares each with
 * the one before and emits the signals, and lost() empties the list when the connection fails.
 * Requests go out from the source's thread on the same connection, once the worker has published
 * it under the mutex. Where no X display can be used, a windowless source refuses the requests
 * with a reason.
 */
#include "applications/DesktopRunningApplications.h"

#include "applications/ApplicationsLog.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <vector>

#ifdef TOVANA_HAVE_XCB
#include <xcb/xcb.h>

#include <climits>
#include <cstring>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tovana {

// Wayland is tested first because DISPLAY is often set there too, for X programs, and would lead
// to the X11 source. Any other platform, such as "offscreen", gets the X11 source as long as
// DISPLAY is set. platformName() is empty before there is a QGuiApplication.
std::unique_ptr<RunningApplicationsSource> makeDesktopRunningApplications()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(u"wayland"_s))
        return std::make_unique<WindowlessRunningApplications>(u"Wayland tells no program of the others' windows"_s);
#ifdef TOVANA_HAVE_XCB
    if (platform == u"xcb"_s || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::make_unique<X11RunningApplications>();
    return std::make_unique<WindowlessRunningApplications>(
        u"there is no X display (the window system is \"%1\")"_s.arg(platform));
#else
    return std::make_unique<WindowlessRunningApplications>(u"this build reads no X11 window lists"_s);
#endif
}

WindowlessRunningApplications::WindowlessRunningApplications(QString why, QObject* parent)
    : RunningApplicationsSource(parent), m_why(std::move(why))
{
}

void WindowlessRunningApplications::start()
{
    // The reason is logged on the first call only, while listed() is emitted on each call, so
    // whoever waits for the first list gets an answer although it is empty.
    if (!m_started) {
        m_started = true;
        logLine(lcApplications(), u"running applications: %1; only the suite's own programs are listed, "
                                  u"and applications cannot be hidden or shown"_s.arg(m_why));
    }
    emit listed();
}

Status WindowlessRunningApplications::hide(const QString&)
{
    return refused(u"hidden"_s);
}

Status WindowlessRunningApplications::show(const QString&)
{
    return refused(u"shown"_s);
}

Status WindowlessRunningApplications::activate(const QString&)
{
    return refused(u"brought forward"_s);
}

// The verb completes the message: hide() gives "applications cannot be hidden here", followed by
// the reason in brackets.
Status WindowlessRunningApplications::refused(const QString& what) const
{
    return Status::failure(u"applications cannot be %1 here (%2)"_s.arg(what, m_why));
}

// One reading of the window list, passed by value from the worker to the source's thread. The
// application of each window is the identifier of an entry in applications, and active is either
// such an identifier or empty.
struct X11RunningApplications::Snapshot {
    struct Window {
        quint32 id = 0;
        QString application; // identifier
        bool iconic = false;
    };
    QList<LaunchedApplication> applications;
    QList<Window> windows; // in the window manager's order
    QString active;        // identifier; empty for none
};

#ifdef TOVANA_HAVE_XCB

namespace {

// An atom that could not be interned stays XCB_ATOM_NONE.
struct Atoms {
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t typeDock = XCB_ATOM_NONE;
    xcb_atom_t typeDesktop = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t stateSkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState = XCB_ATOM_NONE;
    xcb_atom_t name = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
    xcb_atom_t wake = XCB_ATOM_NONE;
};

// ICCCM's WM_STATE values and the pager's source indication of EWMH.
constexpr uint32_t iconicState = 3;
constexpr uint32_t sourcePager = 2;

Atoms internAtoms(xcb_connection_t* connection)
{
    // The order has to match that of fields below, since the index alone ties a name to its
    // member: names[3], "_NET_WM_WINDOW_TYPE", ends up in windowType. A new atom goes into both
    // lists at the same place.
    const char* const names[] = {"_NET_CLIENT_LIST",          "_NET_ACTIVE_WINDOW",       "_NET_WM_PID",
                                 "_NET_WM_WINDOW_TYPE",       "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP",
                                 "_NET_WM_STATE",             "_NET_WM_STATE_SKIP_TASKBAR", "WM_STATE",
                                 "WM_CHANGE_STATE",           "_NET_WM_NAME",             "UTF8_STRING",
                                 "_TOVANA_RUNNING_APPLICATIONS_WAKE"};
    constexpr size_t count = sizeof(names) / sizeof(names[0]);
    xcb_intern_atom_cookie_t cookies[count];
    // All requests are sent before the first reply is read, so the 13 atoms cost about one round
    // trip to the server and not 13.
    for (size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(strlen(names[i])), names[i]);
    xcb_atom_t values[count];
    for (size_t i = 0; i < count; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        values[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    Atoms atoms;
    xcb_atom_t* fields[] = {&atoms.clientList, &atoms.activeWindow, &atoms.pid,       &atoms.windowType,
                            &atoms.typeDock,   &atoms.typeDesktop,  &atoms.state,     &atoms.stateSkipTaskbar,
                            &atoms.wmState,    &atoms.wmChangeState, &atoms.name,     &atoms.utf8,
                            &atoms.wake};
    for (size_t i = 0; i < count; ++i)
        *fields[i] = values[i];
    return atoms;
}

// Only sends the request; the cookie has to go to takeProperty(), which waits for the reply and
// frees it. The limit counts units of 4 bytes, so 256 allows 1024 bytes, and a longer value is cut
// there.
xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      uint32_t longs)
{
    return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs);
}

// The reply as bytes (8-bit formats) or as 32-bit values; empty when the
// window or property is gone.
struct Property {
    QByteArray bytes;
    std::vector<uint32_t> values;
};

// Blocks until the reply is in. A window destroyed in the meantime gives an error instead of a
// reply, and the result is then empty like that of a property that is not set.
Property takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    Property property;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return property;
    const int length = xcb_get_property_value_length(reply);
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    // The length is in bytes for both formats, and xcb hands over 32-bit values packed in 4 bytes
    // each: a length of 8 gives two values. A property that is not set has format 0 and fills
    // neither member.
    if (reply->format == 8 && length > 0)
        property.bytes = QByteArray(data, length);
    else if (reply->format == 32 && length >= 4) {
        const auto* longs = reinterpret_cast<const uint32_t*>(data);
        property.values.assign(longs, longs + length / 4);
    }
    std::free(reply);
    return property;
}

QString localHostName()
{
    // Zeroed and one byte longer than what gethostname() may fill, so the name ends in a null byte
    // even if it was cut.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

// Follows the link /proc/1234/exe for the process 1234. Empty when the process has ended or the
// link may not be read, as can happen with another user's process. readlink() adds no null byte,
// hence the explicit length.
QString executableOf(qint64 pid)
{
    char target[PATH_MAX + 1] = {};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = ::readlink(link.constData(), target, sizeof(target) - 1);
    if (length <= 0)
        return {};
    QString path = QString::fromLocal8Bit(target, length);
    // A program replaced on disk while it runs.
    if (path.endsWith(u" (deleted)"_s))
        path.chop(10);
    return path;
}

// One client window as the worker has seen it.
struct WindowInfo {
    QString windowClass;
    QString instanceName;
    // 0 when the window names no process.
    qint64 pid = 0;
    QString machine;
    // As it was when the window was first described; a change of title does not lead to a new
    // reading.
    QString title;
    // Not to be listed: a dock, a desktop or a window that asks to be left out of taskbars. It
    // stays in the known windows all the same, so it is not described anew for each snapshot.
    bool excluded = false;
    bool iconic = false;
};

// The worker's side: the connection, read until told to stop.
class Watcher {
public:
    Watcher(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms)
        : c(connection), root(root), atoms(atoms), hostName(localHostName())
    {
    }

    // Reads what changed since the last call; the first call reads all.
    X11RunningApplications::Snapshot snapshot();
    // A PropertyNotify: whether a new snapshot is due.
    bool noteProperty(const xcb_property_notify_event_t& event);

private:
    void describe(const std::vector<xcb_window_t>& fresh);
    void refreshStates(const QSet<xcb_window_t>& windows);

    xcb_connection_t* c;
    xcb_window_t root;
    Atoms atoms;
    QString hostName;
    // After a snapshot it holds exactly the windows of the last client list, the excluded ones
    // among them.
    QHash<xcb_window_t, WindowInfo> known;
    QSet<xcb_window_t> stale; // whose state changed since the last snapshot
};

// On the root window the list of clients and the active window count; on a known client window,
// its two state properties. Windows not known yet are ignored, as describe() reads them whole once
// they are listed.
bool Watcher::noteProperty(const xcb_property_notify_event_t& event)
{
    if (event.window == root)
        return event.atom == atoms.clientList || event.atom == atoms.activeWindow;
    if (known.contains(event.window) && (event.atom == atoms.wmState || event.atom == atoms.state)) {
        stale.insert(event.window);
        return true;
    }
    return false;
}

// Works in two passes: the first sends eight property requests for each window, the second
// collects the replies. The waiting thus does not grow with a round trip for each property, which
// matters most in the first snapshot, when every window is fresh.
void Watcher::describe(const std::vector<xcb_window_t>& fresh)
{
    struct Asked {
        xcb_window_t window;
        xcb_get_property_cookie_t pid, wmClass, type, state, machine, name, legacyName, wmState;
    };
    std::vector<Asked> asked;
    asked.reserve(fresh.size());
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t window : fresh) {
        // Our own mask on the window: its state changes are told to us too.
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        // Asked after the event mask is set. The server handles the requests of a connection in
        // order, so a change is either in these replies or reported as an event later.
        asked.push_back({window, askProperty(c, window, atoms.pid, 1), askProperty(c, window, XCB_ATOM_WM_CLASS, 256),
                         askProperty(c, window, atoms.windowType, 32), askProperty(c, window, atoms.state, 32),
                         askProperty(c, window, XCB_ATOM_WM_CLIENT_MACHINE, 64),
                         askProperty(c, window, atoms.name, 256), askProperty(c, window, XCB_ATOM_WM_NAME, 256),
                         askProperty(c, window, atoms.wmState, 2)});
    }
    for (const Asked& a : asked) {
        WindowInfo info;
        const Property pid = takeProperty(c, a.pid);
        if (!pid.values.empty())
            info.pid = pid.values.front();
        // WM_CLASS holds the instance and then the class, each ended by a null byte: "gimp",
        // "Gimp" and an empty rest after the split. value() gives an empty string for a part that
        // is missing.
        const QList<QByteArray> parts = takeProperty(c, a.wmClass).bytes.split('\0');
        if (!parts.isEmpty())
            info.instanceName = QString::fromLocal8Bit(parts.value(0));
        info.windowClass = QString::fromLocal8Bit(parts.value(1));
        for (const uint32_t type : takeProperty(c, a.type).values) {
            if (type == atoms.typeDock || type == atoms.typeDesktop)
                info.excluded = true;
        }
        for (const uint32_t state : takeProperty(c, a.state).values) {
            if (state == atoms.stateSkipTaskbar)
                info.excluded = true;
        }
        const QByteArray machine = takeProperty(c, a.machine).bytes;
        info.machine = QString::fromLocal8Bit(machine.left(machine.indexOf('\0')));
        const QByteArray name = takeProperty(c, a.name).bytes;
        const QByteArray legacyName = takeProperty(c, a.legacyName).bytes;
        // _NET_WM_NAME is UTF-8 and preferred; WM_NAME is the older property, read as Latin-1.
        info.title = name.isEmpty() ? QString::fromLatin1(legacyName) : QString::fromUtf8(name);
        const Property wmState = takeProperty(c, a.wmState);
        // The first value of WM_STATE is the state. A window without the property counts as not
        // iconified.
        info.iconic = !wmState.values.empty() && wmState.values.front() == iconicState;
        // Stored even when the window vanished during the reading and its replies were empty; the
        // next snapshot whose list lacks it removes it.
        known.insert(a.window, info);
    }
}

// Reads just the two state properties of windows already known, in the same two passes as
// describe().
void Watcher::refreshStates(const QSet<xcb_window_t>& windows)
{
    struct Asked {
        xcb_window_t window;
        xcb_get_property_cookie_t wmState, state;
    };
    std::vector<Asked> asked;
    for (const xcb_window_t window : windows)
        asked.push_back({window, askProperty(c, window, atoms.wmState, 2), askProperty(c, window, atoms.state, 32)});
    for (const Asked& a : asked) {
        const Property wmState = takeProperty(c, a.wmState);
        const Property state = takeProperty(c, a.state);
        auto found = known.find(a.window);
        // A window may have changed its state and then left the client list; snapshot() has
        // already dropped it from the known ones by then.
        if (found == known.end())
            continue;
        found->iconic = !wmState.values.empty() && wmState.values.front() == iconicState;
        bool skip = false;
        for (const uint32_t value : state.values)
            skip = skip || value == atoms.stateSkipTaskbar;
        // Docks and desktops stay out whatever their state says.
        if (skip)
            found->excluded = true;
    }
}

// Brings the known windows in line with the client list (drop those gone, describe the fresh,
// refresh the changed) and only then groups them into applications. The order matters: the
// grouping relies on an entry for each listed window, and looking up a missing one would insert a
// blank.
X11RunningApplications::Snapshot Watcher::snapshot()
{
    // Asked with the type WINDOW, so a property of another type gives no values and the list
    // counts as empty. The limit allows for 65536 windows.
    const xcb_get_property_cookie_t listCookie = xcb_get_property(c, 0, root, atoms.clientList, XCB_ATOM_WINDOW, 0, 65536);
    const xcb_get_property_cookie_t activeCookie = xcb_get_property(c, 0, root, atoms.activeWindow, XCB_ATOM_WINDOW, 0, 1);
    const Property list = takeProperty(c, listCookie);
    const Property active = takeProperty(c, activeCookie);

    std::vector<xcb_window_t> fresh;
    QSet<xcb_window_t> present;
    for (const uint32_t window : list.values) {
        present.insert(window);
        if (!known.contains(window))
            fresh.push_back(window);
    }
    // Windows that left the list are forgotten, since the server may give their numbers to new
    // windows, which then have to be described from the start.
    for (auto it = known.begin(); it != known.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = known.erase(it);
    }
    // Taken over and cleared at once, so each change is read for one snapshot. Fresh windows are
    // left out below, as describe() reads their states anyway.
    QSet<xcb_window_t> changed = stale;
    stale.clear();
    for (const xcb_window_t window : fresh)
        changed.remove(window);
    describe(fresh);
    if (!changed.isEmpty())
        refreshStates(changed);

    X11RunningApplications::Snapshot snapshot;
    QHash<QString, qsizetype> byIdentifier;
    const xcb_window_t activeWindow = active.values.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.values.front();
    for (const uint32_t window : list.values) {
        const WindowInfo& info = known[window];
        if (info.excluded)
            continue;
        const QString group = info.windowClass.isEmpty() ? info.instanceName : info.windowClass;
        // Windows of one process and class form one application: process 1234 with the class
        // "Gimp" gives "x11:1234:Gimp" for all its windows. Without a class or instance the window
        // number stands in, as in "x11:1234:#77", and each such window is an application of its
        // own.
        const QString identifier = u"x11:%1:%2"_s.arg(info.pid).arg(group.isEmpty() ? u"#%1"_s.arg(window) : group);
        // The first window of a group in the client list gives the application its names and
        // title; later ones only add to the windows.
        if (!byIdentifier.contains(identifier)) {
            LaunchedApplication app;
            app.identifier = identifier;
            app.windowClass = info.windowClass;
            app.instanceName = info.instanceName;
            app.processId = info.pid;
            app.windowTitle = info.title;
            // A process number means something only on its own machine.
            if (info.pid > 0 && (info.machine.isEmpty() || info.machine == hostName))
                app.executable = executableOf(info.pid);
            byIdentifier.insert(identifier, snapshot.applications.size());
            snapshot.applications << app;
        }
        snapshot.windows << X11RunningApplications::Snapshot::Window{window, identifier, info.iconic};
        // Not reached for an excluded window, so active stays empty while a dock or the desktop is
        // the active window.
        if (window == activeWindow)
            snapshot.active = identifier;
    }
    return snapshot;
}

} // namespace

// What the two threads share. The worker touches stopping, the mutex and the four members
// published under it; the snapshot, the flags and hiddenByUs belong to the source's thread and
// need no lock.
struct X11RunningApplications::Private {
    QString display;
    QThread* worker = nullptr;
    std::atomic<bool> stopping{false};
    // Set by the worker once connected; the main thread sends requests on it.
    QMutex mutex;
    // Null until the worker has connected, and for good if it cannot. Once set it stays set even
    // after the connection breaks, until the destructor disconnects it.
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    // A window of our own that is never mapped; a message to it gets the worker out of its wait.
    xcb_window_t wake = XCB_WINDOW_NONE;
    Atoms atoms;

    Snapshot current;
    // listed() has been emitted; until then take() and lost() report no single changes.
    bool listed = false;
    // The connection failed or broke; there is no second attempt, and requests are refused from
    // then on.
    bool gone = false;
    // The windows this source iconified: whether each has been seen iconified since.
    QHash<quint32, bool> hiddenByUs;

    QList<quint32> windowsOf(const QString& identifier) const
    {
        QList<quint32> windows;
        for (const Snapshot::Window& window : current.windows) {
            if (window.application == identifier)
                windows << window.id;
        }
        return windows;
    }
    // As of the last snapshot, so a request just sent does not show here yet. False for a window
    // that is not listed.
    bool isIconic(quint32 id) const
    {
        for (const Snapshot::Window& window : current.windows) {
            if (window.id == id)
                return window.iconic;
        }
        return false;
    }
    // Sends what send() asks for about the application's windows, and then
    // flushes; fails when the application is not (or no longer) listed.
    Status request(const QString& identifier, const std::function<void(const QList<quint32>&)>& send)
    {
        const QList<quint32> windows = windowsOf(identifier);
        // A listed window also proves that the connection is set, since the worker publishes it
        // before it delivers its first snapshot.
        if (gone || windows.isEmpty())
            return Status::failure(QStringLiteral("no application %1 runs").arg(identifier));
        QMutexLocker lock(&mutex);
        send(windows);
        // Without the flush the requests could stay in xcb's buffer. Success means only that they
        // were sent; whether the window manager complied shows in a later snapshot.
        xcb_flush(connection);
        return {};
    }
    // A message to the window manager about window, as the root window's
    // redirecting client hears it.
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        // The event has room for five 32-bit values, so data must not hold more; those not given
        // stay 0. Called from within request(), which holds the mutex and flushes afterwards.
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        int i = 0;
        for (const uint32_t value : data)
            event.data.data32[i++] = value;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
};

X11RunningApplications::X11RunningApplications(QString display, QObject* parent)
    : RunningApplicationsSource(parent), d(std::make_unique<Private>())
{
    d->display = std::move(display);
}

X11RunningApplications::~X11RunningApplications()
{
    if (d->worker) {
        // Set before the message is sent, because a worker that has not connected yet cannot be
        // sent one. It publishes the connection under the same mutex and then finds the flag at
        // the head of its loop.
        d->stopping = true;
        {
            QMutexLocker lock(&d->mutex);
            if (d->connection && d->wake != XCB_WINDOW_NONE) {
                xcb_client_message_event_t event = {};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = d->wake;
                event.type = d->atoms.wake;
                // With an empty event mask the server sends the event to the client that created
                // the window, which is this very connection.
                xcb_send_event(d->connection, 0, d->wake, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
                xcb_flush(d->connection);
            }
        }
        // The worker uses both the connection and the private data, so neither may go before it
        // has ended.
        d->worker->wait();
        delete d->worker;
    }
    if (d->connection)
        xcb_disconnect(d->connection);
}

// Returns at once; the connection is made on the worker, and the outcome arrives later as a call
// of take() or lost().
void X11RunningApplications::start()
{
    if (d->worker)
        return;
    const QByteArray display = d->display.toLocal8Bit();
    Private* shared = d.get();
    d->worker = QThread::create([this, shared, display] {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        // xcb_connect() gives an object even when it fails, and that has to be released too. It is
        // not published, so the destructor finds no connection.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            QMetaObject::invokeMethod(this, [this] { lost(u"the X server cannot be reached"_s); }, Qt::QueuedConnection);
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Steps to the screen that the display name asks for: ":0.1" gives screen number 1 and
        // thus one step.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        const Atoms atoms = internAtoms(c);
        const xcb_window_t wake = xcb_generate_id(c);
        xcb_create_window(c, 0, wake, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Selected before the first snapshot is read, so a window opened just after it is still
        // reported.
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        {
            QMutexLocker lock(&shared->mutex);
            shared->connection = c;
            shared->root = root;
            shared->wake = wake;
            shared->atoms = atoms;
        }
        Watcher watcher(c, root, atoms);
        // Queued, so take() runs on the thread of the source and the snapshots arrive in the order
        // they were made.
        const auto deliver = [this](Snapshot snapshot) {
            QMetaObject::invokeMethod(this, [this, snapshot = std::move(snapshot)] { take(snapshot); },
                                      Qt::QueuedConnection);
        };
        // Delivered without waiting for an event, as a quiet desktop might send none for a long
        // time.
        deliver(watcher.snapshot());
        while (!shared->stopping) {
            xcb_generic_event_t* event = xcb_wait_for_event(c);
            // No event means that the connection is broken. It is left to the destructor, since
            // the source's thread may still hold it.
            if (!event) {
                QMetaObject::invokeMethod(this, [this] { lost(u"the connection to the X server broke"_s); },
                                          Qt::QueuedConnection);
                return;
            }
            bool due = false;
            bool stop = false;
            // Handles all events already waiting before it reads anew, so a burst of five property
            // changes costs one snapshot.
            do {
                // The top bit marks events sent by a client, as the wake message is, and has to be
                // masked out. Errors, such as one for a window that vanished before its mask was
                // set, have type 0 and are passed over.
                const uint8_t type = event->response_type & 0x7f;
                // noteProperty() stands before the "or" so that it is called even when a snapshot
                // is already due; it also records which window changed.
                if (type == XCB_PROPERTY_NOTIFY)
                    due = watcher.noteProperty(*reinterpret_cast<xcb_property_notify_event_t*>(event)) || due;
                else if (type == XCB_CLIENT_MESSAGE &&
                         reinterpret_cast<xcb_client_message_event_t*>(event)->window == wake)
                    stop = true;
                std::free(event);
            } while ((event = xcb_poll_for_event(c)));
            if (stop || shared->stopping)
                return;
            if (due)
                deliver(watcher.snapshot());
        }
    });
    d->worker->setObjectName(u"tovana-running-applications"_s);
    d->worker->start();
}

// The new snapshot is in place before any signal goes out, so a receiver that asks for the
// applications gets the new list.
void X11RunningApplications::take(const Snapshot& snapshot)
{
    const Snapshot previous = std::exchange(d->current, snapshot);
    // A window seen iconified after we hid it and then seen back was brought
    // back by someone else: no longer ours to show. (Lists made before the
    // window manager iconified it still show it as it was.)
    for (const Snapshot::Window& window : snapshot.windows) {
        const auto hidden = d->hiddenByUs.find(window.id);
        if (hidden == d->hiddenByUs.end())
            continue;
        // The value goes from false (asked to iconify) to true (seen iconified), and the entry is
        // removed when the window is then seen open. A snapshot made before the window manager
        // acted finds false with an open window and changes nothing.
        if (window.iconic)
            *hidden = true;
        else if (*hidden)
            d->hiddenByUs.erase(hidden);
    }
    // The first snapshot is announced as a whole by listed(), not with a launch for each
    // application already running.
    if (!d->listed) {
        d->listed = true;
        emit listed();
        if (!snapshot.active.isEmpty())
            emit activeApplicationChanged();
        return;
    }
    const auto has = [](const QList<LaunchedApplication>& apps, const QString& identifier) {
        return std::any_of(apps.begin(), apps.end(),
                           [&](const LaunchedApplication& app) { return app.identifier == identifier; });
    };
    // Ends are reported before launches, from the previous list, as the current one no longer has
    // these applications.
    for (const LaunchedApplication& app : previous.applications) {
        if (!has(snapshot.applications, app.identifier))
            emit applicationTerminated(app);
    }
    for (const LaunchedApplication& app : snapshot.applications) {
        if (!has(previous.applications, app.identifier))
            emit applicationLaunched(app);
    }
    if (previous.active != snapshot.active)
        emit activeApplicationChanged();
}

void X11RunningApplications::lost(const QString& why)
{
    const bool hadApplications = !d->current.applications.isEmpty();
    // Copied before the list is emptied, so the signals below can still name the applications
    // while the source already reports none.
    const QList<LaunchedApplication> gone = d->current.applications;
    d->current = {};
    if (!d->gone) {
        d->gone = true;
        logLine(lcApplications(), u"running applications: %1 (%2); only the suite's own programs are listed from "
                                  u"now on"_s.arg(why, d->display.isEmpty() ? qEnvironmentVariable("DISPLAY") : d->display));
    }
    // The connection failed before a first snapshot: the empty list is announced all the same, so
    // that nobody waits for it in vain.
    if (!d->listed) {
        d->listed = true;
        emit listed();
        return;
    }
    if (hadApplications) {
        for (const LaunchedApplication& app : gone)
            emit applicationTerminated(app);
        emit activeApplicationChanged();
    }
}

QList<LaunchedApplication> X11RunningApplications::launchedApplications() const
{
    return d->current.applications;
}

// Identifiers begin with "x11:", so an empty active matches none and the result is empty.
std::optional<LaunchedApplication> X11RunningApplications::activeApplication() const
{
    for (const LaunchedApplication& app : d->current.applications) {
        if (app.identifier == d->current.active)
            return app;
    }
    return std::nullopt;
}

// True from the start, even before the first list, until the connection is lost.
bool X11RunningApplications::canHideAndShow() const
{
    return !d->gone;
}

Status X11RunningApplications::hide(const QString& identifier)
{
    return d->request(identifier, [this](const QList<quint32>& windows) {
        for (const quint32 window : windows) {
            // Windows already iconified are neither asked again nor recorded, so show() does not
            // open those that were iconified by other means.
            if (d->isIconic(window))
                continue;
            d->sendToRoot(window, d->atoms.wmChangeState, {iconicState});
            d->hiddenByUs.insert(window, false);
        }
    });
}

Status X11RunningApplications::show(const QString& identifier)
{
    return d->request(identifier, [this](const QList<quint32>& windows) {
        for (const quint32 window : windows) {
            // Only windows that hide() iconified are restored. With none of them the call still
            // succeeds and changes nothing.
            if (!d->hiddenByUs.contains(window))
                continue;
            // Mapping an iconified window asks the window manager to restore it.
            xcb_map_window(d->connection, window);
            d->hiddenByUs.remove(window);
        }
    });
}

Status X11RunningApplications::activate(const QString& identifier)
{
    return d->request(identifier, [this](const QList<quint32>& windows) {
        // Takes the last of the application's windows in the client list; request() has made sure
        // that there is one. The values are the source indication, the time and the requestor's
        // own active window, 0 for none.
        d->sendToRoot(windows.constLast(), d->atoms.activeWindow, {sourcePager, XCB_CURRENT_TIME, 0});
    });
}

#else // no xcb: a source that never connects

// Empty, but defined, since the unique_ptr to it needs a complete type to create and delete it.
struct X11RunningApplications::Private {};

X11RunningApplications::X11RunningApplications(QString, QObject* parent)
    : RunningApplicationsSource(parent), d(std::make_unique<Private>())
{
}
X11RunningApplications::~X11RunningApplications() = default;
void X11RunningApplications::start()
{
    lost(u"this build reads no X11 window lists"_s);
}
void X11RunningApplications::take(const Snapshot&) {}
// Emits listed() although nothing was read, so a receiver that waits for the first list goes on
// with an empty one.
void X11RunningApplications::lost(const QString& why)
{
    logLine(lcApplications(), u"running applications: %1"_s.arg(why));
    emit listed();
}
QList<LaunchedApplication> X11RunningApplications::launchedApplications() const { return {}; }
std::optional<LaunchedApplication> X11RunningApplications::activeApplication() const { return std::nullopt; }
bool X11RunningApplications::canHideAndShow() const { return false; }
Status X11RunningApplications::hide(const QString&) { return Status::failure(u"no X11 here"_s); }
Status X11RunningApplications::show(const QString&) { return Status::failure(u"no X11 here"_s); }
Status X11RunningApplications::activate(const QString&) { return Status::failure(u"no X11 here"_s); }

#endif

} // namespace tovana
