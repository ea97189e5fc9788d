#pragma once

#include <QString>

#include <optional>

namespace tovana {

// What the machine has: its memory and how fast its processors run. Reading
// is quick (kernel files, no waiting on another process). Unknown values are
// none.
class MachineInfo {
public:
    virtual ~MachineInfo() = default;

    // The physical memory, in bytes.
    virtual std::optional<qint64> physicalMemory() const = 0;
    // The speed of the fastest processor, in MHz.
    virtual std::optional<double> processorSpeed() const = 0;

    // The kernel's own account: MemTotal of /proc/meminfo and the highest
    // "cpu MHz" of /proc/cpuinfo. For main() and the plug-in factories.
    static MachineInfo& system();
};

// The same from the files below procRoot (a folder laid out as /proc), for
// machines the tests make up.
class ProcMachineInfo final : public MachineInfo {
public:
    explicit ProcMachineInfo(QString procRoot = QStringLiteral("/proc")) : m_root(std::move(procRoot)) {}

    std::optional<qint64> physicalMemory() const override;
    std::optional<double> processorSpeed() const override;

private:
    QString m_root;
};

} // namespace tovana
