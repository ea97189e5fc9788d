#pragma once

#include "volumes/VolumeSource.h"

#include <QString>

#include <chrono>

namespace tovana {

class Clock;
class Timer;

// Volumes from the mount table (/proc/self/mountinfo), read again every few
// seconds on the clock handed in, for machines without UDisks2. The table is
// read without blocking and with a bound (see StoredFile::read()).
class MountTableVolumeSource final : public VolumeSource {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultInterval{2000};

    MountTableVolumeSource(Clock& clock, QObject* parent = nullptr);
    // A table of another path (a test's file), read every interval.
    MountTableVolumeSource(Clock& clock, const QString& tablePath, std::chrono::milliseconds interval,
                           QObject* parent);
    ~MountTableVolumeSource() override;

    // Fails when the table cannot be read.
    void start(QObject* context, StartHandler done) override;
    VolumeList volumes() const override { return m_volumes; }

private:
    bool reread();

    Clock& m_clock;
    QString m_tablePath;
    std::chrono::milliseconds m_interval;
    Timer* m_timer = nullptr;
    VolumeList m_volumes;
};

} // namespace tovana
