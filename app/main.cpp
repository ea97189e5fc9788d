#include "ApplicationController.h"
#include "Tovana2Services.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The suite knows the application by this name; the kernel's own process
    // name is cut to 15 bytes and is never asked.
    QCoreApplication::setApplicationName(ApplicationController::processName());
    tovana::SettingsDomain::setStandardDomainName(ApplicationController::suiteDomain());
    // Windows open and close all the time; only quit all ends the application.
    QApplication::setQuitOnLastWindowClosed(false);

    // The one place that reaches the process's real services.
    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    const Tovana2Services services{tovana::SystemClock::system(), tovana::DistributedNotificationCenter::system(),
                                   tovana::Workspace::system(), bundle};
    ApplicationController controller(services);
    controller.awakeFromNib();
    // Announced from the running event loop, so that everything the start-up
    // queued has happened before anyone is told the application is there.
    QTimer::singleShot(0, &controller, &ApplicationController::applicationDidFinishLaunching);
    return app.exec();
}
