#pragma once

#include "power/SleepWakeSource.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QString>

namespace tovana {

// A sleep and wake source for tests: the test announces sleep, wake and
// power-off; an unavailable one fails to start, as where no login manager
// runs. It tells whether anyone still listens for wakes.
class FakeSleepWakeSource final : public SleepWakeSource {
public:
    explicit FakeSleepWakeSource(bool available = true) : m_available(available) {}
    void start(QObject* context, StartHandler done) override
    {
        const Status started = m_available ? Status() : Status::failure(QStringLiteral("no login manager"));
        QMetaObject::invokeMethod(context, [done = std::move(done), started] { done(started); }, Qt::QueuedConnection);
    }
    void sleep() { emit aboutToSleep(); }
    void wake() { emit woke(); }
    void powerOff() { emit aboutToPowerOff(); }
    bool isWatched() const { return isSignalConnected(QMetaMethod::fromSignal(&SleepWakeSource::woke)); }

private:
    bool m_available;
};

} // namespace tovana
