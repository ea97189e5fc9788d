/*
 * Reads the memory size and processor speed from the kernel's text files, and ends processes by
 * program name by walking the numbered folders of /proc. Both jobs share readKernelFile(), which
 * returns nothing for a file it cannot open, so a missing file simply reads as "not found". The
 * machine's figures are read afresh on each call from below m_root, while the process walk uses
 * /proc itself.
 */
#include "machine/MachineInfo.h"
#include "machine/ProcessSignals.h"

#include "log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMachine, "tovana.machine")

namespace tovana {

namespace {

// Kernel files report a size of 0, so they are read to their end, within a
// bound no real one reaches.
QByteArray readKernelFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(1 << 20);
}

// The real user id from the "Uid:" line of a process's status file.
std::optional<uid_t> ownerOf(const QByteArray& status)
{
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The ids are separated by tabs, which simplified() turns into single spaces:
        // "Uid:\t1000\t1001" gives "1000" as the first field.
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = fields.value(0).toUInt(&ok);
        return ok ? std::optional<uid_t>(uid_t(uid)) : std::nullopt;
    }
    return std::nullopt;
}

class ProcProcessSignals final : public ProcessSignals {
public:
    // Returns how many processes were sent the signal, not how many ended: SIGTERM can be handled
    // or ignored, and nothing here waits.
    int terminateAll(const QString& name) override
    {
        if (name.isEmpty() || name.contains(u'/'))
            return 0;
        const pid_t self = getpid();
        const uid_t me = getuid();
        int signalled = 0;
        const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool isNumber = false;
            const pid_t pid = pid_t(entry.toLongLong(&isNumber));
            // Folders such as "self" are no numbers. Ids of 0 and below must not reach kill(),
            // which would signal whole groups of processes, and 1 is the init process.
            if (!isNumber || pid <= 1 || pid == self)
                continue;
            const QString folder = u"/proc/"_s + entry;
            // A process that ended since the listing has no status left to read; its owner is then
            // nullopt, which differs from me, so it is skipped.
            if (ownerOf(readKernelFile(folder + u"/status"_s)) != me)
                continue;
            // The program file itself, not the 15-character name the
            // kernel keeps, which two programs may share.
            QString program = QFileInfo(folder + u"/exe"_s).symLinkTarget();
            // Kernel threads have no program file, and the link of a process that has just ended
            // cannot be read.
            if (program.isEmpty())
                continue;
            // The kernel adds this suffix once the program file is removed or replaced, so
            // "/usr/bin/foo (deleted)" still matches "foo".
            program.remove(QRegularExpression(u" \\(deleted\\)$"_s));
            if (QFileInfo(program).fileName() != name)
                continue;
            if (::kill(pid, SIGTERM) == 0)
                ++signalled;
            else
                logLine(lcMachine(), u"could not end process %1 (%2)"_s.arg(pid).arg(name));
        }
        return signalled;
    }
};

} // namespace

std::optional<qint64> ProcMachineInfo::physicalMemory() const
{
    const QByteArray info = readKernelFile(m_root + u"/meminfo"_s);
    for (const QByteArray& line : info.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        const QList<QByteArray> fields = line.mid(9).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.value(0).toLongLong(&ok);
        // The kernel's kB is 1024 bytes: "MemTotal: 16384 kB" gives 16777216. A line with another
        // unit or no number is passed over.
        if (ok && kilobytes > 0 && fields.value(1) == "kB")
            return kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<double> ProcMachineInfo::processorSpeed() const
{
    std::optional<double> fastest;
    const QByteArray info = readKernelFile(m_root + u"/cpuinfo"_s);
    for (const QByteArray& line : info.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Tabs stand between the label and its colon, hence the trimming before the comparison.
        if (colon < 0 || line.left(colon).trimmed() != "cpu MHz")
            continue;
        bool ok = false;
        const double mhz = line.mid(colon + 1).trimmed().toDouble(&ok);
        // Each processor has a line of its own, and their speeds may differ: 800, 2400.5 and 1200
        // give 2400.5. Without such a line the result stays empty.
        if (ok && mhz > 0 && (!fastest || mhz > *fastest))
            fastest = mhz;
    }
    return fastest;
}

MachineInfo& MachineInfo::system()
{
    static ProcMachineInfo info;
    return info;
}

ProcessSignals& ProcessSignals::system()
{
    static ProcProcessSignals processes;
    return processes;
}

} // namespace tovana
