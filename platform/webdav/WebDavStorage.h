#pragma once

#include "webdav/OnlineStorage.h"

#include <QObject>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace tovana {

class Clock;

// The WebDAV storage over Qt's network access: PROPFIND (depth 0 and 1), GET,
// PUT, MKCOL, DELETE and MOVE, and the quota from the RFC 4331 properties.
//
// Safety:
//  - The password goes only into the Authorization header of requests to the
//    account's address, and only over https, or over http to a loopback
//    address (a server on this machine); an account that would send it over
//    plain http elsewhere is refused, as is an address that holds a user or a
//    password of its own. Nothing logs an address with user information.
//  - Redirects are never followed (they would carry the header elsewhere);
//    a 3xx fails the request.
//  - A request fails (TimedOut) when nothing has come or gone for the stall
//    limit, counted on the clock handed in; a reply body larger than the
//    reply limit is abandoned (BadReply).
//  - Multistatus replies are read by Multistatus::parse(), which refuses
//    document types and entities.
// Requests are children of the storage: they are abandoned when it goes, and
// when their context goes.
class WebDavStorage final : public QObject, public OnlineStorage {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultStallLimit{30000};
    static constexpr qint64 defaultReplyLimit = 16 * 1024 * 1024;

    explicit WebDavStorage(Clock& clock, QObject* parent = nullptr);
    ~WebDavStorage() override;

    void setStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }
    void setReplyLimit(qint64 bytes) { m_replyLimit = bytes; }

    void setAccount(const StorageAccount& account) override;
    bool hasAccount() const override;

    void stat(const QString& path, QObject* context, Listed done) override;
    void list(const QString& path, QObject* context, Listed done) override;
    void get(const QString& path, QObject* context, Fetched done) override;
    void put(const QString& path, const QByteArray& bytes, QObject* context, Progress progress, Done done) override;
    void makeCollection(const QString& path, QObject* context, Done done) override;
    void remove(const QString& path, QObject* context, Done done) override;
    void move(const QString& from, const QString& to, bool overwrite, QObject* context, Done done) override;
    void quota(const QString& path, QObject* context, QuotaRead done) override;

    // Why an account cannot be used (see Safety), or nothing when it can.
    static std::optional<QString> checkAccount(const StorageAccount& account);
    // Whether host names this machine: "localhost" or a loopback address.
    static bool isLoopback(const QString& host);

private:
    class Request;
    // What a finished request brought: its status and body.
    using Finished = std::function<void(const StorageStatus&, const QByteArray&)>;

    QUrl addressOf(const QString& path) const;
    QString basePath() const;
    // Sends one request, or answers at once (later) when the account is refused.
    void send(const QByteArray& verb, const QString& path, const QByteArray& body,
              const QList<std::pair<QByteArray, QByteArray>>& headers, QObject* context, Progress progress,
              Finished finished);
    void propfind(const QString& path, int depth, const QByteArray& body, QObject* context,
                  std::function<void(const StorageStatus&, const QByteArray&)> done);

    Clock& m_clock;
    QNetworkAccessManager* m_network;
    StorageAccount m_account;
    std::chrono::milliseconds m_stallLimit = defaultStallLimit;
    qint64 m_replyLimit = defaultReplyLimit;
};

} // namespace tovana
