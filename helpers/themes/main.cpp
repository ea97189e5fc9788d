#include "ThemeWinController.h"
#include "ThemeWindow.h"
#include "TovanaThemesServices.h"

#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "time/SystemClock.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Tovana Themes Creation"_s);
    // The controller ends the application when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // The one place that reaches the process's real services.
    const TovanaThemesServices services{
        tovana::SystemClock::system(),
        tovana::DesktopServices::system(),
        tovana::AlertPanel::system(),
    };

    ThemeWinController controller(services);
    QObject::connect(&controller, &ThemeWinController::terminateRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    controller.awakeFromNib();
    // What is left of the command line once Qt took its own options.
    for (int i = 1; i < argc; ++i)
        controller.applicationOpenFile(QString::fromLocal8Bit(argv[i]));
    controller.window().show();
    return app.exec();
}
