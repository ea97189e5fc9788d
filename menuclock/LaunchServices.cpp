/*
 * Provides two interchangeable sources of launch services, so callers need no special case for a
 * missing workspace. One passes each request on to a real workspace; the other answers as if
 * nothing were running and nothing could be started. Both keep to the same asynchronous contract
 * for handlers.
 */
#include "LaunchServices.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class WorkspaceLaunchServices final : public LaunchServices {
public:
    explicit WorkspaceLaunchServices(tovana::Workspace& workspace) : m_workspace(workspace) {}

    void runningApplications(QObject* context, ListHandler done) override
    {
        m_workspace.runningApplications(context, std::move(done));
    }
    void activateApplication(const QString& processName, tovana::Workspace::Windows windows, QObject* context,
                             StatusHandler done) override
    {
        m_workspace.activateApplication(processName, windows, context, std::move(done));
    }
    tovana::Result<qint64> openApplication(const QString& bundlePath) override
    {
        // A static function, so this call uses no state of the object or of its workspace.
        return tovana::Workspace::openApplication(bundlePath);
    }
    tovana::NotificationCenter* launchNotices() override { return &m_workspace.notificationCenter(); }

private:
    tovana::Workspace& m_workspace;
};

class NoLaunchServices final : public LaunchServices {
public:
    void runningApplications(QObject* context, ListHandler done) override
    {
        // Queued even though the answer is known, because callers rely on the handler not running
        // before this returns. Qt drops the queued call if context is destroyed first. The handler
        // is moved into the lambda since the parameter is gone by then.
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
    }
    void activateApplication(const QString&, tovana::Workspace::Windows, QObject* context,
                             StatusHandler done) override
    {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(tovana::Status::failure(u"no workspace"_s)); },
            Qt::QueuedConnection);
    }
    tovana::Result<qint64> openApplication(const QString&) override
    {
        return tovana::Result<qint64>::failure(u"no workspace to start it in"_s);
    }
    // Callers have to check for null before subscribing.
    tovana::NotificationCenter* launchNotices() override { return nullptr; }
};

} // namespace

std::unique_ptr<LaunchServices> LaunchServices::onWorkspace(tovana::Workspace& workspace)
{
    return std::make_unique<WorkspaceLaunchServices>(workspace);
}

LaunchServices& LaunchServices::none()
{
    // Created on the first call and shared by all callers, who must not delete it; it has no data
    // members, so sharing mixes nothing up.
    static NoLaunchServices services;
    return services;
}
