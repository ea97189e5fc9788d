#pragma once

#include <QObject>

#include <functional>

namespace tovana {
class Clock;
class SleepWakeSource;
} // namespace tovana

// Registration for the machine's sleep and wake announcements of source, one
// per process. Sleep is never delayed. On wake the clock is rechecked (so
// timers re-arm at once) and then woke runs, on the thread that installed,
// while owner lives (the clock menu extra passes its ForceMenuUpdate).
// The source and the clock are not owned; they must outlive the
// registration.
//
// Returns 0 once registered, 1 without an owner or a handler. Starting the
// source does not wait: when it turns out that nobody announces sleep (no
// system bus or no login manager), a line goes to standard error and the
// registration is dropped; the owner then goes on without wake handling.
// Installing again replaces the registration.
int MyInstallSleepNotify(QObject* owner, std::function<void()> woke, tovana::SleepWakeSource& source,
                         tovana::Clock& clock);

// Removes the registration; no wake reaches the owner afterwards. Returns 0.
int MyUninstallSleepNotify();

// Logs the computer's name, its local host name and the network location.
void NetInfo();
