#include "WarnmeWinController.h"

#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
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

    WarnmeWinController controller(tovana::DistributedNotificationCenter::defaultCenter(),
                                   tovana::Workspace::shared());
    controller.awakeFromNib();
    QTimer::singleShot(0, &controller, &WarnmeWinController::applicationDidFinishLaunching);
    return app.exec();
}
