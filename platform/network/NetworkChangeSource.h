#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tovana {

// Where network-configuration changes come from. Changes are named by keys of
// the form "State:/Network/Interface/<name>/IPv4" (or ".../IPv6"), one key per
// interface and address family, so owners can match them with a regular
// expression. The real source reads the kernel's routing messages; tests use
// a fake.
//
// keysChanged() is emitted on the thread the source lives on, once per batch
// of kernel messages, with each changed key listed once.
class NetworkChangeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Begins watching. A failure leaves the source silent.
    virtual Status start() = 0;

    // The keys that exist now: one per interface and family with an address.
    virtual QStringList currentKeys() const = 0;

    // The key's current value: {"Addresses": QStringList of numeric addresses},
    // empty when the interface has no address of that family (or is gone).
    virtual QVariantMap value(const QString& key) const = 0;

    static QString keyFor(QStringView interfaceName, bool ipv6)
    {
        QString key = QStringLiteral("State:/Network/Interface/");
        key += interfaceName;
        key += ipv6 ? QStringLiteral("/IPv6") : QStringLiteral("/IPv4");
        return key;
    }

signals:
    void keysChanged(const QStringList& keys);
};

} // namespace tovana
