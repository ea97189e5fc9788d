/*
 * Adapts the suite's workspace to the launch service interface by passing each call straight on,
 * so the timing of the answers is the workspace's own; onWorkspace() hands out the adapter, which
 * the caller owns.
 */
#include "WarningsLaunchServices.h"

namespace {

class WorkspaceLaunchServices final : public WarningsLaunchServices {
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
        // A static call: starting a bundle does not involve m_workspace.
        return tovana::Workspace::openApplication(bundlePath);
    }
    // This is the address of a reference, so this implementation does not return null.
    tovana::NotificationCenter* launchNotices() override { return &m_workspace.notificationCenter(); }

private:
    tovana::Workspace& m_workspace;
};

} // namespace

std::unique_ptr<WarningsLaunchServices> WarningsLaunchServices::onWorkspace(tovana::Workspace& workspace)
{
    return std::make_unique<WorkspaceLaunchServices>(workspace);
}
