// Tovana AlertTool: stops the whole suite from a terminal. It takes no
// arguments: the suite's extras leave the menu bar, and the main application
// is told to quit.

#include "MenuExtraDelegate.h"
#include "MenuExtraServer.h"
#include "QuitAllTool.h"

#include "notify/DistributedNotificationCenter.h"
#include "time/SystemClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tovana AlertTool"));

    MenuExtraDelegate extras(MenuExtraServer::system(), tovana::SystemClock::system(), QString());
    QuitAllTool tool(extras, tovana::DistributedNotificationCenter::system(), tovana::SystemClock::system());
    int status = 0;
    QTimer::singleShot(0, &tool, [&] {
        tool.run([&status](int result, const QString& failure) {
            status = result;
            if (result != 0)
                std::fprintf(stderr, "Tovana AlertTool: %s\n", failure.toLocal8Bit().constData());
            QCoreApplication::exit(result);
        });
    });
    app.exec();
    return status;
}
