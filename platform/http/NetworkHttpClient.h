#pragma once

#include "http/HttpClient.h"

#include <QList>
#include <QObject>

class QNetworkAccessManager;

namespace tovana {

// The real HTTP client: Qt's network access manager, driven from the event
// loop of the thread the client lives on (the main thread). No thread of the
// suite's own is started; what Qt runs underneath ends with the client.
//
// The owner decides how long it lives: a program uses HttpClient::system(), a
// plug-in factory makes one as a child of the extra it makes, so that every
// transfer ends before the plug-in's code is unloaded.
class NetworkHttpClient final : public QObject, public HttpClient {
    Q_OBJECT

public:
    explicit NetworkHttpClient(QObject* parent = nullptr);
    // Aborts every transfer still running; none of their handlers runs.
    ~NetworkHttpClient() override;

    void get(const HttpRequest& request, QObject* context, Done done) override;

    // Transfers started and not yet delivered or aborted, for tests.
    int runningTransfers() const;

private:
    class Transfer;

    QNetworkAccessManager* m_manager; // child
    QList<Transfer*> m_transfers;     // children, in the order they started
};

} // namespace tovana
