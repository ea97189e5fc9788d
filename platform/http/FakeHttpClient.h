#pragma once

#include "http/HttpClient.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace tovana {

// An HTTP client for tests: every request is kept until the test answers
// it, in the order they came, so a test can look at what was asked and
// decide what comes back (a reply, a time-out, a refused connection) and
// when. Answers are delivered from the event loop, as the real client's
// are, and only while the request's context lives. Addresses the real client
// refuses are refused here too, at once (as BadAddress) and never kept open.
class FakeHttpClient final : public HttpClient {
public:
    struct Request {
        HttpRequest request;
        QPointer<QObject> context;
        Done done;
    };

    void get(const HttpRequest& request, QObject* context, Done done) override
    {
        if (!context)
            return;
        m_asked.append(request);
        m_open.append({request, context, std::move(done)});
        if (const Status allowed = checkAddress(request.address); !allowed) {
            HttpReply refused;
            refused.error = HttpReply::Error::BadAddress;
            refused.reason = allowed.error();
            answerLast(refused);
        }
    }

    // Every request so far, answered or not.
    const QList<HttpRequest>& asked() const { return m_asked; }
    // The requests not answered yet whose context still lives.
    QList<HttpRequest> open() const
    {
        QList<HttpRequest> open;
        for (const Request& request : m_open)
            if (request.context)
                open.append(request.request);
        return open;
    }

    // Answers the oldest open request with reply; false when none is open.
    bool answer(const HttpReply& reply)
    {
        while (!m_open.isEmpty()) {
            Request request = m_open.takeFirst();
            if (!request.context)
                continue;
            QTimer::singleShot(0, request.context.data(),
                               [done = std::move(request.done), reply] { done(reply); });
            return true;
        }
        return false;
    }

    // Shorthands for answer().
    bool answerWith(int status, const QByteArray& body, const QByteArray& contentType = "text/plain")
    {
        HttpReply reply;
        reply.status = status;
        reply.headers = {{"Content-Type", contentType}};
        reply.body = body;
        return answer(reply);
    }
    bool failWith(HttpReply::Error error, const QString& reason = QStringLiteral("failed in the test"))
    {
        HttpReply reply;
        reply.error = error;
        reply.reason = reason;
        return answer(reply);
    }

private:
    void answerLast(const HttpReply& reply)
    {
        Request request = m_open.takeLast();
        QTimer::singleShot(0, request.context.data(), [done = std::move(request.done), reply] { done(reply); });
    }

    QList<HttpRequest> m_asked;
    QList<Request> m_open;
};

} // namespace tovana
