#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>

class QObject;

namespace tovana {

// One GET request: where, and how long and how large its reply may be.
struct HttpRequest {
    QUrl address;
    // The whole transfer, from the request to the last byte of the reply,
    // measured on the monotonic clock (a change of the wall clock neither ends
    // nor stretches it). It bounds a server that answers nothing as well as
    // one that trickles a byte at a time.
    std::chrono::milliseconds timeout = std::chrono::seconds(20);
    // The most bytes the body may have. The transfer is aborted as soon as a
    // server announces more or sends one byte more.
    qsizetype maxBytes = 1024 * 1024;
    // Whether a redirect is followed (see HttpClient). When it is not, the
    // redirect itself is the reply: its 3xx status, with its Location header.
    bool followRedirects = true;
};

// What came of a request.
struct HttpReply {
    enum class Error {
        None,       // a response came: see status (a 404 is a response too)
        BadAddress, // not an http or https address with a host: nothing was sent
        TimedOut,   // the reply was not complete within the request's timeout
        TooLarge,   // the body would have passed the request's maxBytes
        Failed,     // no connection, no such host, a TLS failure, a broken transfer
    };

    Error error = Error::None;
    // For the log: what went wrong, with the address. Empty for None.
    QString reason;
    // The HTTP status code of the response (0 when none came).
    int status = 0;
    // The response headers as sent, in order; names as the server wrote them.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The body (after any content decoding), complete; empty unless error is None.
    QByteArray body;

    // The value of the first header of that name (compared without regard to
    // case); empty when there is none.
    QByteArray header(const QByteArray& name) const;
    // A response came and its status is 2xx.
    bool succeeded() const { return error == Error::None && status >= 200 && status <= 299; }
};

// Fetches web addresses without ever blocking the thread that asks: a
// request returns at once, and its reply arrives later through a handler on
// the thread of the client (the main thread), never before get() returns.
//
// Only http and https addresses are fetched (a file:, data: or qrc: address,
// which the underlying network access would happily read, comes back as
// BadAddress), with redirects followed as long as they do not go from https
// to http, five at most (unless the request asks for the redirect itself),
// and without any cache.
//
// The handler runs at most once, and not once context is gone: the transfer
// is then aborted and nobody is told. When the client itself goes, every
// transfer still running is aborted the same way. So a plug-in whose objects
// own their requests leaves nothing running behind it when it is unloaded.
class HttpClient {
public:
    using Done = std::function<void(const HttpReply&)>;

    virtual ~HttpClient() = default;

    // Fetches request.address. context must not be null (a null one is a
    // programming error: nothing is fetched and nobody is called).
    virtual void get(const HttpRequest& request, QObject* context, Done done) = 0;

    // The address a setting or a user names: trimmed, and an address typed
    // without a scheme ("www.example.com/x") is taken as https. The result
    // may still be refused by checkAddress().
    static QUrl addressFromText(const QString& text);

    // Whether get() would fetch address: http or https, with a host.
    static Status checkAddress(const QUrl& address);

    // The process's client, for a program's main(), which hands it on. It is
    // a child of the application object, so it goes (aborting what still
    // runs) while Qt is still there. A plug-in never uses it: its code would
    // outlive the plug-in. A plug-in factory makes a NetworkHttpClient owned
    // by the extra it makes instead.
    static HttpClient& system();

protected:
    HttpClient() = default;
    HttpClient(const HttpClient&) = default;
    HttpClient& operator=(const HttpClient&) = default;
};

} // namespace tovana
