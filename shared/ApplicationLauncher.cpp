/*
 * Gets an application running and then runs the deliveries queued for it, in the order they were
 * requested. Each call of request() makes a Request object and appends it to the queue of its
 * process name. The object asks the registry, then activates or launches the program, and becomes
 * ready through an activation answer, a launch notice or the end of its waiting time. It then
 * calls settled(), which delivers from the front of the queue for as long as the front request is
 * ready. The steps are joined by callbacks and a timer, so states are checked again whenever an
 * answer arrives.
 */
#include "ApplicationLauncher.h"

#include "TovanaNotifications.h"

#include "SharedLog.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "time/Timer.h"
#include "workspace/WorkspaceServices.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using tovana::Notification;
using tovana::RunningApplication;

namespace {

void logLine(const QString& line)
{
    tovana::logLine(lcShared(), line);
}

void debugLine(const QString& line)
{
    tovana::debugLine(lcShared(), line);
}

} // namespace

// One delivery and its way to Ready: from Finding through Activating when the program runs,
// through Waiting when it does not, or directly when a launch notice overtakes the registry's
// answer. No step leads back from Ready. Being a QObject, it also serves as the context of its
// callbacks and as the observer of its notices.
class ApplicationLauncher::Request : public QObject {
public:
    // Ready means only that this request has nothing left to wait for itself; it may still stand
    // behind an earlier one in the queue.
    enum class State { Finding, Activating, Waiting, Ready };

    Request(ApplicationLauncher& launcher, const Target& target, const QString& label, std::function<void()> deliver)
        : QObject(&launcher), m_launcher(launcher), m_target(target), m_label(label), m_deliver(std::move(deliver))
    {
    }

    State state() const { return m_state; }
    // Waiting for a launch this request, or an earlier one, started.
    bool waitsForItsLaunch() const { return m_state == State::Waiting && m_launching; }
    const QString& label() const { return m_label; }
    const QString& processName() const { return m_target.processName; }
    void deliver() { m_deliver(); }

    void start()
    {
        // Listening starts before the question, so a program that announces
        // itself while the registry is being asked is not missed.
        listen();
        m_launcher.find(m_target.processName, this, [this](const std::optional<RunningApplication>& running) {
            if (m_state != State::Finding)
                return; // its launch notice came first
            if (running)
                bringToFront();
            else
                launch();
        });
    }

private:
    void bringToFront()
    {
        // From here launch notices are ignored, since noticeArrived acts only in Finding and
        // Waiting; the activation's answer alone makes the request ready.
        m_state = State::Activating;
        m_launcher.m_workspace.activateApplication(
            m_target.processName, m_target.windows, this, [this](const tovana::Status& activated) {
                // The program runs either way; it merely stays behind.
                if (!activated)
                    debugLine(u"%1 not brought to the front: %2"_s.arg(m_target.processName, activated.error()));
                becomeReady();
            });
    }

    void launch()
    {
        if (!m_target.bundlePath) {
            cannotStart(m_target.whyNoBundle);
            return;
        }
        // Two requests close together must not start two copies: the later one
        // waits for the launch the earlier one started.
        if (!m_launcher.isWaitingFor(m_target.processName)) {
            const tovana::Result<qint64> started = m_launcher.m_workspace.openApplication(*m_target.bundlePath);
            if (!started) {
                cannotStart(started.error());
                return;
            }
            debugLine(u"%1 started from %2 (process %3)"_s.arg(m_target.processName, *m_target.bundlePath)
                          .arg(*started));
        }
        // Set only once a launch is under way, whether started here or by an earlier request.
        // After cannotStart it stays false, so the next request tries a launch of its own instead
        // of relying on one that never began.
        m_launching = true;
        wait();
    }

    // The application may still start some other way (by hand, or from
    // another program) and then hears the command, so the request waits its
    // time as if it had started it, and is delivered anyway at the end.
    void cannotStart(const QString& reason)
    {
        if (m_target.deliversAtOnceWhenNotStarted) {
            logLine(u"%1 cannot be started (%2); handing over \"%3\" anyway"_s.arg(m_target.processName, reason,
                                                                                      m_label));
            becomeReady();
            return;
        }
        logLine(u"Not launching %1 for \"%2\": %3"_s.arg(m_target.processName, m_label, reason));
        wait();
    }

    // The timer only measures the time left. It does not ask the registry again; the launch itself
    // is learned from the notices.
    void wait()
    {
        m_state = State::Waiting;
        m_poll = new tovana::Timer(m_launcher.m_clock, pollInterval, tovana::Timer::Repeat::Repeating, this);
        connect(m_poll, &tovana::Timer::fired, this, [this] { poll(); });
    }

    void listen()
    {
        // Both centres share one handler, so the same launch may be heard twice; the state check
        // in noticeArrived makes the second notice harmless.
        const auto heard = [this](const Notification& notice) { noticeArrived(notice); };
        const tovana::Status added =
            m_launcher.m_distributed.addObserver(this, WorkspaceDidLaunchApplicationNotification, heard);
        // Not fatal: the workspace's own centre is still observed, and the waiting time ends the
        // request in any case.
        if (!added)
            debugLine(u"launch notices from other processes are not heard: %1"_s.arg(added.error()));
        m_launcher.m_workspace.launchNotices().addObserver(this, WorkspaceDidLaunchApplicationNotification, heard);
    }

    void stopListening()
    {
        m_launcher.m_distributed.removeObserver(this);
        m_launcher.m_workspace.launchNotices().removeObserver(this);
    }

    void noticeArrived(const Notification& notice)
    {
        if (m_state != State::Waiting && m_state != State::Finding)
            return;
        // A notice whose userInfo is not a map, or lacks the key, yields an empty name rather than
        // an error.
        const QString name =
            notice.userInfo.toMap().value(tovana::Workspace::applicationNameKey()).toString();
        if (name == m_target.processName) {
            accept();
            return;
        }
        if (!m_target.acceptsAnyNoticeWhileRunning)
            return;
        // The answer comes later, and another notice or the deadline may have settled the request
        // by then, so the state is tested once more before accepting.
        m_launcher.find(m_target.processName, this, [this](const std::optional<RunningApplication>& running) {
            if (running && (m_state == State::Waiting || m_state == State::Finding))
                accept();
        });
    }

    void accept()
    {
        debugLine(u"%1 is now running"_s.arg(m_target.processName));
        becomeReady();
    }

    void poll()
    {
        if (m_state != State::Waiting)
            return;
        // Counted before comparing: the first 199 firings return here and the 200th gives up,
        // which is 200 * 250 ms = 50 s after waiting began.
        if (++m_polls < maxPolls) {
            debugLine(u"waiting notify"_s);
            return;
        }
        logLine(u"%1 did not report its launch in %2 s; handing over \"%3\" anyway"_s.arg(m_target.processName)
                    .arg(maxPolls * pollInterval.count() / 1000)
                    .arg(m_label));
        becomeReady();
    }

    // The state must be Ready before settled() runs, because settled() stops at a front request
    // that is not.
    void becomeReady()
    {
        m_state = State::Ready;
        stopListening();
        // There is no timer when the request never waited. It is deleted later, not at once,
        // because this may be running inside the timer's own fired signal.
        if (m_poll) {
            m_poll->invalidate();
            m_poll->deleteLater();
        }
        // Kept last, since this call may deliver the request and schedule its deletion.
        m_launcher.settled(m_target.processName);
    }

    ApplicationLauncher& m_launcher;
    // An own copy, because the request lives on after the call that passed the target in.
    const Target m_target;
    const QString m_label;
    std::function<void()> m_deliver;
    State m_state = State::Finding;
    QPointer<tovana::Timer> m_poll;
    int m_polls = 0;
    bool m_launching = false;
};

ApplicationLauncher::ApplicationLauncher(tovana::Clock& clock, tovana::DistributedNotificationCenter& distributedCentre,
                                         tovana::WorkspaceServices& workspace, QObject* parent)
    : QObject(parent), m_clock(clock), m_distributed(distributedCentre), m_workspace(workspace)
{
}

ApplicationLauncher::~ApplicationLauncher()
{
    // The requests go first, while the centres they observe are known to live.
    for (auto& queue : m_queues)
        for (Request* request : queue) {
            if (request->state() != Request::State::Ready)
                logLine(u"\"%1\" for %2 is dropped: nothing is left to hand it over"_s.arg(request->label(),
                                                                                           request->processName()));
            // Requests already delivered but still awaiting deleteLater are no longer in a queue;
            // as children of the launcher they go with it.
            delete request;
        }
    m_queues.clear();
}

void ApplicationLauncher::request(const Target& target, const QString& label, std::function<void()> deliver)
{
    auto* request = new Request(*this, target, label, std::move(deliver));
    // Queued before it starts, since settled() finds requests through this queue alone.
    m_queues[target.processName].push_back(request);
    request->start();
}

// With A and B queued, B becoming ready first delivers nothing, as A is at the front; once A is
// ready, the same call delivers A and then B.
void ApplicationLauncher::settled(const QString& processName)
{
    const auto it = m_queues.find(processName);
    if (it == m_queues.end())
        return;
    // Taken off the queue before its delivery runs, so a delivery that makes
    // a new request (or settles another) sees a consistent queue.
    while (true) {
        // Looked up afresh in each round: a delivery may add a queue for another name, and the
        // hash may then move its values, leaving an older reference dangling.
        std::deque<Request*>& queue = m_queues[processName];
        if (queue.empty())
            break;
        Request* head = queue.front();
        if (head->state() != Request::State::Ready)
            break;
        queue.pop_front();
        // The deletion waits for the event loop, so the request survives its own delivery and the
        // return into becomeReady, which may have called this.
        head->deleteLater();
        head->deliver();
    }
}

void ApplicationLauncher::open(const Target& target)
{
    // The target is captured by value because the answer comes after open() has returned. Asking
    // isWaitingFor inside the answer also counts a launch that a request started in the meantime.
    find(target.processName, this, [this, target](const std::optional<RunningApplication>& running) {
        if (running || isWaitingFor(target.processName))
            return;
        if (!target.bundlePath) {
            logLine(u"Not starting %1: %2"_s.arg(target.processName, target.whyNoBundle));
            return;
        }
        if (const tovana::Result<qint64> started = m_workspace.openApplication(*target.bundlePath); !started)
            logLine(u"Not starting %1: %2"_s.arg(target.processName, started.error()));
    });
}

void ApplicationLauncher::find(const QString& processName, QObject* context, FindHandler done)
{
    // The name is copied into the handler for the same reason. Each answer leads to one call of
    // done, with the first match or with nothing.
    m_workspace.runningApplications(context, [processName, done = std::move(done)](
                                                const QList<RunningApplication>& running) {
        for (const RunningApplication& application : running) {
            debugLine(u"process name='%1'"_s.arg(application.processName));
            if (application.processName == processName) {
                debugLine(u"%1 found running"_s.arg(processName));
                done(application);
                return;
            }
        }
        done(std::nullopt);
    });
}

bool ApplicationLauncher::isWaitingFor(const QString& processName) const
{
    // constFind, so that merely asking does not create an empty queue for the name.
    const auto it = m_queues.constFind(processName);
    if (it == m_queues.cend())
        return false;
    // The whole queue is searched, not just its front: an earlier request may be waiting without a
    // launch while a later one has started the program.
    for (const Request* request : *it)
        if (request->waitsForItsLaunch())
            return true;
    return false;
}

std::optional<QString> ApplicationLauncher::enclosingTovanaPath(const QString& path)
{
    const QString folder = u"Tovana 2.app"_s;
    const qsizetype at = path.indexOf(folder, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // For "/opt/tovana 2.app/Contents/x" the match is at 5 and the name has 12 characters, so the
    // first 17 are kept: "/opt/tovana 2.app", in the path's own spelling.
    return path.left(at + folder.size());
}
