#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace tovana {

// The account of an online storage: a WebDAV folder (the account's root), the
// user name and the password. The address never holds the user or the
// password; the password lives only in memory and in the desktop's secret
// service, and is never logged.
struct StorageAccount {
    QUrl address; // http or https, a folder ("https://dav.example/users/ann/")
    QString user;
    QString password;
};

// Why a request failed.
enum class StorageError {
    None,
    InvalidCredentials,  // 401 or 403
    InsufficientStorage, // 507: the account is full
    NotFound,            // 404 or 410
    NoConnection,        // the server could not be reached (or its TLS refused)
    TimedOut,            // nothing came or went within the stall limit
    Refused,             // not sent at all: no account, a bad address, a password over plain http
    BadReply,            // a reply too large, or one that could not be read
    ServerError,         // any other failing HTTP status, or a redirect (never followed)
    Aborted,             // given up by this side
};

struct StorageStatus {
    StorageError error = StorageError::None;
    int httpStatus = 0;  // 0 when no HTTP status came
    QString message;     // for log lines and alerts: plain text, may hold the server's reason phrase

    bool ok() const { return error == StorageError::None; }
    static StorageStatus failure(StorageError error, QString message, int httpStatus = 0)
    {
        return {error, httpStatus, std::move(message)};
    }
};

// A file or folder of the storage. Paths are the account's: absolute, from
// the account's root ("/Documents/Tovana2/Tovana Locations"), decoded, and
// without a trailing "/" (the root is "/").
struct StorageEntry {
    QString path;
    bool collection = false;
    qint64 size = -1; // -1 when the server did not say
    QDateTime modified;
    QString contentType;
    QString etag;

    friend bool operator==(const StorageEntry&, const StorageEntry&) = default;
};

// The space of the account as RFC 4331 reports it, in bytes; -1 for what the
// server did not say.
struct StorageQuota {
    qint64 used = -1;
    qint64 available = -1;
};

// A WebDAV storage, reached without ever waiting: every request answers
// through its handler, later, on the storage's thread (the main thread),
// never from inside the call, and not once context is gone (the request is
// then abandoned). A storage that goes away abandons its requests.
class OnlineStorage {
public:
    using Done = std::function<void(const StorageStatus&)>;
    using Listed = std::function<void(const StorageStatus&, const QList<StorageEntry>&)>;
    using Fetched = std::function<void(const StorageStatus&, const QByteArray&)>;
    using QuotaRead = std::function<void(const StorageStatus&, const StorageQuota&)>;
    // Bytes of the body sent so far, and the body's size.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    virtual ~OnlineStorage() = default;

    // The account later requests use; requests already sent keep theirs.
    virtual void setAccount(const StorageAccount& account) = 0;
    virtual bool hasAccount() const = 0;

    // PROPFIND with depth 0: the entry itself (NotFound when it is not there).
    virtual void stat(const QString& path, QObject* context, Listed done) = 0;
    // PROPFIND with depth 1: the entries directly inside a folder, not the
    // folder itself.
    virtual void list(const QString& path, QObject* context, Listed done) = 0;
    virtual void get(const QString& path, QObject* context, Fetched done) = 0;
    virtual void put(const QString& path, const QByteArray& bytes, QObject* context, Progress progress,
                     Done done) = 0;
    virtual void makeCollection(const QString& path, QObject* context, Done done) = 0;
    virtual void remove(const QString& path, QObject* context, Done done) = 0;
    // MOVE, replacing what is at to when overwrite is set.
    virtual void move(const QString& from, const QString& to, bool overwrite, QObject* context, Done done) = 0;
    // The quota properties of path (the account's root, as a rule).
    virtual void quota(const QString& path, QObject* context, QuotaRead done) = 0;

protected:
    OnlineStorage() = default;
    OnlineStorage(const OnlineStorage&) = default;
    OnlineStorage& operator=(const OnlineStorage&) = default;
};

} // namespace tovana
