#pragma once

#include "identity/HostIdentity.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tovana {

// The system's identity. The pretty name comes from systemd-hostnamed
// ("org.freedesktop.hostname1", property "PrettyHostname") on the system bus
// (or, for tests, on a bus of their own), asked
// asynchronously each time, with a two-second limit. The user name is read
// once and kept: it does not change while the process runs.
//
// A plug-in makes one as a child of the extra it makes, so that no answer
// from the bus reaches its code after it is unloaded; programs use
// HostIdentity::system().
class SystemHostIdentity final : public QObject, public HostIdentity {
    Q_OBJECT

public:
    // On the system bus (its connection is opened on first use and kept).
    explicit SystemHostIdentity(QObject* parent = nullptr);
    // On the bus at busAddress ("unix:path=..."), connected now.
    SystemHostIdentity(const QString& busAddress, QObject* parent);
    ~SystemHostIdentity() override;

    QString userName() const override;
    QString localHostName() const override;
    void computerName(QObject* context, NameHandler done) override;
    QList<InterfaceAddresses> interfaceAddresses() const override;

private:
    QString m_connectionName; // of the bus of its own; empty on the system bus
    bool m_ownConnection = false;
    mutable std::optional<QString> m_userName;
};

} // namespace tovana
