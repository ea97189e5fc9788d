#pragma once

#include "identity/HostIdentity.h"

#include <QObject>
#include <QTimer>

namespace tovana {

// An identity for tests: whatever the test sets. computerName() answers
// from the event loop, as the real one does, and not once its context is gone.
class FakeHostIdentity final : public HostIdentity {
public:
    QString userName() const override { return user; }
    QString localHostName() const override { return host; }
    void computerName(QObject* context, NameHandler done) override
    {
        ++computerNameAsked;
        if (context)
            QTimer::singleShot(0, context, [done = std::move(done), name = computer] { done(name); });
    }
    QList<InterfaceAddresses> interfaceAddresses() const override { return interfaces; }

    QString user;
    QString host;
    QString computer;
    QList<InterfaceAddresses> interfaces;
    int computerNameAsked = 0;
};

} // namespace tovana
