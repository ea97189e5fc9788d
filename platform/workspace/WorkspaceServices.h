#pragma once

#include "core/Result.h"
#include "workspace/RunningApplication.h"
#include "workspace/Workspace.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace tovana {

class NotificationCenter;

// What a program needs of the workspace to start one of the suite's
// applications and hand it something: the registry of running programs,
// bringing one to the front, starting one from its bundle, and the centre
// where launch and quit notices arrive. The real services are those of a Workspace
// (of()); tests hand in a FakeWorkspaceServices. Main thread only, except
// openApplication().
class WorkspaceServices {
public:
    using ListHandler = std::function<void(const QList<RunningApplication>&)>;
    using StatusHandler = std::function<void(const Status&)>;

    virtual ~WorkspaceServices() = default;

    // Every announced program. The handler runs later on the main thread,
    // never before this returns, and not once context is gone.
    virtual void runningApplications(QObject* context, ListHandler done) = 0;
    // Brings the program named processName to the front; the handler as above.
    virtual void activateApplication(const QString& processName, Workspace::Windows windows, QObject* context,
                                     StatusHandler done) = 0;
    // Starts the application bundle at bundlePath without waiting for it:
    // its process id, or why nothing was started.
    virtual Result<qint64> openApplication(const QString& bundlePath) = 0;
    // Where this process hears the workspace's launch and quit notices.
    virtual NotificationCenter& launchNotices() = 0;

    // The services of workspace, which must outlive them.
    static std::unique_ptr<WorkspaceServices> of(Workspace& workspace);

protected:
    WorkspaceServices() = default;
    WorkspaceServices(const WorkspaceServices&) = default;
    WorkspaceServices& operator=(const WorkspaceServices&) = default;
};

} // namespace tovana
