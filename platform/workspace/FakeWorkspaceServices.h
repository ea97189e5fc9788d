#pragma once

#include "notify/NotificationCenter.h"
#include "workspace/WorkspaceServices.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tovana {

// Workspace services for tests: a registry the test fills in by hand, starts
// and activations that are only recorded, and a launch-notice centre the test
// posts on. Answers come later through the event loop, as the workspace's do.
// Until the test adds one, nothing runs.
class FakeWorkspaceServices final : public WorkspaceServices {
public:
    void runningApplications(QObject* context, ListHandler done) override
    {
        QMetaObject::invokeMethod(context, [this, done = std::move(done)] { done(running); }, Qt::QueuedConnection);
    }
    void activateApplication(const QString& processName, Workspace::Windows windows, QObject* context,
                             StatusHandler done) override
    {
        activated << processName + (windows == Workspace::Windows::All ? QStringLiteral(" (all windows)")
                                                                       : QStringLiteral(" (front)"));
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
    }
    // Records the path; succeeds with a made-up process id unless refusal is set.
    Result<qint64> openApplication(const QString& bundlePath) override
    {
        opened << bundlePath;
        if (refusal)
            return Result<qint64>::failure(*refusal);
        return qint64(4242);
    }
    NotificationCenter& launchNotices() override { return notices; }

    void addRunning(const QString& processName) { running << RunningApplication{processName, {}, {}, {}, 1}; }
    // The program announces itself: it is in the registry before its notice.
    void launch(const QString& processName)
    {
        addRunning(processName);
        notices.post(Workspace::didLaunchApplicationNotification(), {},
                     QVariantMap{{Workspace::applicationNameKey(), processName}});
    }

    // The program quits: out of the registry, then its quit notice.
    void quit(const QString& processName)
    {
        for (qsizetype i = 0; i < running.size(); ++i) {
            if (running[i].processName != processName)
                continue;
            const RunningApplication gone = running.takeAt(i);
            notices.post(Workspace::didTerminateApplicationNotification(), {},
                         QVariantMap{{Workspace::applicationNameKey(), gone.processName},
                                     {Workspace::applicationPathKey(), gone.bundlePath}});
            return;
        }
    }

    QList<RunningApplication> running;
    QStringList opened;
    QStringList activated;
    std::optional<QString> refusal;
    NotificationCenter notices;
};

} // namespace tovana
