#pragma once

#include "workspace/RunningApplication.h"
#include "workspace/Workspace.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace tovana {
class Clock;
class DistributedNotificationCenter;
class WorkspaceServices;
} // namespace tovana

// Makes sure one of the suite's applications runs before something is handed
// to it: a running one is brought to the front, a missing one is started from
// its bundle and waited for until its launch notice arrives, at most
// maxPolls checks pollInterval apart (50 s) on the injected clock. Then the
// request's delivery runs (typically a distributed post).
//
// Every request waits on its own: its own launch-notice observers, its own
// deadline, its own state. Deliveries for one application run in request
// order, each exactly once, even when a later request finds the application
// already running. A request that cannot start the application (no bundle to
// start, the start refused) says so in the log and still waits its time,
// listening for a launch that comes some other way, and is then delivered
// anyway, unless its target asks for the delivery at once. Nothing here
// blocks: all of it happens on the main thread, driven by the event loop and
// the clock's timers, and deliveries run there.
//
// A request pending when the launcher is destroyed is dropped undelivered.
class ApplicationLauncher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{250};
    static constexpr int maxPolls = 200;

    struct Target {
        // The process name the registry and the launch notices use.
        QString processName;
        // The bundle to start it from; none when it cannot be started, and
        // then whyNoBundle says why.
        std::optional<QString> bundlePath;
        QString whyNoBundle;
        tovana::Workspace::Windows windows = tovana::Workspace::Windows::Front;
        // Whether any launch notice counts once the registry shows the
        // application running; otherwise only a notice naming it does.
        bool acceptsAnyNoticeWhileRunning = false;
        // Whether the delivery runs at once (after a log line) when the
        // application cannot be started; otherwise it waits its time first.
        bool deliversAtOnceWhenNotStarted = false;
    };

    using FindHandler = std::function<void(const std::optional<tovana::RunningApplication>&)>;

    // The launch notices are heard on distributedCentre and on the
    // workspace's own centre. Everything given must outlive the launcher.
    ApplicationLauncher(tovana::Clock& clock, tovana::DistributedNotificationCenter& distributedCentre,
                        tovana::WorkspaceServices& workspace, QObject* parent = nullptr);
    ~ApplicationLauncher() override;

    // Makes sure target runs, then calls deliver. label names the request in
    // the log lines.
    void request(const Target& target, const QString& label, std::function<void()> deliver);

    // Starts target unless it runs already or a request is waiting for its
    // launch; nothing is delivered. A target without a bundle is logged.
    void open(const Target& target);

    // The first running program named exactly processName (case included),
    // walking the registry in its order; done runs later on the main thread
    // unless context is gone.
    void find(const QString& processName, QObject* context, FindHandler done);

    // Whether a request for processName waits for a launch it started.
    bool isWaitingFor(const QString& processName) const;

    // The path of the "Tovana 2.app" bundle that holds path: everything up to
    // the end of the first "Tovana 2.app" in it, matched ignoring case and
    // kept as written. None when path holds no such folder name.
    static std::optional<QString> enclosingTovanaPath(const QString& path);

private:
    class Request;
    friend class Request;

    void settled(const QString& processName);

    tovana::Clock& m_clock;
    tovana::DistributedNotificationCenter& m_distributed;
    tovana::WorkspaceServices& m_workspace;
    // Per process name, the requests in the order they were made.
    QHash<QString, std::deque<Request*>> m_queues;
};
