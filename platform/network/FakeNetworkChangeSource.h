#pragma once

#include "network/NetworkChangeSource.h"

#include <QMetaMethod>

namespace tovana {

// A network-change source for tests: the test sets the values and announces
// the changes, and can tell whether anyone still listens.
class FakeNetworkChangeSource final : public NetworkChangeSource {
public:
    Status start() override { return {}; }
    QStringList currentKeys() const override { return values.keys(); }
    QVariantMap value(const QString& key) const override { return values.value(key).toMap(); }

    void change(const QStringList& keys) { emit keysChanged(keys); }
    bool isWatched() const { return isSignalConnected(QMetaMethod::fromSignal(&NetworkChangeSource::keysChanged)); }

    QVariantMap values;
};

} // namespace tovana
