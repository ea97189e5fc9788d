#pragma once

#include "machine/MachineInfo.h"

namespace tovana {

// A machine of the test's choosing: 8 GB and 2 GHz until told otherwise.
class FakeMachineInfo final : public MachineInfo {
public:
    std::optional<qint64> physicalMemory() const override { return memory; }
    std::optional<double> processorSpeed() const override { return speed; }

    std::optional<qint64> memory = qint64(8) << 30;
    std::optional<double> speed = 2000;
};

} // namespace tovana
