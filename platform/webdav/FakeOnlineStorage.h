/*
 * Plays a WebDAV server out of two containers, files and folders, which tests fill and inspect
 * directly. A request is recorded during the call and then queued through answer(); the queued
 * step asks access() first, then reads or changes the containers and calls done. State is
 * therefore judged when the answer runs, not when the request is made. An upload that matches
 * heldPuts stops part-way and waits in m_held until releaseHeld() finishes it.
 */
#pragma once

#include "webdav/OnlineStorage.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace tovana {

// An online storage in memory for tests: files and folders by account path,
// a user and password it accepts, and failures and held uploads the test
// arranges. Every request is kept in requests() ("PUT /a", "MOVE /a /b") and
// answered later through the event loop, as the real storage does.
class FakeOnlineStorage final : public QObject, public OnlineStorage {
public:
    // The root has to be there from the start, or list("/") would answer 404.
    FakeOnlineStorage() { folders.insert(QStringLiteral("/")); }

    void setAccount(const StorageAccount& account) override { m_account = account; }
    // A password is not required here; a wrong or empty one is caught in access() when credentials
    // is set.
    bool hasAccount() const override { return m_account.address.isValid() && !m_account.user.isEmpty(); }

    void stat(const QString& path, QObject* context, Listed done) override
    {
        record(QStringLiteral("PROPFIND0 ") + path);
        // Captures copies, because the strings behind the references may be gone when the answer
        // runs.
        answer(context, [this, path, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused, {});
            // Folders are looked up first, so a path present in both containers reads as a folder.
            if (folders.contains(path))
                return done({}, {StorageEntry{path, true}});
            if (files.contains(path))
                return done({}, {StorageEntry{path, false, files.value(path).size()}});
            done(StorageStatus::failure(StorageError::NotFound, QStringLiteral("404 Not Found"), 404), {});
        });
    }
    void list(const QString& path, QObject* context, Listed done) override
    {
        record(QStringLiteral("PROPFIND1 ") + path);
        answer(context, [this, path, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused, {});
            if (!folders.contains(path))
                return done(StorageStatus::failure(StorageError::NotFound, QStringLiteral("404 Not Found"), 404), {});
            QList<StorageEntry> entries;
            // "/a" becomes "/a/", so that "/ab" is not taken for a child of it; the root already
            // ends in its slash.
            const QString prefix = path == QStringLiteral("/") ? path : path + QLatin1Char('/');
            // Keeps direct children only: below "/a/", "b" passes but "b/c" still holds a slash.
            // The test against path matters for the root, which starts with its own prefix and
            // would otherwise list itself.
            for (const QString& folder : folders)
                if (folder.startsWith(prefix) && folder != path && !folder.mid(prefix.size()).contains(QLatin1Char('/')))
                    entries.append({folder, true});
            // Files follow the folders, sorted by path as QMap iterates by key; the folders come
            // from a QSet and have no fixed order.
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/')))
                    entries.append({it.key(), false, it.value().size()});
            done({}, entries);
        });
    }
    void get(const QString& path, QObject* context, Fetched done) override
    {
        record(QStringLiteral("GET ") + path);
        answer(context, [this, path, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused, {});
            // A folder has no content here, so asking for one also gives 404.
            if (!files.contains(path))
                return done(StorageStatus::failure(StorageError::NotFound, QStringLiteral("404 Not Found"), 404), {});
            done({}, files.value(path));
        });
    }
    void put(const QString& path, const QByteArray& bytes, QObject* context, Progress progress, Done done) override
    {
        record(QStringLiteral("PUT ") + path);
        answer(context, [this, path, bytes, progress, done, context] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused);
            // Failures are tried before held uploads, so a path matching both fails. Keys are
            // compared as plain text, so "/a" also covers "/ab", and if several keys match, the
            // first in sorted order decides: "/a" before "/a/b".
            for (auto it = putFailures.cbegin(); it != putFailures.cend(); ++it)
                if (path.startsWith(it.key()))
                    return done(StorageStatus::failure(it.value(), QStringLiteral("the fake refuses %1").arg(path)));
            for (auto it = heldPuts.cbegin(); it != heldPuts.cend(); ++it) {
                if (path.startsWith(it.key())) {
                    // The arranged count is capped at the size of the upload: 10 for a body of 4
                    // bytes reports 4 of 4.
                    if (progress)
                        progress(std::min<qint64>(it.value(), bytes.size()), bytes.size());
                    // The check in answer() covers only the time up to this point, and the context
                    // may go while the upload is held. In that case neither is the file stored nor
                    // done called.
                    QPointer<QObject> guard(context);
                    m_held.append([this, guard, path, bytes, done] {
                        if (!guard)
                            return;
                        files.insert(path, bytes);
                        done({});
                    });
                    return;
                }
            }
            if (progress)
                progress(bytes.size(), bytes.size());
            files.insert(path, bytes);
            done({});
        });
    }
    void makeCollection(const QString& path, QObject* context, Done done) override
    {
        record(QStringLiteral("MKCOL ") + path);
        answer(context, [this, path, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused);
            // Unlike put(), which replaces a file, this refuses a path that is already taken, by a
            // file as much as by a folder.
            if (folders.contains(path) || files.contains(path))
                return done(StorageStatus::failure(StorageError::ServerError, QStringLiteral("405 Method Not Allowed"), 405));
            folders.insert(path);
            done({});
        });
    }
    void remove(const QString& path, QObject* context, Done done) override
    {
        record(QStringLiteral("DELETE ") + path);
        answer(context, [this, path, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused);
            // The folder is tried only if no file was removed. QMap::remove() returns a count and
            // QSet::remove() a bool, hence the two forms of test.
            if (files.remove(path) == 0 && !folders.remove(path))
                return done(StorageStatus::failure(StorageError::NotFound, QStringLiteral("404 Not Found"), 404));
            done({});
        });
    }
    void move(const QString& from, const QString& to, bool overwrite, QObject* context, Done done) override
    {
        record(QStringLiteral("MOVE %1 %2").arg(from, to));
        answer(context, [this, from, to, overwrite, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused);
            // Only files can be moved; a folder as the source gives 404.
            if (!files.contains(from))
                return done(StorageStatus::failure(StorageError::NotFound, QStringLiteral("404 Not Found"), 404));
            if (files.contains(to) && !overwrite)
                return done(StorageStatus::failure(StorageError::ServerError, QStringLiteral("412 Precondition Failed"), 412));
            // take() has removed the source before insert() runs, so moving a file onto itself
            // with overwrite keeps it.
            files.insert(to, files.take(from));
            done({});
        });
    }
    void quota(const QString& path, QObject* context, QuotaRead done) override
    {
        record(QStringLiteral("QUOTA ") + path);
        // The path is only recorded; the same space is reported for all paths.
        answer(context, [this, done] {
            if (const StorageStatus refused = access(); !refused.ok())
                return done(refused, {});
            done({}, space);
        });
    }

    // Answers the uploads held so far.
    void releaseHeld()
    {
        // Emptied before the calls, so a done that calls releaseHeld() again neither repeats an
        // upload nor changes the list being walked. The answers run directly, before this returns.
        const QList<std::function<void()>> held = std::exchange(m_held, {});
        for (const auto& answer : held)
            answer();
    }
    qsizetype heldCount() const { return m_held.size(); }
    const QStringList& requests() const { return m_requests; }
    const StorageAccount& account() const { return m_account; }

    QMap<QString, QByteArray> files;
    QSet<QString> folders;
    StorageQuota space;
    // When set, only this user and password are let in.
    std::optional<std::pair<QString, QString>> credentials;
    bool unreachable = false;
    // A PUT to a path that starts with a key fails with its error.
    QMap<QString, StorageError> putFailures;
    // A PUT to a path that starts with a key reports that many bytes sent and
    // waits for releaseHeld().
    QMap<QString, qint64> heldPuts;

private:
    StorageStatus access() const
    {
        // The order decides which error shows: a missing account comes before a lost connection,
        // and that before wrong credentials.
        if (!hasAccount())
            return StorageStatus::failure(StorageError::Refused, QStringLiteral("no account"));
        if (unreachable)
            return StorageStatus::failure(StorageError::NoConnection, QStringLiteral("no connection to the server"));
        if (credentials && (credentials->first != m_account.user || credentials->second != m_account.password))
            return StorageStatus::failure(StorageError::InvalidCredentials, QStringLiteral("401 Unauthorized"), 401);
        return {};
    }
    template <typename Answer>
    void answer(QObject* context, Answer answer)
    {
        QPointer<QObject> guard(context);
        // A QPointer is null both for a context that was destroyed and for one never given. This
        // tells them apart: without a context the answer always runs, with one only while it
        // lives.
        const bool hadContext = context != nullptr;
        // Queued even on the same thread, so done cannot run before the request returns. The call
        // is posted to this object, so answers still waiting are dropped when it is destroyed.
        QMetaObject::invokeMethod(
            this, [guard, hadContext, answer = std::move(answer)] { if (!hadContext || guard) answer(); },
            Qt::QueuedConnection);
    }
    void record(const QString& request) { m_requests.append(request); }

    StorageAccount m_account;
    QStringList m_requests;
    QList<std::function<void()>> m_held;
};

} // namespace tovana
