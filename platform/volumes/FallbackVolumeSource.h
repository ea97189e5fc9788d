#pragma once

#include "volumes/VolumeSource.h"

namespace tovana {

// The first of two sources that starts: the preferred one (UDisks2), else the
// fallback (the mount table), whose volumes and signals it then passes on.
// Neither is owned; both must outlive this object.
class FallbackVolumeSource final : public VolumeSource {
    Q_OBJECT

public:
    FallbackVolumeSource(VolumeSource& preferred, VolumeSource& fallback, QObject* parent = nullptr);

    // Fails only when neither source starts; the preferred one's failure is
    // logged.
    void start(QObject* context, StartHandler done) override;
    VolumeList volumes() const override;

private:
    void follow(VolumeSource& source);

    VolumeSource& m_preferred;
    VolumeSource& m_fallback;
    VolumeSource* m_active = nullptr;
};

} // namespace tovana
