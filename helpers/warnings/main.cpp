#include "WarningsLaunchServices.h"
#include "WarningsServices.h"
#include "WarnmeWinController.h"

#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "input/KeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "sound/SpeechService.h"
#include "time/Clock.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The suite knows the application by this name; the kernel's own process
    // name is cut to 15 bytes and is never asked.
    QCoreApplication::setApplicationName(WarnmeWinController::processName());
    // The window is closed by the controller, which ends the application then.
    QApplication::setQuitOnLastWindowClosed(false);

    // The only place the process's own services are asked for.
    tovana::Workspace& workspace = tovana::Workspace::shared();
    const std::unique_ptr<WarningsLaunchServices> launching = WarningsLaunchServices::onWorkspace(workspace);
    WarningsServices services{
        tovana::systemClock(),
        tovana::DistributedNotificationCenter::defaultCenter(),
        tovana::SoundService::system(),
        tovana::SpeechService::system(),
        tovana::DesktopServices::system(),
        *launching,
        tovana::SettingsDomain::named(appTovanaPrefs),
        tovana::KeyboardState::current(),
    };

    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    WarnmeWinController controller(services, bundle);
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
