#pragma once

#include <QString>

namespace tovana {

// Ends programs of this user by name. Only processes of the calling user
// whose program file is named exactly `name` are signalled; nothing goes
// through a shell, and a name merely containing or starting like `name` is
// spared.
class ProcessSignals {
public:
    virtual ~ProcessSignals() = default;

    // Sends SIGTERM to each such process; answers how many were signalled.
    virtual int terminateAll(const QString& name) = 0;

    // The processes of /proc. For main() and the plug-in factories.
    static ProcessSignals& system();
};

} // namespace tovana
