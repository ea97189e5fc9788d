/*
 * Answers HTTP requests on a loopback port by parsing them by hand from the raw socket bytes.
 * Accepted sockets feed serve(), which cuts complete requests off the front of what has arrived,
 * records them, asks the handler and writes its reply. The bytes of an unfinished request wait in
 * a property on their own socket, so connections do not mix. Signals drive all of it, so nothing
 * is answered unless the event loop runs.
 */
#include "LoopbackResponder.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace tovana::test {

LoopbackResponder::LoopbackResponder(Handler handler) : m_handler(std::move(handler))
{
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackResponder::~LoopbackResponder() = default;

QUrl LoopbackResponder::address() const
{
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(port()));
}

void LoopbackResponder::serve(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = QUrl::fromPercentEncoding(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With headEnd at 50 and a length of 10, 64 bytes must have arrived: head, the 4 bytes of
        // the blank line, body. Until then the buffer is kept whole and parsed again from its
        // start.
        if (buffer.size() < headEnd + 4 + length)
            break;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        const Response response = m_handler(request);
        // The request is already recorded and cut from the buffer, so later ones on the connection
        // are still served.
        if (response.stall)
            continue;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : response.headers) {
            reply += name + ": " + value + "\r\n";
            hasLength = hasLength || name.toLower() == "content-length";
        }
        // The connection stays open after a reply, so the client needs a length to know where the
        // body ends.
        if (!hasLength)
            reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        reply += "\r\n" + response.body;
        socket->write(reply);
    }
    socket->setProperty("buffer", buffer);
}

LoopbackResponder::Response LoopbackResponder::multistatus(const QString& path, const QByteArray& properties)
{
    Response response;
    response.status = 207;
    response.reason = "Multi-Status";
    response.headers = {{"Content-Type", "application/xml; charset=utf-8"}};
    // The path is percent-encoded except for its slashes; properties goes in verbatim, so it must
    // be well-formed XML using the D: prefix.
    response.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>"
                    + QUrl::toPercentEncoding(path, "/") + "</D:href><D:propstat><D:prop>" + properties
                    + "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>\n";
    return response;
}

} // namespace tovana::test
