/*
 * Starts the preferred volume source and, if that fails, the fallback, then relays the signals and
 * list of the one that started. m_active stays null until a start succeeds, and volumes() is empty
 * until then.
 */
#include "volumes/FallbackVolumeSource.h"

#include "volumes/VolumesLog.h"

#include "log/Log.h"
#include "notify/BusNameOwner.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace tovana {

FallbackVolumeSource::FallbackVolumeSource(VolumeSource& preferred, VolumeSource& fallback, QObject* parent)
    : VolumeSource(parent), m_preferred(preferred), m_fallback(fallback)
{
}

void FallbackVolumeSource::start(QObject* context, StartHandler done)
{
    // Following a source again would connect its signals twice and relay each mount twice.
    if (m_active)
        return answerLater(this, context, std::move(done), {});
    // Guards only the answer: if context is destroyed meanwhile, the source is still followed but
    // done is not called.
    QPointer<QObject> guard(context);
    m_preferred.start(this, [this, guard, done = std::move(done)](const Status& preferred) {
        if (preferred) {
            // Comes before done, so a handler calling volumes() already gets this source's list.
            follow(m_preferred);
            if (guard)
                done({});
            return;
        }
        logLine(lcVolumes(), u"Volumes: %1; reading the mount table instead"_s.arg(preferred.error()));
        m_fallback.start(this, [this, guard, done, preferred](const Status& fallback) {
            if (fallback)
                follow(m_fallback);
            if (!guard)
                return;
            done(fallback ? Status()
                          : Status::failure(u"%1; %2"_s.arg(preferred.error(), fallback.error())));
        });
    });
}

VolumeList FallbackVolumeSource::volumes() const
{
    return m_active ? m_active->volumes() : VolumeList{};
}

void FallbackVolumeSource::follow(VolumeSource& source)
{
    m_active = &source;
    connect(&source, &VolumeSource::mounted, this, &VolumeSource::mounted);
    connect(&source, &VolumeSource::unmounted, this, &VolumeSource::unmounted);
}

} // namespace tovana

#include "moc_FallbackVolumeSource.cpp"
