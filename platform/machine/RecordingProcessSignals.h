#pragma once

#include "machine/ProcessSignals.h"

#include <QStringList>

namespace tovana {

// Signals no process: keeps the names it was asked to end.
class RecordingProcessSignals final : public ProcessSignals {
public:
    int terminateAll(const QString& name) override
    {
        terminated << name;
        return 0;
    }

    QStringList terminated;
};

} // namespace tovana
