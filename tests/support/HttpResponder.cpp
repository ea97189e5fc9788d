/*
 * Serves scripted HTTP replies over loopback sockets, driven by Qt signals on the thread's event
 * loop. accept() gives each socket a Connection, readRequest() gathers bytes there until the
 * request is complete, replyTo() picks the reply and respond() writes it, with a timer when the
 * body is to be slow or endless. A Connection lives until its socket disconnects and drop()
 * deletes it, or until the responder is destroyed. ClosedPort is separate: it holds a port by
 * binding it without listening.
 */
#include "HttpResponder.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

constexpr qsizetype largestRequestHead = 64 * 1024;
constexpr qsizetype largestRequestBody = 64 * 1024 * 1024;
constexpr qsizetype endlessChunk = 64 * 1024;
// Endless adds a chunk only while fewer bytes than this wait to be written, so a client that stops
// reading cannot make the buffer grow without limit.
constexpr qint64 endlessBacklog = 256 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 207: return "Multi-Status";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 507: return "Insufficient Storage";
    default: return "Status";
    }
}

QByteArray headerOf(const QList<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QUrl loopbackUrl(quint16 port, const QString& pathAndQuery)
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(pathAndQuery));
}

} // namespace

// What is known of one client. The slots and timer handlers hold it by pointer or reference, so
// they must be cut off or stopped before it is deleted.
struct HttpResponder::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray received;
    bool answered = false;
    QTimer* pacer = nullptr; // child of the socket: trickles or floods the body
    QByteArray body;
    qsizetype sent = 0;
};

HttpResponder::Reply HttpResponder::Reply::ok(const QByteArray& body, const QByteArray& contentType)
{
    return withStatus(200, body, contentType);
}

HttpResponder::Reply HttpResponder::Reply::sent(Delivery delivery, const QByteArray& body)
{
    Reply reply = ok(body);
    reply.delivery = delivery;
    return reply;
}

HttpResponder::Reply HttpResponder::Reply::withStatus(int status, const QByteArray& body,
                                                      const QByteArray& contentType)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", contentType}};
    reply.body = body;
    return reply;
}

HttpResponder::Reply HttpResponder::Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

HttpResponder::Reply HttpResponder::Reply::multistatus(const QString& path, const QByteArray& properties)
{
    // The slashes stay as they are while the rest of the path is encoded: "/Tovana Stocks" is sent
    // as "/Tovana%20Stocks". The properties go in unescaped, so they must already be well-formed
    // XML.
    return withStatus(207,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>"
                          + QUrl::toPercentEncoding(path, "/") + "</D:href><D:propstat><D:prop>" + properties
                          + "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>\n",
                      "application/xml; charset=utf-8");
}

QByteArray HttpResponder::Request::header(const QByteArray& name) const
{
    return headerOf(headers, name);
}

QString HttpResponder::Request::path() const
{
    // The query is cut off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?x=1" gives "/a?b".
    const qsizetype query = target.indexOf('?');
    return QUrl::fromPercentEncoding(query < 0 ? target : target.left(query));
}

HttpResponder::HttpResponder() : m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpResponder::accept);
    // Port 0 lets the system choose a free port, which port() then reports. A failure is not
    // raised here; isListening() shows it.
    m_server->listen(QHostAddress::LocalHost, 0);
}

HttpResponder::~HttpResponder()
{
    m_server->close();
    // The list is emptied and each socket disconnected from this object before abort(), whose
    // disconnected signal would otherwise reach drop() and delete the same Connection a second
    // time. The socket goes before its Connection because its pacer's handler refers to that
    // Connection.
    const QList<Connection*> connections = m_connections;
    m_connections.clear();
    for (Connection* connection : connections) {
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection->socket;
        delete connection;
    }
}

bool HttpResponder::isListening() const
{
    return m_server->isListening();
}

QString HttpResponder::error() const
{
    return m_server->errorString();
}

quint16 HttpResponder::port() const
{
    return m_server->serverPort();
}

QUrl HttpResponder::url(const QString& pathAndQuery) const
{
    return loopbackUrl(port(), pathAndQuery);
}

QString HttpResponder::site() const
{
    return u"http://127.0.0.1:%1"_s.arg(port());
}

void HttpResponder::setReply(const QString& path, const Reply& reply)
{
    m_replies.insert(path, reply);
}

void HttpResponder::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

int HttpResponder::openConnections() const
{
    int open = 0;
    // A connection that is still in the list but already closing is not counted.
    for (const Connection* connection : m_connections)
        if (connection->socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

void HttpResponder::accept()
{
    // One newConnection signal may stand for several waiting clients, so all of them are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* connection = new Connection;
        connection->socket = socket;
        m_connections.append(connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readRequest(*connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    }
}

// Runs each time bytes arrive and parses the head afresh from everything received, until the body
// is complete too. Once the request is answered, later bytes are read but start no second request.
void HttpResponder::readRequest(Connection& connection)
{
    connection.received += connection.socket->readAll();
    if (connection.answered)
        return;
    const qsizetype end = connection.received.indexOf("\r\n\r\n");
    if (end < 0) {
        // The limit is checked only while the blank line that ends the head has not come. abort()
        // can lead to drop(), which deletes the connection, so nothing may touch it afterwards.
        if (connection.received.size() > largestRequestHead)
            connection.socket->abort();
        return;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = connection.received.left(end).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Answering before the body is in would close the connection on bytes
    // still unread, and the client would see its connection reset instead
    // of the reply.
    const qsizetype length = request.header("Content-Length").toLongLong();
    // A missing or unreadable Content-Length converts to 0 and counts as no body; a negative or
    // too large one ends the connection without a reply.
    if (length < 0 || length > largestRequestBody) {
        connection.socket->abort();
        return;
    }
    // The 4 is the blank line's "\r\n\r\n". For "GET / HTTP/1.1" with no headers or body, end is
    // 14 and 18 bytes are enough.
    if (connection.received.size() < end + 4 + length)
        return;
    request.body = connection.received.mid(end + 4, length);
    // Set before respond(), so bytes that arrive during a stalled or slow reply do not get the
    // request recorded and answered again.
    connection.answered = true;
    m_requests.append(request);
    respond(connection, replyTo(request));
}

HttpResponder::Reply HttpResponder::replyTo(const Request& request) const
{
    if (m_handler)
        return m_handler(request);
    const qsizetype query = request.target.indexOf('?');
    // The path is compared as sent, not decoded: a reply set for "/a b" is not found for a request
    // to "/a%20b".
    const QString path = QString::fromLatin1(query < 0 ? request.target : request.target.left(query));
    const auto scripted = m_replies.constFind(path);
    return scripted != m_replies.constEnd() ? *scripted
                                            : Reply::withStatus(404, "<html><body><h1>Not Found</h1></body></html>");
}

void HttpResponder::respond(Connection& connection, const Reply& reply)
{
    using Delivery = Reply::Delivery;
    QTcpSocket* socket = connection.socket;
    // The socket stays open with nothing written until the client closes it or the responder is
    // destroyed.
    if (reply.delivery == Delivery::Stall)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.sendLength && reply.delivery != Delivery::Endless)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    switch (reply.delivery) {
    case Delivery::Stall:
    case Delivery::StallAfterHeaders:
        return;
    case Delivery::Whole:
        socket->write(reply.body);
        // Closes only after the pending bytes are written; abort() would throw them away.
        socket->disconnectFromHost();
        return;
    case Delivery::Trickle:
        connection.body = reply.body;
        connection.pacer = new QTimer(socket);
        connection.pacer->setInterval(reply.trickleInterval);
        // The first byte goes out after one interval. With 3 bytes and 50 ms, they are written at
        // about 50, 100 and 150 ms, and the close follows at about 200 ms. The timer stops before
        // the disconnect because that can run drop(), which deletes the connection.
        connect(connection.pacer, &QTimer::timeout, socket, [&connection] {
            if (connection.sent >= connection.body.size()) {
                connection.pacer->stop();
                connection.socket->disconnectFromHost();
                return;
            }
            connection.socket->write(connection.body.mid(connection.sent, 1));
            ++connection.sent;
        });
        connection.pacer->start();
        return;
    case Delivery::Endless:
        // A body given by the test is repeated whole on each write; an empty one is replaced by a
        // chunk of "x".
        connection.body = reply.body.isEmpty() ? QByteArray(endlessChunk, 'x') : reply.body;
        connection.pacer = new QTimer(socket);
        connection.pacer->setInterval(1);
        connect(connection.pacer, &QTimer::timeout, socket, [&connection] {
            if (connection.socket->bytesToWrite() < endlessBacklog)
                connection.socket->write(connection.body);
        });
        connection.pacer->start();
        return;
    }
}

void HttpResponder::drop(QTcpSocket* socket)
{
    for (qsizetype i = 0; i < m_connections.size(); ++i) {
        Connection* connection = m_connections.at(i);
        if (connection->socket != socket)
            continue;
        m_connections.removeAt(i);
        if (connection->pacer)
            connection->pacer->stop();
        // No more signals may reach this object, since their handlers would use the deleted
        // Connection. The socket itself must outlive this call, which runs inside its own
        // disconnected signal, hence deleteLater().
        socket->disconnect(this);
        socket->deleteLater(); // its pacer, whose handler holds the connection, goes with it
        delete connection;
        return;
    }
}

ClosedPort::ClosedPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the system picks one at bind(), and getsockname() reads back which. If any step
    // fails, m_port stays 0.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QUrl ClosedPort::url(const QString& pathAndQuery) const
{
    return loopbackUrl(m_port, pathAndQuery);
}

QString ClosedPort::site() const
{
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

} // namespace tovana::test
