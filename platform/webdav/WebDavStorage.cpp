/*
 * Sends WebDAV requests over Qt's network access and answers each through a handler. The public
 * methods normalise their path and go through send(), PROPFINDs by way of propfind(); send()
 * checks the account, builds the request and creates a Request that owns the rest of the exchange.
 * The Request gathers the body, watches the stall and size limits, and ends either in finish(),
 * which answers, or in abandon(), which does not. For PROPFINDs the body then goes through
 * Multistatus::parse() with the base path noted at sending time. Requests are children of the
 * storage and delete themselves when done.
 */
#include "webdav/WebDavStorage.h"

#include "webdav/Multistatus.h"

#include "time/Clock.h"
#include "time/Timer.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// The properties asked for here are the ones that fill a StorageEntry; readProperties() in the
// multistatus reader must know each of them, since it skips names it does not know.
const QByteArray entryProperties = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<D:propfind xmlns:D=\"DAV:\"><D:prop>"
                                   "<D:resourcetype/><D:getcontentlength/><D:getlastmodified/>"
                                   "<D:getcontenttype/><D:getetag/>"
                                   "</D:prop></D:propfind>\n";
const QByteArray quotaProperties = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<D:propfind xmlns:D=\"DAV:\"><D:prop>"
                                   "<D:quota-available-bytes/><D:quota-used-bytes/>"
                                   "</D:prop></D:propfind>\n";

// A reason phrase from the server, fit for a log line or an alert: one line,
// no control characters, not too long.
QString serverText(const QString& text)
{
    // Each unprintable character becomes a space before simplified() collapses runs of them, so
    // "Not\r\nFound" reads "Not Found" and not "NotFound". The cut to 200 characters comes last,
    // on the cleaned text.
    QString clean;
    for (const QChar c : text)
        clean.append(c.isPrint() ? c : u' ');
    return clean.simplified().left(200);
}

// Gives the form that parse() gives its entry paths, so the two can be compared as strings:
// "Documents/" becomes "/Documents", and both an empty path and "/" become "/".
QString normalised(const QString& path)
{
    QString clean = path.startsWith(u'/') ? path : u'/' + path;
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean;
}

// The root already ends in its slash and must not get a second one.
QString asFolder(const QString& path)
{
    const QString clean = normalised(path);
    return clean == u"/"_s ? clean : clean + u'/';
}

StorageStatus statusOf(QNetworkReply& reply)
{
    // A reply without the attribute gives 0, meaning that no HTTP answer came; only then does the
    // network error choose the result.
    const int http = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = serverText(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (http == 0) {
        switch (reply.error()) {
        case QNetworkReply::NoError:
            return StorageStatus::failure(StorageError::BadReply, u"the server sent no HTTP status"_s);
        case QNetworkReply::OperationCanceledError:
            return StorageStatus::failure(StorageError::Aborted, u"the request was given up"_s);
        case QNetworkReply::SslHandshakeFailedError:
            return StorageStatus::failure(StorageError::NoConnection,
                                          u"the server's secure connection was refused: %1"_s.arg(reply.errorString()));
        default:
            return StorageStatus::failure(StorageError::NoConnection,
                                          u"no connection to the server: %1"_s.arg(reply.errorString()));
        }
    }
    // The reason phrase is optional, and HTTP/2 has none, so the line is either "404 Not Found" or
    // just "404".
    const QString line = reason.isEmpty() ? QString::number(http) : u"%1 %2"_s.arg(http).arg(reason);
    if (http >= 200 && http <= 299)
        return {StorageError::None, http, line};
    if (http >= 300 && http <= 399)
        return StorageStatus::failure(StorageError::ServerError, u"%1 (a redirect, not followed)"_s.arg(line), http);
    if (http == 401 || http == 403)
        return StorageStatus::failure(StorageError::InvalidCredentials, line, http);
    if (http == 404 || http == 410)
        return StorageStatus::failure(StorageError::NotFound, line, http);
    if (http == 507)
        return StorageStatus::failure(StorageError::InsufficientStorage, line, http);
    return StorageStatus::failure(StorageError::ServerError, line, http);
}

} // namespace

// One request in flight: its reply, its stall timer and its handlers.
class WebDavStorage::Request final : public QObject {
public:
    // The limits are copied from the storage, so setStallLimit() and setReplyLimit() affect only
    // requests sent later. The stall timer is set from the start and so also covers a server that
    // never answers.
    Request(WebDavStorage& owner, QNetworkReply* reply, QObject* context, Progress progress, Finished finished)
        : QObject(&owner),
          m_reply(reply),
          m_context(context),
          m_progress(std::move(progress)),
          m_finished(std::move(finished)),
          m_clock(owner.m_clock),
          m_stallLimit(owner.m_stallLimit),
          m_replyLimit(owner.m_replyLimit),
          m_stall(new Timer(owner.m_clock, owner.m_clock.now().addMSecs(owner.m_stallLimit.count()), this))
    {
        connect(m_stall, &Timer::fired, this, [this] {
            fail(StorageStatus::failure(
                StorageError::TimedOut,
                u"nothing came from the server for %1 s"_s.arg(double(m_stallLimit.count()) / 1000.0)));
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            touch();
            // A declared length over the limit ends the request before the body is gathered. The
            // header may be absent or wrong, so readyRead counts the received bytes as well.
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_replyLimit)
                tooLarge();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            touch();
            m_body += m_reply->readAll();
            if (m_body.size() > m_replyLimit)
                tooLarge();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64) { touch(); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            touch();
            // The total is not positive when there is no body or its size is unknown, and such
            // reports are not passed on.
            if (m_progress && (!m_hadContext || m_context) && total > 0)
                m_progress(sent, total);
        });
        connect(reply, &QNetworkReply::finished, this, &Request::finish);
        if (context) {
            m_hadContext = true;
            // The context may go while the reply is still running; abandoning it at once also
            // stops the transfer, where the check in finish() would only hold back the answer.
            connect(context, &QObject::destroyed, this, &Request::abandon);
        }
    }

    // Drops the request without answering: its owner or context is going.
    void abandon()
    {
        if (m_done)
            return;
        m_done = true;
        if (m_reply) {
            // Disconnecting comes before abort(), which emits finished() and would otherwise run
            // finish() and answer.
            disconnect(m_reply, nullptr, this, nullptr);
            m_reply->abort();
            m_reply->deleteLater();
        }
        deleteLater();
    }

private:
    // Moves the deadline to a full stall limit from now. The limit therefore bounds silence and
    // not the total time: with 30 s, a transfer may take minutes as long as something moves in
    // every 30 s.
    void touch() { m_stall->setFireDate(m_clock.now().addMSecs(m_stallLimit.count())); }

    void tooLarge()
    {
        fail(StorageStatus::failure(StorageError::BadReply,
                                    u"the server's reply is larger than %1 bytes"_s.arg(m_replyLimit)));
    }

    // Ends the request with a failure of this side's own. The first failure wins; later ones are
    // ignored, as is one that comes after the answer.
    void fail(const StorageStatus& status)
    {
        if (m_done || m_failure)
            return;
        // Has to be stored before abort(), because finish() can run inside that call and reads it
        // there.
        m_failure = status;
        // abort() finishes the reply, which answers with the failure.
        if (m_reply)
            m_reply->abort();
        // Covers a reply that is already gone, or one whose abort() did not lead to finish().
        if (!m_done)
            finish();
    }

    void finish()
    {
        if (m_done)
            return;
        // Set before anything else, so that a later signal, fail() or abandon() finds the request
        // closed and the handler runs at most once.
        m_done = true;
        m_stall->invalidate();
        StorageStatus status = StorageStatus::failure(StorageError::Aborted, u"the request was given up"_s);
        if (m_reply) {
            // Picks up bytes that arrived after the last readyRead.
            m_body += m_reply->readAll();
            status = statusOf(*m_reply);
            disconnect(m_reply, nullptr, this, nullptr);
            m_reply->deleteLater();
        }
        // An aborted reply would report a cancellation, or the status it had already received; the
        // stored reason, such as a timeout, replaces that.
        if (m_failure)
            status = *m_failure;
        // Handlers get a body only with a successful status; the text of a server's error page is
        // dropped.
        const QByteArray body = status.ok() ? m_body : QByteArray();
        const Finished finished = std::move(m_finished);
        // A request made without a context is always answered; one made with a context only while
        // that context lives.
        const bool answer = !m_hadContext || m_context;
        // Deletion is deferred because this may run inside a signal of the reply or the timer. The
        // handler comes last, when the request's own state is settled, so it can start new
        // requests.
        deleteLater();
        if (answer)
            finished(status, body);
    }

    QPointer<QNetworkReply> m_reply;
    QPointer<QObject> m_context;
    // Tells "no context was given" from "the context is gone", as m_context is null in both cases.
    bool m_hadContext = false;
    Progress m_progress;
    Finished m_finished;
    Clock& m_clock;
    std::chrono::milliseconds m_stallLimit;
    qint64 m_replyLimit;
    Timer* m_stall;
    QByteArray m_body;
    // Set only by fail(), for a stall or a reply over the limit; finish() prefers it to the
    // reply's own status.
    std::optional<StorageStatus> m_failure;
    // True once the request has been answered or abandoned; both are final.
    bool m_done = false;
};

WebDavStorage::WebDavStorage(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_network(new QNetworkAccessManager(this))
{
    // Nothing is kept between requests: no cookies, no cache, no
    // credentials of Qt's own (the Authorization header is set per request).
    m_network->setCookieJar(nullptr);
}

WebDavStorage::~WebDavStorage()
{
    // Before the network manager takes the replies down with it, so no
    // handler runs while the storage goes.
    const QObjectList requests = children();
    // Request has no Q_OBJECT macro, so qobject_cast cannot pick it out. The network manager is
    // among the children too and is passed over.
    for (QObject* child : requests)
        if (auto* request = dynamic_cast<Request*>(child))
            request->abandon();
}

void WebDavStorage::setAccount(const StorageAccount& account)
{
    m_account = account;
}

// Asks less than checkAccount(): a plain http address on another machine with a user name counts
// as an account here, yet send() refuses it.
bool WebDavStorage::hasAccount() const
{
    return m_account.address.isValid() && !m_account.user.isEmpty();
}

bool WebDavStorage::isLoopback(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<QString> WebDavStorage::checkAccount(const StorageAccount& account)
{
    const QUrl& address = account.address;
    if (!address.isValid() || address.host().isEmpty())
        return u"the account has no valid address"_s;
    const QString scheme = address.scheme().toLower();
    if (scheme != u"https"_s && scheme != u"http"_s)
        return u"the account's address is not an http or https address"_s;
    if (!address.userInfo().isEmpty())
        return u"the account's address must not hold a user name or password"_s;
    if (account.user.isEmpty())
        return u"the account has no user name"_s;
    // Basic authentication joins user and password with a colon and the server splits at the first
    // one: user "a:b" with password "c" would be read as user "a" with password "b:c".
    if (account.user.contains(u':'))
        return u"a user name cannot hold a colon"_s;
    if (scheme == u"http"_s && !isLoopback(address.host()))
        return u"the password would go unencrypted to %1: use an https address"_s.arg(address.host());
    return std::nullopt;
}

QString WebDavStorage::basePath() const
{
    QString base = m_account.address.path(QUrl::FullyDecoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QUrl WebDavStorage::addressOf(const QString& path) const
{
    QUrl address = m_account.address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    // DecodedMode takes the path literally, so a "%", "?" or "#" in a file name is encoded and
    // does not act as an escape, a query or a fragment.
    address.setPath(basePath() + (path.startsWith(u'/') ? path : u'/' + path), QUrl::DecodedMode);
    return address;
}

void WebDavStorage::send(const QByteArray& verb, const QString& path, const QByteArray& body,
                         const QList<std::pair<QByteArray, QByteArray>>& headers, QObject* context,
                         Progress progress, Finished finished)
{
    // The account is checked on every send, since setAccount() stores whatever it is given.
    if (const std::optional<QString> problem = checkAccount(m_account)) {
        QPointer<QObject> guard(context);
        const bool hadContext = context != nullptr;
        // Queued so that the handler never runs inside the caller's own call. The call is bound to
        // this storage and is dropped if the storage goes first; the guard does the same for the
        // context.
        QMetaObject::invokeMethod(
            this,
            [guard, hadContext, finished = std::move(finished), reason = *problem] {
                if (!hadContext || guard)
                    finished(StorageStatus::failure(StorageError::Refused, reason), {});
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(addressOf(path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Set up front on every request, so no 401 round trip is needed. The text is UTF-8 before
    // base64, which carries names and passwords outside ASCII.
    request.setRawHeader("Authorization",
                         "Basic " + (m_account.user + u':' + m_account.password).toUtf8().toBase64());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = nullptr;
    if (verb == "GET")
        reply = m_network->get(request);
    else if (verb == "PUT")
        reply = m_network->put(request, body);
    else if (verb == "DELETE")
        reply = m_network->deleteResource(request);
    else
        reply = m_network->sendCustomRequest(request, verb, body);
    // No pointer is kept: the Request is a child of this storage and deletes itself after
    // finishing or being abandoned.
    new Request(*this, reply, context, std::move(progress), std::move(finished));
}

void WebDavStorage::propfind(const QString& path, int depth, const QByteArray& body, QObject* context,
                             std::function<void(const StorageStatus&, const QByteArray&)> done)
{
    send("PROPFIND", path, body,
         {{"Depth", QByteArray::number(depth)}, {"Content-Type", "application/xml; charset=utf-8"}}, context, {},
         std::move(done));
}

void WebDavStorage::stat(const QString& path, QObject* context, Listed done)
{
    // Noted now, because setAccount() may change the address before the reply comes, and the hrefs
    // belong to the account the request was sent with.
    const QString base = basePath();
    const QString wanted = normalised(path);
    propfind(wanted, 0, entryProperties, context, [done = std::move(done), base, wanted](const StorageStatus& status,
                                                                                          const QByteArray& body) {
        if (!status.ok())
            return done(status, {});
        const Result<QList<Multistatus::Response>> responses = Multistatus::parse(body, base);
        if (!responses)
            return done(StorageStatus::failure(StorageError::BadReply, responses.error(), status.httpStatus), {});
        // The entry is searched for by path and not taken by position; a readable reply without it
        // is a BadReply, not NotFound.
        for (const Multistatus::Response& response : *responses)
            if (response.entry.path == wanted)
                return done(status, {response.entry});
        done(StorageStatus::failure(StorageError::BadReply, u"the reply does not describe %1"_s.arg(wanted),
                                    status.httpStatus),
             {});
    });
}

void WebDavStorage::list(const QString& path, QObject* context, Listed done)
{
    const QString base = basePath();
    const QString wanted = normalised(path);
    // Asks with the trailing slash, since a server may answer a folder's address without it with a
    // redirect, which fails here. The comparison uses the form without it, as parse() strips it.
    propfind(asFolder(path), 1, entryProperties, context,
             [done = std::move(done), base, wanted](const StorageStatus& status, const QByteArray& body) {
                 if (!status.ok())
                     return done(status, {});
                 const Result<QList<Multistatus::Response>> responses = Multistatus::parse(body, base);
                 if (!responses)
                     return done(
                         StorageStatus::failure(StorageError::BadReply, responses.error(), status.httpStatus), {});
                 QList<StorageEntry> entries;
                 // A depth 1 reply describes the folder as well as its contents. Listing "/Docs"
                 // may bring "/Docs" and "/Docs/a.txt", and only the second is kept.
                 for (const Multistatus::Response& response : *responses)
                     if (response.entry.path != wanted)
                         entries.append(response.entry);
                 done(status, entries);
             });
}

void WebDavStorage::get(const QString& path, QObject* context, Fetched done)
{
    send("GET", normalised(path), {}, {}, context, {}, std::move(done));
}

void WebDavStorage::put(const QString& path, const QByteArray& bytes, QObject* context, Progress progress, Done done)
{
    send("PUT", normalised(path), bytes, {{"Content-Type", "application/octet-stream"}}, context,
         std::move(progress), [done = std::move(done)](const StorageStatus& status, const QByteArray&) { done(status); });
}

void WebDavStorage::makeCollection(const QString& path, QObject* context, Done done)
{
    send("MKCOL", asFolder(path), {}, {}, context, {},
         [done = std::move(done)](const StorageStatus& status, const QByteArray&) { done(status); });
}

void WebDavStorage::remove(const QString& path, QObject* context, Done done)
{
    send("DELETE", normalised(path), {}, {}, context, {},
         [done = std::move(done)](const StorageStatus& status, const QByteArray&) { done(status); });
}

void WebDavStorage::move(const QString& from, const QString& to, bool overwrite, QObject* context, Done done)
{
    // The header needs a full, encoded address on the same server, so the target is built the same
    // way as the request's own address.
    const QByteArray destination = addressOf(normalised(to)).toEncoded();
    send("MOVE", normalised(from), {}, {{"Destination", destination}, {"Overwrite", overwrite ? "T" : "F"}}, context,
         {}, [done = std::move(done)](const StorageStatus& status, const QByteArray&) { done(status); });
}

void WebDavStorage::quota(const QString& path, QObject* context, QuotaRead done)
{
    const QString base = basePath();
    propfind(normalised(path), 0, quotaProperties, context,
             [done = std::move(done), base](const StorageStatus& status, const QByteArray& body) {
                 if (!status.ok())
                     return done(status, {});
                 const Result<QList<Multistatus::Response>> responses = Multistatus::parse(body, base);
                 if (!responses)
                     return done(
                         StorageStatus::failure(StorageError::BadReply, responses.error(), status.httpStatus), {});
                 // Depth 0 asks about one resource, so the first response is used without
                 // comparing its path. With no response, both values stay -1, meaning unknown, and
                 // the call still succeeds.
                 done(status, responses->isEmpty() ? StorageQuota{} : responses->constFirst().quota);
             });
}

} // namespace tovana

#include "moc_WebDavStorage.cpp"
