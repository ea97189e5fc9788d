// The other end of the workspace tests: a program that announces itself from
// the bundle it is copied into, under the bundle's CFBundleName, and reports
// on its standard output what the workspace asks of it.
//
// TOVANA_PROBE_RECORD=<file>   first writes its arguments there (a JSON array)
// TOVANA_PROBE_ANNOUNCE=on-request
//                              prints "ready" and announces only when it reads
//                              the line "announce"; ends when its input closes

#include "bundle/Bundle.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;
using tovana::Workspace;

namespace {

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool record(const QString& path, const QStringList& arguments)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson());
    return file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Whatever becomes of the test, a probe does not outlive it for long.
    QTimer::singleShot(std::chrono::minutes(1), &app, &QCoreApplication::quit);

    Workspace& workspace = Workspace::system();
    workspace.setActivationHandler([](Workspace::Windows windows) {
        say(windows == Workspace::Windows::All ? u"activated all"_s : u"activated front"_s);
    });

    if (const QString path = qEnvironmentVariable("TOVANA_PROBE_RECORD"); !path.isEmpty()) {
        if (!record(path, QCoreApplication::arguments().mid(1)))
            say(u"cannot record the arguments"_s);
    }

    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    const QString processName = bundle.infoValue(u"CFBundleName"_s).toString();
    auto announce = [&workspace, &app, bundle, processName] {
        workspace.announceLaunched(bundle, processName, &app, [](const tovana::Status& announced) {
            say(announced ? u"announced"_s : u"announce failed: "_s + announced.error());
        });
    };

    if (qEnvironmentVariable("TOVANA_PROBE_ANNOUNCE") == u"on-request"_s) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [announce, input, pending = QByteArray()]() mutable {
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                input->setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            pending.append(buffer, got);
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                if (line == "announce")
                    announce();
            }
        });
        say(u"ready"_s);
    } else {
        QTimer::singleShot(0, &app, announce);
    }
    return app.exec();
}
