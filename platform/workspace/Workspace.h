#pragma once

#include "core/Result.h"
#include "workspace/RunningApplication.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tovana {

class Bundle;
class NotificationCenter;

// The suite's programs as one family on the D-Bus session bus: which of them
// run, bringing one to the front, starting one from its bundle, and the
// notice that one has finished starting.
//
// A program joins by calling announceLaunched() at the very end of its
// start-up, once every observer it needs is registered: from then on it owns
// the well-known bus name busNameFor(<its bundle identifier>) and answers
// "describe yourself" and "come to the front". A program that has not
// announced (or has quit) is not running as far as the suite is concerned;
// nothing here looks at the operating system's process list. Names are unique
// on the bus, so a second copy of a program cannot announce while the first
// runs.
//
// Each announcement is also broadcast once, and every process's workspace
// turns it into the launch notice didLaunchApplicationNotification() on its
// notificationCenter(), with the user information
//   applicationNameKey()                   the process name (text)
//   applicationPathKey()                   the bundle folder (text)
//   applicationBundleIdentifierKey()       the bundle identifier (text)
//   applicationProcessIdentifierKey()      the process id (integer)
// and the workspace itself as object. The announcing process hears its own.
// When the notice arrives, the program's name is already taken, so
// findApplication() finds it.
//
// When a program this workspace knows of (from its launch notice, or from
// an answer to runningApplications() or findApplication()) leaves the bus,
// by quitting or by dying, the quit notice
// didTerminateApplicationNotification() follows on the same centre, with
// the user information its launch notice had. Programs it never heard of
// go unannounced.
//
// On the bus (for dbus-send and for programs not built on this class): each
// program answers on /org/norvane/Tovana/Application, interface
// org.norvane.Tovana.Application, with Describe() -> a{sv} (ProcessName,
// BundlePath, BundleIdentifier, BusName, ProcessId) and Activate(b all); the
// broadcast is the signal org.norvane.Tovana.Workspace.ApplicationLaunched(a{sv})
// on /org/norvane/Tovana/Workspace, carrying the same description.
//
// Threads. The object lives on the main thread; notices, activation requests
// and the asynchronous answers are delivered there. announceLaunched(),
// setActivationHandler(), notificationCenter() and the asynchronous queries
// are for the main thread only, and none of them waits for the bus. The
// *Blocking() queries wait for up to their timeout: they are for worker
// threads and command-line programs, and on the GUI thread they refuse at
// once (see refuseOnGuiThread()). openApplication() may be called from any
// thread. A query about this process's own announcement is answered without a
// bus round trip, so it never waits on the thread that would have to answer
// it.
//
// Without a session bus the workspace logs that once; announcing and
// activating then fail, and queries find nothing.
class Workspace : public QObject {
    Q_OBJECT

public:
    enum class Windows {
        Front, // only the program's front window
        All,   // every visible window, the front one ending on top
    };

    using ListHandler = std::function<void(const QList<RunningApplication>&)>;
    using FindHandler = std::function<void(const std::optional<RunningApplication>&)>;
    using StatusHandler = std::function<void(const Status&)>;
    using ActivationHandler = std::function<void(Windows)>;

    // Every query and activation is bounded by its timeout, whatever the
    // other programs do.
    static constexpr std::chrono::milliseconds defaultTimeout{2000};

    ~Workspace() override;

    // The process's workspace on the session bus, created on first use (from
    // any thread) and living on the main thread until exit. Needs the
    // application object. For main() and the plug-in factories, which hand it
    // on; nothing else asks for it.
    static Workspace& system();
    // A workspace of its own on the bus at a D-Bus address
    // ("unix:path=..."), for tests that run a bus of their own.
    static std::unique_ptr<Workspace> createOnBus(const QString& address);

    static QString didLaunchApplicationNotification();
    static QString didTerminateApplicationNotification();
    static QString applicationNameKey();
    static QString applicationPathKey();
    static QString applicationBundleIdentifierKey();
    static QString applicationProcessIdentifierKey();

    // "org.norvane.Tovana.Application.": every program's bus name begins so.
    static QString busNamePrefix();
    // The prefix followed by the identifier, with every character a bus name
    // cannot hold replaced by '_' (and '_' put before an element that begins
    // with a digit). Empty for an empty identifier and for one whose bus name
    // would be longer than the bus allows.
    static QString busNameFor(const QString& bundleIdentifier);

    // Where this process's launch notices are posted. Main thread only.
    NotificationCenter& notificationCenter();

    // Takes the bus name of bundle's identifier, answers for processName
    // (which the suite looks programs up by) and broadcasts the launch. done
    // runs later on the main thread, never before this returns, and not once
    // context is gone: with success once the name is taken and the launch
    // broadcast, or with the reason it failed: no bus, an empty process name,
    // a bundle without a usable identifier, this workspace has announced (or
    // is announcing) already, or another process owns the name (another copy
    // of the program runs; it can be brought to the front instead).
    void announceLaunched(const Bundle& bundle, const QString& processName, QObject* context, StatusHandler done);

    // What a program does at the end of its start-up: announceLaunched(), and
    // when another copy already runs, bring that copy to the front (`windows`)
    // and quit this one. `launched` runs later on the main thread, unless
    // context is gone, when this copy goes on: announced, or not announced but
    // no other copy answers (no bus name, yet programs waiting for the launch
    // may still be told). Main thread only.
    void announceOrHandOver(const Bundle& bundle, const QString& processName, Windows windows, QObject* context,
                            std::function<void()> launched);
    // This process's own announcement, if it made one. Any thread.
    std::optional<RunningApplication> announced() const;

    // What "come to the front" does in this process. The default raises the
    // program's visible top-level windows and asks for the front one to be
    // activated; the window system may still refuse to give it the focus.
    // An empty handler brings the default back.
    void setActivationHandler(ActivationHandler handler);

    // Every announced program, ordered by bus name. The handler runs later on
    // the main thread, never before this returns, unless context has been
    // destroyed by then. Programs that do not answer in time are left out.
    // The *Blocking() forms answer nothing (none found, a failure) when
    // refused on the GUI thread.
    void runningApplications(QObject* context, ListHandler done, std::chrono::milliseconds timeout = defaultTimeout);
    QList<RunningApplication> runningApplicationsBlocking(std::chrono::milliseconds timeout = defaultTimeout) const;

    // The announced program whose process name equals processName exactly
    // (case included); the first by bus name should two claim one name.
    void findApplication(const QString& processName, QObject* context, FindHandler done,
                         std::chrono::milliseconds timeout = defaultTimeout);
    std::optional<RunningApplication> findApplicationBlocking(
        const QString& processName, std::chrono::milliseconds timeout = defaultTimeout) const;
    bool isRunningBlocking(const QString& processName, std::chrono::milliseconds timeout = defaultTimeout) const
    {
        return findApplicationBlocking(processName, timeout).has_value();
    }

    // Brings the program named processName to the front. Succeeds once the
    // program has taken the request (its windows follow on its own main
    // thread); fails when no such program answers.
    void activateApplication(const QString& processName, Windows windows, QObject* context, StatusHandler done,
                             std::chrono::milliseconds timeout = defaultTimeout);
    Status activateApplicationBlocking(const QString& processName, Windows windows,
                                       std::chrono::milliseconds timeout = defaultTimeout);

    // Starts the program of the application bundle at bundlePath:
    // Contents/MacOS/<CFBundleExecutable of its Info.plist>, with arguments
    // handed over one by one (no shell sees them), detached from this process
    // and inheriting its environment, with the user's home folder as working
    // folder. Returns the new process id, or why nothing was started: no
    // folder there, not a bundle, no executable named, the executable
    // missing or not executable. Whether the program then announces itself
    // is learnt from the launch notice. Any thread.
    static Result<qint64> openApplication(const QString& bundlePath, const QStringList& arguments = {});

private:
    struct Private;

    Workspace();
    static std::unique_ptr<Workspace> create(const std::optional<QString>& address);
    void receiveNotice(const QVariantMap& description, const QString& sender);
    void remember(const QList<RunningApplication>& apps);
    void nameLeft(const QString& busName);
    void activateHere(Windows windows);
    void raiseWindows(Windows windows);

    std::unique_ptr<Private> d;
};

} // namespace tovana
