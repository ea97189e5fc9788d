#pragma once

#include "network/NetworkChangeSource.h"

class QSocketNotifier;

namespace tovana {

// The Linux network-change source: a routing socket subscribed to IPv4 and
// IPv6 address changes and link changes, read on the event loop of the
// thread the source lives on. Values are read from getifaddrs() when asked,
// so they are always current.
class NetlinkNetworkSource final : public NetworkChangeSource {
    Q_OBJECT

public:
    explicit NetlinkNetworkSource(QObject* parent = nullptr);
    ~NetlinkNetworkSource() override;

    Status start() override;
    QStringList currentKeys() const override;
    QVariantMap value(const QString& key) const override;

private:
    void readMessages();

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tovana
