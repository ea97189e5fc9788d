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

// What the alarm window needs of the suite's workspace: the registry of
// running programs and bringing one to the front (to find the main
// application for "Customize..."), starting an application bundle (the main
// application, or the bundle an alarm opens), and the centre where this
// process hears launch notices. main() hands in the workspace's
// (onWorkspace()); tests hand in RecordingLaunchServices. Main thread only.
class WarningsLaunchServices {
public:
    using ListHandler = std::function<void(const QList<tovana::RunningApplication>&)>;
    using StatusHandler = std::function<void(const tovana::Status&)>;

    virtual ~WarningsLaunchServices() = default;

    // Every announced program. The handler runs later on the main thread,
    // never before this returns, and not once context is gone.
    virtual void runningApplications(QObject* context, ListHandler done) = 0;
    // Brings the program named processName to the front; the handler as above.
    virtual void activateApplication(const QString& processName, tovana::Workspace::Windows windows,
                                     QObject* context, StatusHandler done) = 0;
    // Starts the application bundle at bundlePath without waiting for it: its
    // process id, or why nothing was started.
    virtual tovana::Result<qint64> openApplication(const QString& bundlePath) = 0;
    // Where this process hears the workspace's launch notices, or null.
    virtual tovana::NotificationCenter* launchNotices() = 0;

    // The services of workspace, which must outlive them.
    static std::unique_ptr<WarningsLaunchServices> onWorkspace(tovana::Workspace& workspace);

protected:
    WarningsLaunchServices() = default;
    WarningsLaunchServices(const WarningsLaunchServices&) = default;
    WarningsLaunchServices& operator=(const WarningsLaunchServices&) = default;
};
