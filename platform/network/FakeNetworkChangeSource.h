#pragma once

#include "network/NetworkChangeSource.h"

namespace tovana {

// A network-change source for tests: the test sets the values and announces
// the changes.
class FakeNetworkChangeSource final : public NetworkChangeSource {
public:
    Status start() override { return {}; }
    QStringList currentKeys() const override { return values.keys(); }
    QVariantMap value(const QString& key) const override { return values.value(key).toMap(); }

    void change(const QStringList& keys) { emit keysChanged(keys); }

    QVariantMap values;
};

} // namespace tovana
