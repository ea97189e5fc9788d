#pragma once

#include "core/Result.h"

#include <QObject>

namespace tovana {

// Where the machine's sleep, wake and shutdown announcements come from. The
// real source listens to the login manager; tests use a fake. Signals arrive
// on the thread the source lives on.
class SleepWakeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Subscribes. Fails (and stays silent) where nobody announces sleep.
    virtual Status start() = 0;

signals:
    void aboutToSleep();
    void woke();
    void aboutToPowerOff();
};

} // namespace tovana
