#pragma once

#include "core/Result.h"

#include <QObject>

#include <functional>

namespace tovana {

// Where the machine's sleep, wake and shutdown announcements come from. The
// real source listens to the login manager; tests use a fake. Signals arrive
// on the thread the source lives on.
class SleepWakeSource : public QObject {
    Q_OBJECT

public:
    using StartHandler = std::function<void(const Status&)>;

    using QObject::QObject;

    // Subscribes without waiting for anyone. done runs later on the source's
    // thread, never before this returns and not once context is gone: with
    // success, or with why nobody announces sleep here (the source then stays
    // silent). Starting a started source succeeds again.
    virtual void start(QObject* context, StartHandler done) = 0;

signals:
    void aboutToSleep();
    void woke();
    void aboutToPowerOff();
};

} // namespace tovana
