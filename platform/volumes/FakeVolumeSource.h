#pragma once

#include "volumes/VolumeSource.h"

#include <QMetaObject>

namespace tovana {

// Volumes for tests: the test mounts and unmounts folders of its own (a
// temporary folder stands in for a volume), and can make the source
// unavailable, as where neither UDisks2 nor a mount table can be read.
class FakeVolumeSource final : public VolumeSource {
public:
    explicit FakeVolumeSource(bool available = true) : m_available(available) {}

    void start(QObject* context, StartHandler done) override
    {
        const Status started = m_available ? Status() : Status::failure(QStringLiteral("no volumes here"));
        QMetaObject::invokeMethod(context, [done = std::move(done), started] { done(started); },
                                  Qt::QueuedConnection);
    }
    VolumeList volumes() const override { return m_volumes; }

    void mount(const Volume& volume)
    {
        m_volumes.append(volume);
        emit mounted(volume);
    }
    void unmount(const QString& path)
    {
        m_volumes.removeIf([&](const Volume& volume) { return volume.path == path; });
        emit unmounted(path);
    }

private:
    bool m_available;
    VolumeList m_volumes;
};

} // namespace tovana
