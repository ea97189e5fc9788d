// The other process of the distributed-notification tests; the conversation
// is in NotificationEcho.h.

#include "NotificationEcho.h"

#include "notify/DistributedNotificationCenter.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using tovana::DistributedNotificationCenter;
using tovana::Notification;
namespace echo = tovana::test::echo;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <notification name prefix>\n", argv[0]);
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    auto centre = DistributedNotificationCenter::createOnSessionBus();
    QTextStream out(stdout);
    QObject owner;

    tovana::Status listening = centre->addObserver(&owner, echo::ping(prefix), [&](const Notification& n) {
        out << "ping " << echo::typedText(n) << '\n';
        out.flush();
        const std::optional<QVariantMap> userInfo =
            n.userInfo.isValid() ? std::optional<QVariantMap>(n.userInfo.toMap()) : std::nullopt;
        if (tovana::Status posted = centre->post(echo::echo(prefix), n.object.text(), userInfo); !posted)
            std::fprintf(stderr, "echo failed: %s\n", qPrintable(posted.error()));
    });
    if (listening)
        listening = centre->addObserver(&owner, echo::quit(prefix), [&](const Notification&) { app.quit(); });
    if (!listening) {
        std::fprintf(stderr, "cannot observe: %s\n", qPrintable(listening.error()));
        return 1;
    }
    // A test that dies without saying goodbye must not leave this process behind.
    QTimer::singleShot(60s, &app, [&app] { app.exit(3); });

    if (tovana::Status posted = centre->post(echo::ready(prefix), u"helper"_s, echo::sampleUserInfo()); !posted) {
        std::fprintf(stderr, "cannot post: %s\n", qPrintable(posted.error()));
        return 1;
    }
    return app.exec();
}
