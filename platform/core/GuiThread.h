#pragma once

#include "core/Result.h"

namespace tovana {

// Whether the caller runs on the GUI thread: the thread of the QGuiApplication
// (or QApplication) object. A command-line program with a plain
// QCoreApplication has no GUI thread, so it may wait where it likes.
bool onGuiThread();

// The check at the top of every call that waits (its name ends in Blocking).
// Waiting on the GUI thread freezes every window and timer of the process,
// so it is a programming error there: debug builds stop at an assertion;
// release builds log the refusal and the call answers at once with the
// failure returned here. Succeeds on every other thread. `function` names
// the call in the message.
Status refuseOnGuiThread(const char* function);

} // namespace tovana
