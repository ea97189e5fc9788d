#include "TovanaWarningsServices.h"
#include "WarnmeWinController.h"

#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "input/KeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "sound/SpeechService.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The suite knows the application by this name; the kernel's own process
    // name is cut to 15 bytes and is never asked.
    QCoreApplication::setApplicationName(WarnmeWinController::processName());
    // The window is closed by the controller, which ends the application then.
    QApplication::setQuitOnLastWindowClosed(false);

    // The one place that reaches the process's real services.
    tovana::Workspace& workspace = tovana::Workspace::system();
    const std::unique_ptr<tovana::WorkspaceServices> workspaceServices = tovana::WorkspaceServices::of(workspace);
    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    tovana::SettingsStore settings(tovana::Paths::userPreferences(), tovana::SystemClock::system());
    tovana::SettingsStore::install(settings);
    const TovanaWarningsServices services{
        tovana::SystemClock::system(),
        tovana::DistributedNotificationCenter::system(),
        tovana::SoundService::system(),
        tovana::SpeechService::system(),
        tovana::DesktopServices::system(),
        *workspaceServices,
        settings.domain(appTovanaPrefs),
        tovana::KeyboardState::system(),
        bundle,
    };

    WarnmeWinController controller(services);
    QObject::connect(&controller, &WarnmeWinController::terminateRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    controller.awakeFromNib();
    // What is left of the command line once Qt took its own options.
    for (int i = 1; i < argc; ++i)
        controller.applicationOpenFile(QString::fromLocal8Bit(argv[i]));

    // Announced from the running event loop, once the observer is in place;
    // a second copy brings this one's window to the front and quits.
    QTimer::singleShot(0, &controller, [&] {
        workspace.announceOrHandOver(bundle, WarnmeWinController::processName(), tovana::Workspace::Windows::All,
                                     &controller, [] {});
    });
    return app.exec();
}
