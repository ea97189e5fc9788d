#include "SleepNotify.h"

#include "SharedLog.h"
#include "power/SleepWakeSource.h"
#include "time/Clock.h"

#include <QSysInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What one registration connected to its source, so that uninstalling
// leaves nothing behind on a source that lives on. The generation tells a
// late start failure of an earlier registration from the current one's.
struct Registration {
    QMetaObject::Connection woke;
    QMetaObject::Connection poweringOff;
    quint64 generation = 0;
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
    state.woke = {};
    state.poweringOff = {};
    ++state.generation;
}

void refused(const QString& reason)
{
    tovana::debugLine(lcShared(), u"Sleep notifications unavailable: %1"_s.arg(reason));
    std::fputs("Tovana IORegisterForSystemPower failed\n", stderr);
}

} // namespace

int MyInstallSleepNotify(QObject* owner, std::function<void()> woke, tovana::SleepWakeSource& source,
                         tovana::Clock& clock)
{
    Registration& state = registration();
    drop(state);
    if (!owner || !woke) {
        refused(u"no owner"_s);
        return 1;
    }
    // Sleep needs no answer: nothing here holds it up, so it proceeds at once.
    state.woke = QObject::connect(&source, &tovana::SleepWakeSource::woke, owner,
                                  [&clock, woke = std::move(woke)] {
                                      tovana::debugLine(lcShared(), u"Tovana updating from sleep"_s);
                                      clock.recheck();
                                      woke();
                                  });
    state.poweringOff = QObject::connect(&source, &tovana::SleepWakeSource::aboutToPowerOff, owner,
                                         [] { tovana::logLine(lcShared(), u"SystemWill"_s); });
    source.start(owner, [generation = state.generation](const tovana::Status& started) {
        Registration& current = registration();
        if (started || current.generation != generation)
            return;
        refused(started.error());
        drop(current);
    });
    return 0;
}

int MyUninstallSleepNotify()
{
    tovana::logLine(lcShared(), u"Tovana uninstalled sleep notify"_s);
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
    tovana::logLine(lcShared(), text);
}
