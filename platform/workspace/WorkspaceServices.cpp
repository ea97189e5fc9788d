/*
 * Adapts a Workspace to the narrower services interface by passing each call straight on, keeping
 * no state beyond a reference to the workspace.
 */
#include "workspace/WorkspaceServices.h"

namespace tovana {

namespace {

class BusWorkspaceServices final : public WorkspaceServices {
public:
    explicit BusWorkspaceServices(Workspace& workspace) : m_workspace(workspace) {}

    void runningApplications(QObject* context, ListHandler done) override
    {
        // No timeout is passed, so Workspace::defaultTimeout (2000 ms) bounds the query;
        // activateApplication() below relies on it too.
        m_workspace.runningApplications(context, std::move(done));
    }
    void activateApplication(const QString& processName, Workspace::Windows windows, QObject* context,
                             StatusHandler done) override
    {
        m_workspace.activateApplication(processName, windows, context, std::move(done));
    }
    Result<qint64> openApplication(const QString& bundlePath) override
    {
        // Static in Workspace, so it never touches m_workspace; the program starts without
        // arguments.
        return Workspace::openApplication(bundlePath);
    }
    NotificationCenter& launchNotices() override { return m_workspace.notificationCenter(); }

private:
    Workspace& m_workspace;
};

} // namespace

std::unique_ptr<WorkspaceServices> WorkspaceServices::of(Workspace& workspace)
{
    return std::make_unique<BusWorkspaceServices>(workspace);
}

} // namespace tovana
