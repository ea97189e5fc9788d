/*
 * Watches the mounted volumes by reading the mount table on a repeating timer and comparing each
 * result with the last. start() takes the first reading and creates the timer only if that
 * succeeds; from then on reread() swaps in the new list and emits the differences. m_timer doubles
 * as the mark that the source has started.
 */
#include "volumes/MountTableVolumeSource.h"

#include "volumes/MountTable.h"
#include "volumes/VolumesLog.h"

#include "log/Log.h"
#include "notify/BusNameOwner.h"
#include "storage/StoredFile.h"
#include "time/Timer.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {
// A mount table with thousands of entries is still far below this.
constexpr qsizetype maxTableBytes = 4 * 1024 * 1024;

// The table's bytes; one that is there but cannot be read is logged.
std::optional<QByteArray> readTable(const QString& path)
{
    StoredFile::Read table = StoredFile::read(path, maxTableBytes);
    if (table.state == StoredFile::State::Good)
        return std::move(table.bytes);
    if (table.state != StoredFile::State::Missing)
        logLine(lcVolumes(), u"Volumes: %1"_s.arg(table.reason));
    return std::nullopt;
}
} // namespace

MountTableVolumeSource::MountTableVolumeSource(Clock& clock, QObject* parent)
    : MountTableVolumeSource(clock, u"/proc/self/mountinfo"_s, defaultInterval, parent)
{
}

MountTableVolumeSource::MountTableVolumeSource(Clock& clock, const QString& tablePath,
                                               std::chrono::milliseconds interval, QObject* parent)
    : VolumeSource(parent), m_clock(clock), m_tablePath(tablePath), m_interval(interval)
{
}

MountTableVolumeSource::~MountTableVolumeSource() = default;

void MountTableVolumeSource::start(QObject* context, StartHandler done)
{
    Status started;
    // A started source skips this and answers with the untouched Status. After a failed reading
    // m_timer is still null, so start() can be tried again.
    if (!m_timer) {
        const std::optional<QByteArray> table = readTable(m_tablePath);
        if (!table) {
            started = Status::failure(u"cannot read the mount table %1"_s.arg(m_tablePath));
        } else {
            // The first list is set without signals; callers find it through volumes().
            m_volumes = MountTable::parse(*table);
            m_timer = new Timer(m_clock, m_interval, Timer::Repeat::Repeating, this);
            connect(m_timer, &Timer::fired, this, &MountTableVolumeSource::reread);
        }
    }
    answerLater(this, context, std::move(done), started);
}

bool MountTableVolumeSource::reread()
{
    const std::optional<QByteArray> table = readTable(m_tablePath);
    // The old list stays, so one failed reading does not announce all volumes as unmounted.
    if (!table)
        return false;
    const VolumeList now = MountTable::parse(*table);
    // Swapped before the signals, so a slot calling volumes() sees the new list.
    const VolumeList before = std::exchange(m_volumes, now);
    for (const Volume& gone : before)
        if (!now.contains(gone))
            emit unmounted(gone.path);
    for (const Volume& added : now)
        if (!before.contains(added))
            emit mounted(added);
    return true;
}

} // namespace tovana

#include "moc_MountTableVolumeSource.cpp"
