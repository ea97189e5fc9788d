#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace tovana {
class Clock;
class DistributedNotificationCenter;
struct Notification;
class Timer;
class WorkspaceServices;
} // namespace tovana

// "Customize...": brings up the main application's alarm preferences. A
// running main application is brought to the front; a missing one is started
// from its bundle and waited for until its launch notice arrives, at most
// maxPolls checks pollInterval apart (50 s). Half a second later
// "TovanaOpen-TimerPrefsNotification" goes out with the object "custom",
// also when the wait ran out or nothing could be started.
//
// Nothing here blocks: the wait runs on the injected clock's timers and the
// event loop, so the window, its sound and its repeats go on meanwhile. A
// second "Customize..." while one is under way joins it instead of starting
// the main application twice.
//
// Everything given must outlive the starter. Main thread only.
class MainApplicationStarter : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{250};
    static constexpr int maxPolls = 200;
    static constexpr std::chrono::milliseconds postDelay{500};

    // mainBundlePath: the main application's bundle, or none when this
    // application does not lie inside one.
    MainApplicationStarter(tovana::Clock& clock, tovana::DistributedNotificationCenter& notifications,
                           tovana::WorkspaceServices& workspace, std::optional<QString> mainBundlePath,
                           QObject* parent = nullptr);
    ~MainApplicationStarter() override;

    void customize();

    bool isUnderWay() const { return m_state != State::Idle; }

    // "Tovana 2": the process name of the main application.
    static QString processName();

    // The path of the "Tovana 2.app" bundle that holds path: everything up
    // to the end of the first "Tovana 2.app" in it, matched ignoring case and
    // kept as written. None when path holds no such folder name.
    static std::optional<QString> getTovanaPath(const QString& path);

private:
    enum class State { Idle, Finding, Activating, Waiting, Posting };

    void runTovana();
    void listen();
    void stopListening();
    void noticeArrived(const tovana::Notification& notice);
    void poll();
    void notifyAfterDelay();
    void notifyTovanaTimer();

    tovana::Clock& m_clock;
    tovana::DistributedNotificationCenter& m_notifications;
    tovana::WorkspaceServices& m_workspace;
    const std::optional<QString> m_mainBundlePath;
    State m_state = State::Idle;
    int m_polls = 0;
    QPointer<tovana::Timer> m_poll;
    QPointer<tovana::Timer> m_delay;
};
