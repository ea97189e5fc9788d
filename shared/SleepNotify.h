#pragma once

#include <QObject>

#include <memory>

namespace tovana {
class SleepWakeSource;
}

// Registration for the machine's sleep and wake announcements, one per
// process. Sleep is never delayed. On wake the system clock is rechecked (so
// timers re-arm at once) and the owner's invokable ForceMenuUpdate(QObject*)
// is called with the owner itself, on the thread that installed.
//
// Returns 0 on success; 1 when nobody announces sleep (no system bus or no
// login manager), after writing a line to standard error; the owner then goes
// on without wake handling. Installing again replaces the registration.
int MyInstallSleepNotify(QObject* owner);
// The same with a given source (tests pass a fake); the registration owns it.
int MyInstallSleepNotify(QObject* owner, std::unique_ptr<tovana::SleepWakeSource> source);

// Removes the registration; no wake reaches the owner afterwards. Returns 0.
int MyUninstallSleepNotify();

// Logs the computer's name, its local host name and the network location.
void NetInfo();
