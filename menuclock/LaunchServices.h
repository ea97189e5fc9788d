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
} // namespace tovana

// What the clock menu extra needs from the suite's workspace to start the
// main application and the alarm window application: the registry of running
// programs, bringing one to the front, starting one from its bundle, and the
// centre where launch notices arrive. The extra gets the workspace's
// (onWorkspace()); tests hand in a fake. Main thread only, except
// openApplication().
class LaunchServices {
public:
    using ListHandler = std::function<void(const QList<tovana::RunningApplication>&)>;
    using StatusHandler = std::function<void(const tovana::Status&)>;

    virtual ~LaunchServices() = default;

    // Every announced program. The handler runs later on the main thread,
    // never before this returns, and not once context is gone.
    virtual void runningApplications(QObject* context, ListHandler done) = 0;
    // Brings the program named processName to the front; the handler as above.
    virtual void activateApplication(const QString& processName, tovana::Workspace::Windows windows,
                                     QObject* context, StatusHandler done) = 0;
    // Starts the application bundle at bundlePath without waiting for it:
    // its process id, or why nothing was started.
    virtual tovana::Result<qint64> openApplication(const QString& bundlePath) = 0;
    // Where this process hears the workspace's launch notices, or null when
    // it hears none there.
    virtual tovana::NotificationCenter* launchNotices() = 0;

    // The services of workspace, which must outlive them.
    static std::unique_ptr<LaunchServices> onWorkspace(tovana::Workspace& workspace);
    // Services that find nothing running and start nothing (each try says so
    // in its error), for an extra made without a workspace.
    static LaunchServices& none();
};
