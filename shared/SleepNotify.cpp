#include "SleepNotify.h"

#include "log/Log.h"
#include "power/SleepWakeSource.h"
#include "time/Clock.h"

#include <QSysInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What one registration connected to its source, so that uninstalling
// leaves nothing behind on a source that lives on.
struct Registration {
    QMetaObject::Connection woke;
    QMetaObject::Connection poweringOff;
};

Registration& registration()
{
    static Registration state;
    return state;
}

void drop(Registration& state)
{
    QObject::disconnect(state.woke);
    QObject::disconnect(state.poweringOff);
    state = {};
}

} // namespace

int MyInstallSleepNotify(QObject* owner, std::function<void()> woke, tovana::SleepWakeSource& source,
                         tovana::Clock& clock)
{
    Registration& state = registration();
    drop(state);
    const tovana::Status started = owner && woke ? source.start() : tovana::Status::failure(u"no owner"_s);
    if (!started) {
        tovana::debugLine(u"Sleep notifications unavailable: %1"_s.arg(started.error()));
        std::fputs("Tovana IORegisterForSystemPower failed\n", stderr);
        return 1;
    }
    // Sleep needs no answer: nothing here holds it up, so it proceeds at once.
    state.woke = QObject::connect(&source, &tovana::SleepWakeSource::woke, owner,
                                  [&clock, woke = std::move(woke)] {
                                      tovana::debugLine(u"Tovana updating from sleep"_s);
                                      clock.recheck();
                                      woke();
                                  });
    state.poweringOff = QObject::connect(&source, &tovana::SleepWakeSource::aboutToPowerOff, owner,
                                         [] { tovana::logLine(u"SystemWill"_s); });
    return 0;
}

int MyUninstallSleepNotify()
{
    tovana::logLine(u"Tovana uninstalled sleep notify"_s);
    drop(registration());
    return 0;
}

void NetInfo()
{
    const QString computerName = QSysInfo::machineHostName();
    // This desktop has no separate local (link-local) host name or named
    // network locations; the host name and the one default location stand in.
    const QString text = u"Computer Name: %1\nLocal Host Name: %2\nCurrent Location: %3\n"_s.arg(
        computerName, computerName, u"Automatic"_s);
    tovana::logLine(text);
}
