#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace tovana::test {

// A web server for tests on 127.0.0.1 (never any other interface), on a
// free port, answering from a script: per path, the status, headers and body
// to send, and how to send them (all at once, not at all, or too slowly, or
// without end); or, for the answers that depend on the request (a WebDAV
// account kept in memory, a full account's 507), from a handler the test
// sets. It runs on the test's own event loop, so a test starts a request and
// waits with QTest::qWaitFor while both sides work. Requests are kept, with
// their bodies, so the test can check what the client sent.
//
// A request is answered once the whole of it has arrived (its head and the
// Content-Length bytes of its body; chunked request bodies are not read).
// Each reply goes out with "Connection: close" and the connection is closed
// after it, so every request comes on a connection of its own. A path with
// no reply of its own gets a plain "404 Not Found".
class HttpResponder : public QObject {
    Q_OBJECT

public:
    struct Reply {
        enum class Delivery {
            Whole,             // the whole response at once
            Stall,             // reads the request and answers nothing, ever
            StallAfterHeaders, // the status line and headers, then nothing
            Trickle,           // headers, then the body a byte at a time, trickleInterval apart
            Endless,           // headers without a length, then body bytes without end
        };

        int status = 200;
        // Sent as given, after the status line (Content-Length and Connection are added).
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Delivery delivery = Delivery::Whole;
        // Whether Content-Length is sent (Whole, StallAfterHeaders and
        // Trickle): without it the body ends where the connection does.
        bool sendLength = true;
        std::chrono::milliseconds trickleInterval{50};

        // A 200 with that body and content type.
        static Reply ok(const QByteArray& body, const QByteArray& contentType = "text/plain");
        // A 200 of plain text with that body, sent that way.
        static Reply sent(Delivery delivery, const QByteArray& body = {});
        // A response with that status, body and content type.
        static Reply withStatus(int status, const QByteArray& body, const QByteArray& contentType = "text/html");
        // A response with that status and nothing else ("201 Created", "507 Insufficient Storage").
        static Reply empty(int status);
        // A WebDAV "207 Multi-Status" with one response for path (sent
        // percent-encoded) holding these DAV properties
        // ("<D:quota-used-bytes>5</D:quota-used-bytes>...").
        static Reply multistatus(const QString& path, const QByteArray& properties);
    };

    // One request as it arrived.
    struct Request {
        QByteArray method;
        QByteArray target; // the path and query as sent ("/d/quotes.csv?s=A%26B")
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The value of the first header of that name, whatever its case.
        QByteArray header(const QByteArray& name) const;
        // The target without its query, percent-decoded ("/Tovana Stocks").
        QString path() const;
    };

    // Answers a request the way the test decides from what it asked.
    using Handler = std::function<Reply(const Request&)>;

    HttpResponder();
    ~HttpResponder() override;
    HttpResponder(const HttpResponder&) = delete;
    HttpResponder& operator=(const HttpResponder&) = delete;

    // Whether it listens; error() says why not.
    bool isListening() const;
    QString error() const;
    quint16 port() const;

    // "http://127.0.0.1:<port>" followed by pathAndQuery ("/ip", "/q?s=x").
    QUrl url(const QString& pathAndQuery) const;
    // "http://127.0.0.1:<port>" alone, for settings that name a site.
    QString site() const;

    // What requests for path (the target without its query, as sent) get from now on.
    void setReply(const QString& path, const Reply& reply);
    // From now on every request is answered by handler, whatever its path
    // (the replies set per path are no longer looked at).
    void setHandler(Handler handler);

    // Every request so far, in order of arrival.
    const QList<Request>& requests() const { return m_requests; }
    // Connections open now (a client that aborts closes its own).
    int openConnections() const;

private:
    struct Connection;

    void accept();
    void readRequest(Connection& connection);
    Reply replyTo(const Request& request) const;
    void respond(Connection& connection, const Reply& reply);
    void drop(QTcpSocket* socket);

    QTcpServer* m_server;
    QHash<QString, Reply> m_replies;
    Handler m_handler;
    QList<Request> m_requests;
    QList<Connection*> m_connections;
};

// A port on 127.0.0.1 where nothing listens and nothing will while the
// object lives: the port is bound, so no other program can take it, but
// never listened on, so every connection to it is refused at once.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by pathAndQuery.
    QUrl url(const QString& pathAndQuery) const;
    QString site() const;

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

} // namespace tovana::test
