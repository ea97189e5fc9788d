#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace tovana::test {

// A small HTTP/1.1 server of the test's own on 127.0.0.1, for the answers a
// real server gives rarely: a full account (507), quota properties, replies
// that are too large or redirected, and a server that takes a request and
// never answers. Each request is handed to the test's handler, which says
// what to answer. Connections are kept alive, as clients expect.
class LoopbackResponder final : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QString path;                        // decoded
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Takes the request and answers nothing, ever.
        bool stall = false;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackResponder(Handler handler);
    ~LoopbackResponder() override;

    bool ok() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>/"
    QUrl address() const;
    const QList<Request>& requests() const { return m_requests; }

    // A 207 reply with one response for path and these DAV properties
    // ("<D:quota-used-bytes>5</D:quota-used-bytes>...").
    static Response multistatus(const QString& path, const QByteArray& properties);

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
};

} // namespace tovana::test
