#include "TovanaWarningsServices.h"
#include "WarnmeWinController.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "time/SystemClock.h"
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
    // It reads the alarm settings and colours of the suite.
    tovana::SettingsDomain::setStandardDomainName(u"com.norvane.Tovana2"_s);

    // The one place that reaches the process's real services.
    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    const TovanaWarningsServices services{tovana::SystemClock::system(),
                                          tovana::DistributedNotificationCenter::system(), tovana::Workspace::system(),
                                          bundle};
    WarnmeWinController controller(services);
    controller.awakeFromNib();
    QTimer::singleShot(0, &controller, &WarnmeWinController::applicationDidFinishLaunching);
    return app.exec();
}
