#pragma once

#include "VQSCNotificationObserver.h"
#include "core/Result.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tovana {
class NetworkChangeSource;
}

// The key under which observers of every watched key are kept.
extern const QString VQSCNotificationCenterAnyNotification;

// Turns every change of a watched network-configuration key (for example
// "State:/Network/Interface/eth0/IPv4") into a notification named by that key.
// The keys watched are those matching the centre's pattern, a regular
// expression that must match the whole key.
//
// Notifications are delivered on the thread the centre lives on (the main
// thread), so observers need no locking. Registrations live as long as the
// centre.
class VQSCNotificationCenter : public QObject {
    Q_OBJECT

public:
    // Watches the keys matching pattern among the changes of source, which it
    // starts (a source that cannot start leaves the centre silent). The
    // source is not owned and must outlive the centre.
    VQSCNotificationCenter(const QString& pattern, tovana::NetworkChangeSource& source, QObject* parent = nullptr);
    ~VQSCNotificationCenter() override;

    // The source, for observers that read the changed key's value
    // ({"Addresses": [...]}).
    tovana::NetworkChangeSource* getDynStoreRef() const;

    // Registers a record; an empty name observes every watched key. Each call
    // adds a record, so registering twice means being called twice. A null
    // observer or selector is refused with a log line and nothing registered.
    tovana::Status addObserver(QObject* observer, VQSCNotificationObserver::Selector selector,
                               const QString& name = QString());

    // Delivers one notification named key (object none) to the every-key
    // records and the key's records. An empty key is refused.
    tovana::Status postNotification(const QString& key);

private:
    void keysChanged(const QStringList& keys);
    void setupKeyList(const QString& pattern);

    tovana::NetworkChangeSource* m_dynStore = nullptr;
    QRegularExpression m_pattern;
    QHash<QString, std::vector<std::shared_ptr<VQSCNotificationObserver>>> m_observersForKeys;
};
