#pragma once

#include "core/Result.h"

#include <QObject>

#include <functional>

namespace tovana {

// Whether the user's login session is the one on the screen: it resigns when
// another user's session takes the seat (fast user switching, a greeter) and
// becomes active again when the user comes back. The real source asks the
// login manager; tests use a fake. Signals arrive on the thread the source
// lives on, once per change.
class SessionActivitySource : public QObject {
    Q_OBJECT

public:
    using StartHandler = std::function<void(const Status&)>;

    using QObject::QObject;

    // Subscribes without waiting for anyone. done runs later on the source's
    // thread, never before this returns and not once context is gone: with
    // success, or with why nobody tells of the session here (the source then
    // stays silent). Starting a started source succeeds again.
    virtual void start(QObject* context, StartHandler done) = 0;

signals:
    void becameActive();
    void resignedActive();
};

} // namespace tovana
