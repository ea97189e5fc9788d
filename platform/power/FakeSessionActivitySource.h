#pragma once

#include "power/SessionActivitySource.h"

#include <QMetaObject>

namespace tovana {

// A session source for tests: the test switches the session away and back;
// an unavailable one fails to start, as where no login manager runs.
class FakeSessionActivitySource final : public SessionActivitySource {
public:
    explicit FakeSessionActivitySource(bool available = true) : m_available(available) {}
    void start(QObject* context, StartHandler done) override
    {
        const Status started = m_available ? Status() : Status::failure(QStringLiteral("no login manager"));
        QMetaObject::invokeMethod(context, [done = std::move(done), started] { done(started); },
                                  Qt::QueuedConnection);
    }
    void activate() { emit becameActive(); }
    void resign() { emit resignedActive(); }

private:
    bool m_available;
};

} // namespace tovana
