#include "volumes/MountTableVolumeSource.h"

#include "volumes/MountTable.h"
#include "volumes/VolumesLog.h"

#include "core/LocalFileRead.h"
#include "log/Log.h"
#include "time/Timer.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {
// A mount table with thousands of entries is still far below this.
constexpr qint64 maxTableBytes = 4 * 1024 * 1024;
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
    QPointer<QObject> guard(context);
    Status started;
    if (!m_timer) {
        const LocalFileRead table = readLocalFile(m_tablePath, maxTableBytes);
        if (!table.ok()) {
            started = Status::failure(u"cannot read the mount table %1"_s.arg(m_tablePath));
        } else {
            m_volumes = MountTable::parse(table.bytes);
            m_timer = new Timer(m_clock, m_interval, Timer::Repeat::Repeating, this);
            connect(m_timer, &Timer::fired, this, &MountTableVolumeSource::reread);
        }
    }
    QMetaObject::invokeMethod(
        this, [guard, done = std::move(done), started] { if (guard) done(started); }, Qt::QueuedConnection);
}

bool MountTableVolumeSource::reread()
{
    const LocalFileRead table = readLocalFile(m_tablePath, maxTableBytes);
    if (!table.ok())
        return false;
    const VolumeList now = MountTable::parse(table.bytes);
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
