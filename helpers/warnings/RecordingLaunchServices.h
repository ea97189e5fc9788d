#pragma once

#include "WarningsLaunchServices.h"

#include "notify/NotificationCenter.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <optional>

// Launch services for tests: a registry the test fills in by hand, starts
// that are only recorded (and succeed unless refuseWith() is set), and a
// launch-notice centre the test posts on through launch(). Answers come later
// through the event loop, as the workspace's do.
class RecordingLaunchServices final : public WarningsLaunchServices {
public:
    void runningApplications(QObject* context, ListHandler done) override
    {
        QMetaObject::invokeMethod(
            context, [this, done = std::move(done)] { done(m_running); }, Qt::QueuedConnection);
    }
    void activateApplication(const QString& processName, tovana::Workspace::Windows windows, QObject* context,
                             StatusHandler done) override
    {
        m_activated << processName + (windows == tovana::Workspace::Windows::All ? QStringLiteral(" (all windows)")
                                                                                 : QStringLiteral(" (front)"));
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
    }
    tovana::Result<qint64> openApplication(const QString& bundlePath) override
    {
        m_opened << bundlePath;
        if (m_refusal)
            return tovana::Result<qint64>::failure(*m_refusal);
        return qint64(4242);
    }
    tovana::NotificationCenter* launchNotices() override { return &m_notices; }

    void addRunning(const QString& processName)
    {
        m_running << tovana::RunningApplication{processName, {}, {}, {}, 1};
    }
    // The program announces itself: it is in the registry before its notice.
    void launch(const QString& processName)
    {
        addRunning(processName);
        m_notices.post(tovana::Workspace::didLaunchApplicationNotification(), {},
                       QVariantMap{{tovana::Workspace::applicationNameKey(), processName}});
    }
    // Empty: starts succeed again.
    void refuseWith(const std::optional<QString>& reason) { m_refusal = reason; }

    const QStringList& opened() const { return m_opened; }
    const QStringList& activated() const { return m_activated; }

private:
    QList<tovana::RunningApplication> m_running;
    QStringList m_opened;
    QStringList m_activated;
    std::optional<QString> m_refusal;
    tovana::NotificationCenter m_notices;
};
