/*
 * Carries one request at a time through a small state machine. customize() goes from Idle to
 * Finding and asks the registry; the answer leads to Activating when the main application runs, or
 * through runTovana() to Waiting. Launch notices, the poll limit, a failed start and the
 * activation reply all meet in notifyAfterDelay(), which enters Posting; its one-shot timer
 * returns to Idle and posts. Registry answers, notices and polls come asynchronously, so their
 * handlers check m_state before acting.
 */
#include "MainApplicationStarter.h"

#include "WarningsLog.h"

#include "TovanaNotifications.h"

#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "time/Timer.h"
#include "workspace/WorkspaceServices.h"

using namespace Qt::StringLiterals;
using warnings::debugLine;
using warnings::logLine;

namespace {

// The comparison is exact, case included, unlike the folder search in getTovanaPath(); an empty
// list gives false.
bool holdsMainApplication(const QList<tovana::RunningApplication>& running)
{
    for (const tovana::RunningApplication& application : running)
        if (application.processName == MainApplicationStarter::processName())
            return true;
    return false;
}

} // namespace

MainApplicationStarter::MainApplicationStarter(tovana::Clock& clock, tovana::DistributedNotificationCenter& notifications,
                                               tovana::WorkspaceServices& workspace, std::optional<QString> mainBundlePath,
                                               QObject* parent)
    : QObject(parent), m_clock(clock), m_notifications(notifications), m_workspace(workspace),
      m_mainBundlePath(std::move(mainBundlePath))
{
}

MainApplicationStarter::~MainApplicationStarter()
{
    // The centres outlive this object, so a request still under way must not leave its observers
    // behind.
    stopListening();
}

QString MainApplicationStarter::processName()
{
    return u"Tovana 2"_s;
}

std::optional<QString> MainApplicationStarter::getTovanaPath(const QString& path)
{
    const QString folder = u"Tovana 2.app"_s;
    // For "/Applications/tovana 2.APP/Contents" the match starts at 14 and the folder name is 12
    // characters long, so the first 26 are returned: "/Applications/tovana 2.APP".
    const qsizetype at = path.indexOf(folder, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return path.left(at + folder.size());
}

void MainApplicationStarter::customize()
{
    if (m_state != State::Idle) {
        debugLine(u"customize: already bringing up the alarm preferences"_s);
        return;
    }
    m_state = State::Finding;
    // Listening starts before the question, so an application that announces
    // itself while the registry is being asked is not missed.
    listen();
    m_workspace.runningApplications(this, [this](const QList<tovana::RunningApplication>& running) {
        if (m_state != State::Finding)
            return; // its launch notice came first
        if (!holdsMainApplication(running)) {
            runTovana();
            return;
        }
        // From here launch notices are ignored, since noticeArrived() acts only in Waiting and
        // Finding; the activation reply moves the request on, whether or not it succeeded.
        m_state = State::Activating;
        m_workspace.activateApplication(processName(), tovana::Workspace::Windows::Front, this,
                                        [this](const tovana::Status& activated) {
                                            // It runs either way; it merely stays behind.
                                            if (!activated)
                                                debugLine(u"Tovana 2 not brought to the front: %1"_s.arg(
                                                    activated.error()));
                                            notifyAfterDelay();
                                        });
    });
}

void MainApplicationStarter::runTovana()
{
    if (!m_mainBundlePath) {
        // Nothing on this desktop finds an application by its name alone.
        logLine(u"Not starting Tovana 2: this application does not lie inside \"Tovana 2.app\", and "
                "there is no launching by the name \"Tovana 2.app\""_s);
        notifyAfterDelay();
        return;
    }
    const tovana::Result<qint64> started = m_workspace.openApplication(*m_mainBundlePath);
    if (!started) {
        logLine(u"Tovana 2 could not be started from %1: %2"_s.arg(*m_mainBundlePath, started.error()));
        notifyAfterDelay();
        return;
    }
    debugLine(u"Tovana 2 started from %1 (process %2)"_s.arg(*m_mainBundlePath).arg(*started));
    m_state = State::Waiting;
    m_polls = 0;
    m_poll = new tovana::Timer(m_clock, pollInterval, tovana::Timer::Repeat::Repeating, this);
    connect(m_poll, &tovana::Timer::fired, this, &MainApplicationStarter::poll);
}

void MainApplicationStarter::listen()
{
    // One handler serves both centres, so the same launch may be heard twice; the first hearing
    // moves m_state on to Posting and the second is then dropped.
    const auto heard = [this](const tovana::Notification& notice) { noticeArrived(notice); };
    const tovana::Status added = m_notifications.addObserver(this, WorkspaceDidLaunchApplicationNotification, heard);
    if (!added)
        debugLine(u"launch notices from other processes are not heard: %1"_s.arg(added.error()));
    m_workspace.launchNotices().addObserver(this, tovana::Workspace::didLaunchApplicationNotification(), heard);
}

void MainApplicationStarter::stopListening()
{
    m_notifications.removeObserver(this, WorkspaceDidLaunchApplicationNotification);
    m_workspace.launchNotices().removeObserver(this);
}

void MainApplicationStarter::noticeArrived(const tovana::Notification& notice)
{
    if (m_state != State::Waiting && m_state != State::Finding)
        return;
    // A userInfo that is no map, or lacks the key, yields an empty name and so falls through to
    // the registry check, as does a notice naming another program.
    const QString name = notice.userInfo.toMap().value(tovana::Workspace::applicationNameKey()).toString();
    if (name == processName()) {
        debugLine(u"Tovana 2 is now running"_s);
        notifyAfterDelay();
        return;
    }
    // The main application's own notice names nobody: it counts once the
    // registry shows the application running.
    m_workspace.runningApplications(this, [this](const QList<tovana::RunningApplication>& running) {
        // The answer comes later, when another notice or the poll limit may already have ended the
        // wait, so the state is tested again; otherwise the delay could be started twice.
        if ((m_state == State::Waiting || m_state == State::Finding) && holdsMainApplication(running)) {
            debugLine(u"Tovana 2 is now running"_s);
            notifyAfterDelay();
        }
    });
}

void MainApplicationStarter::poll()
{
    if (m_state != State::Waiting)
        return;
    // Checks 1 to 199 only log; the 200th gives up, after 200 times 250 ms, which is 50 s.
    if (++m_polls < maxPolls) {
        debugLine(u"waiting notify"_s, 2);
        return;
    }
    logLine(u"Tovana 2 did not report its launch in %1 s; asking for the alarm preferences anyway"_s.arg(
        maxPolls * pollInterval.count() / 1000));
    notifyAfterDelay();
}

void MainApplicationStarter::notifyAfterDelay()
{
    stopListening();
    // m_poll is null when no start was waited for, and becomes null again once the old timer is
    // deleted. Deletion is deferred because poll() gets here from inside that timer's own signal.
    if (m_poll) {
        m_poll->invalidate();
        m_poll->deleteLater();
    }
    m_state = State::Posting;
    m_delay = new tovana::Timer(m_clock, postDelay, tovana::Timer::Repeat::Once, this);
    connect(m_delay, &tovana::Timer::fired, this, [this] {
        m_delay->deleteLater();
        // Idle is set before posting, so isUnderWay() is already false and a new customize() is
        // accepted while the notification goes out.
        m_state = State::Idle;
        notifyTovanaTimer();
    });
}

void MainApplicationStarter::notifyTovanaTimer()
{
    const tovana::Status posted = m_notifications.post(TovanaOpenTimerPrefsCommand, u"custom"_s);
    if (!posted)
        logLine(u"The alarm preferences were not asked for: %1"_s.arg(posted.error()));
}
