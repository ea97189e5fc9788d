#include "SleepNotify.h"

#include "SharedLog.h"
#include "power/LoginManagerSleepSource.h"
#include "time/SystemClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSysInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The source is parented to the application, so a process that never
// uninstalls still drops its bus connection before the bus machinery goes.
struct Registration {
    QPointer<tovana::SleepWakeSource> source;
    QPointer<QObject> owner;
};

Registration& registration()
{
    static Registration state;
    return state;
}

void wokeUp()
{
    tovana::debugLine(lcShared(), u"Tovana updating from sleep"_s);
    tovana::SystemClock::instance().recheck();
    QObject* owner = registration().owner.data();
    if (owner && !QMetaObject::invokeMethod(owner, "ForceMenuUpdate", Qt::DirectConnection, Q_ARG(QObject*, owner)))
        tovana::logLine(lcShared(), u"The wake-up owner has no ForceMenuUpdate(QObject*)"_s);
}

} // namespace

int MyInstallSleepNotify(QObject* owner)
{
    return MyInstallSleepNotify(owner, std::make_unique<tovana::LoginManagerSleepSource>());
}

int MyInstallSleepNotify(QObject* owner, std::unique_ptr<tovana::SleepWakeSource> source)
{
    Registration& state = registration();
    delete state.source.data();
    state.owner = owner;
    const tovana::Status started = source ? source->start() : tovana::Status::failure(u"no source"_s);
    if (!started) {
        tovana::debugLine(lcShared(), u"Sleep notifications unavailable: %1"_s.arg(started.error()));
        std::fputs("Tovana IORegisterForSystemPower failed\n", stderr);
        state.owner.clear();
        return 1;
    }
    // Sleep needs no answer: nothing here holds it up, so it proceeds at once.
    QObject::connect(source.get(), &tovana::SleepWakeSource::woke, source.get(), &wokeUp);
    QObject::connect(source.get(), &tovana::SleepWakeSource::aboutToPowerOff, source.get(),
                     [] { tovana::logLine(lcShared(), u"SystemWill"_s); });
    QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == source->thread())
        source->setParent(application);
    state.source = source.release();
    return 0;
}

int MyUninstallSleepNotify()
{
    tovana::logLine(lcShared(), u"Tovana uninstalled sleep notify"_s);
    Registration& state = registration();
    delete state.source.data();
    state.owner.clear();
    return 0;
}

void NetInfo()
{
    const QString computerName = QSysInfo::machineHostName();
    // This desktop has no separate local (link-local) host name or named
    // network locations; the host name and the one default location stand in.
    const QString text = u"Computer Name: %1\nLocal Host Name: %2\nCurrent Location: %3\n"_s.arg(
        computerName, computerName, u"Automatic"_s);
    tovana::logLine(lcShared(), text);
}
