#include "http/NetworkHttpClient.h"

#include "log/Log.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcHttp, "tovana.http")

// Errors of Qt's network access that still come with an HTTP response: the
// status says what happened, and the caller decides what a 404 means.
bool isResponseStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

namespace tovana {

QByteArray HttpReply::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QUrl HttpClient::addressFromText(const QString& text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    if (!address.contains(u"://"_s))
        address.prepend(u"https://"_s);
    return QUrl(address, QUrl::TolerantMode);
}

Status HttpClient::checkAddress(const QUrl& address)
{
    if (!address.isValid())
        return Status::failure(u"\"%1\" is not a web address"_s.arg(address.toString()));
    const QString scheme = address.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return Status::failure(u"\"%1\" is not an http or https address"_s.arg(address.toDisplayString()));
    if (address.host().isEmpty())
        return Status::failure(u"\"%1\" names no host"_s.arg(address.toDisplayString()));
    return {};
}

HttpClient& HttpClient::system()
{
    static QPointer<NetworkHttpClient> client;
    Q_ASSERT(QCoreApplication::instance());
    if (!client)
        client = new NetworkHttpClient(QCoreApplication::instance());
    return *client;
}

// One request from start to delivery. It ends in one of three ways: the
// reply is complete (or failed, or went over its limits) and its handler is
// queued; the context or the client goes and it is aborted without a word.
class NetworkHttpClient::Transfer final : public QObject {
public:
    Transfer(NetworkHttpClient& client, const HttpRequest& request, QObject* context, Done done)
        : QObject(&client), m_client(client), m_address(request.address), m_maxBytes(request.maxBytes),
          m_context(context), m_done(std::move(done))
    {
        m_client.m_transfers.append(this);
        connect(context, &QObject::destroyed, this, &Transfer::cancel);
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(request.timeout);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            end(failure(HttpReply::Error::TimedOut,
                        u"no complete reply from %1 within %2 ms"_s.arg(addressText()).arg(m_deadline.interval())));
        });
    }

    ~Transfer() override
    {
        dropReply();
        m_client.m_transfers.removeOne(this);
    }

    bool isRunning() const { return !m_ended; }

    void start(QNetworkReply* reply)
    {
        m_reply = reply;
        connect(reply, &QNetworkReply::metaDataChanged, this, &Transfer::checkAnnouncedLength);
        connect(reply, &QIODevice::readyRead, this, &Transfer::readBody);
        connect(reply, &QNetworkReply::finished, this, &Transfer::replyFinished);
        m_deadline.start();
    }

    // Ends at once, before anything was sent.
    void refuse(const QString& reason) { end(failure(HttpReply::Error::BadAddress, reason)); }

    // Nobody waits for the reply any more: abort it and say nothing.
    void cancel()
    {
        if (!m_ended)
            debugLine(lcHttp(), u"request for %1 aborted: its owner went"_s.arg(addressText()));
        m_ended = true;
        m_done = nullptr;
        m_deadline.stop();
        dropReply();
        deleteLater();
    }

private:
    QString addressText() const { return m_address.toDisplayString(QUrl::RemoveUserInfo); }

    HttpReply failure(HttpReply::Error error, const QString& reason) const
    {
        HttpReply reply;
        reply.error = error;
        reply.reason = reason;
        return reply;
    }

    void checkAnnouncedLength()
    {
        if (!m_reply || m_ended)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            end(tooLarge(length.toLongLong()));
    }

    void readBody()
    {
        if (!m_reply || m_ended)
            return;
        const qint64 available = m_reply->bytesAvailable();
        if (m_body.size() + available > m_maxBytes) {
            end(tooLarge(m_body.size() + available));
            return;
        }
        m_body += m_reply->read(available);
    }

    HttpReply tooLarge(qint64 bytes) const
    {
        return failure(HttpReply::Error::TooLarge, u"the reply from %1 is larger than %2 bytes (%3 or more)"_s
                                                       .arg(addressText())
                                                       .arg(m_maxBytes)
                                                       .arg(bytes));
    }

    void replyFinished()
    {
        if (!m_reply || m_ended)
            return;
        readBody();
        if (m_ended)
            return;
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && (error == QNetworkReply::NoError || isResponseStatusError(error))) {
            HttpReply reply;
            reply.status = status.toInt();
            reply.headers = m_reply->rawHeaderPairs();
            reply.body = std::move(m_body);
            end(std::move(reply));
            return;
        }
        end(failure(HttpReply::Error::Failed, u"%1: %2"_s.arg(addressText(), m_reply->errorString())));
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }

    // Hands the reply over from the event loop: never from inside the network
    // reply's own signal (the handler may delete the client, and the reply
    // with it), never before get() returned, and only while both the context
    // and the client are still there.
    void end(HttpReply reply)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_deadline.stop();
        dropReply();
        if (reply.error != HttpReply::Error::None)
            debugLine(lcHttp(), reply.reason);
        QPointer<NetworkHttpClient> client(&m_client);
        if (QObject* context = m_context)
            QTimer::singleShot(0, context, [client, done = std::move(m_done), reply = std::move(reply)] {
                if (client)
                    done(reply);
            });
        m_done = nullptr;
        deleteLater();
    }

    NetworkHttpClient& m_client;
    const QUrl m_address;
    const qsizetype m_maxBytes;
    QPointer<QObject> m_context;
    Done m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    bool m_ended = false;
};

NetworkHttpClient::NetworkHttpClient(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // No disk cache and no reuse of an answer: every request asks the server.
    m_manager->setCache(nullptr);
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkHttpClient::~NetworkHttpClient()
{
    // Before the manager and the list go: each transfer lets go of its reply
    // and takes itself off the list.
    const QList<Transfer*> transfers = m_transfers;
    for (Transfer* transfer : transfers) {
        transfer->cancel();
        delete transfer;
    }
}

void NetworkHttpClient::get(const HttpRequest& request, QObject* context, Done done)
{
    if (!context) {
        Q_ASSERT_X(context, "NetworkHttpClient::get", "a request needs a context");
        logLine(lcHttp(), u"request for %1 refused: it has no context"_s.arg(request.address.toDisplayString()));
        return;
    }
    auto* transfer = new Transfer(*this, request, context, std::move(done));
    if (const Status allowed = checkAddress(request.address); !allowed) {
        transfer->refuse(allowed.error());
        return;
    }
    QNetworkRequest networkRequest(request.address);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (request.followRedirects) {
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::NoLessSafeRedirectPolicy);
        networkRequest.setMaximumRedirectsAllowed(5);
    } else {
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    // The transfer's own deadline bounds the whole transfer; Qt's would only
    // bound the pauses between bytes.
    networkRequest.setTransferTimeout(0);
    networkRequest.setHeader(QNetworkRequest::UserAgentHeader, u"Tovana"_s);
    debugLine(lcHttp(), u"GET %1"_s.arg(request.address.toDisplayString(QUrl::RemoveUserInfo)), 2);
    transfer->start(m_manager->get(networkRequest));
}

int NetworkHttpClient::runningTransfers() const
{
    int running = 0;
    for (const Transfer* transfer : m_transfers)
        if (transfer->isRunning())
            ++running;
    return running;
}

} // namespace tovana

#include "moc_NetworkHttpClient.cpp"
