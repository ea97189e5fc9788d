#pragma once

#include "core/Result.h"
#include "volumes/Volume.h"

#include <QObject>

#include <functional>

namespace tovana {

// Where the mounted volumes come from: UDisks2 on the system bus, the mount
// table, or a fake in tests. Volumes the desktop hides (marked to be ignored,
// pseudo file systems, a medium without a mount point) are never listed.
// Signals arrive on the thread the source lives on, after volumes() has
// changed.
class VolumeSource : public QObject {
    Q_OBJECT

public:
    using StartHandler = std::function<void(const Status&)>;

    using QObject::QObject;

    // Starts watching without waiting for anyone. done runs later on the
    // source's thread, never before this returns and not once context is
    // gone: with success (volumes() then lists what is mounted), or with why
    // volumes cannot be watched here (the source then stays empty and
    // silent). Starting a started source succeeds again.
    virtual void start(QObject* context, StartHandler done) = 0;

    // The volumes mounted now, in the order they were mounted (or listed).
    virtual VolumeList volumes() const = 0;

signals:
    void mounted(const tovana::Volume& volume);
    void unmounted(const QString& path);
};

} // namespace tovana
