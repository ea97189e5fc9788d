#pragma once

#include "webdav/OnlineStorage.h"

#include <QObject>
#include <QStringList>

#include <functional>

class SessionWindow;

// The two ways of working with the online storage, chosen in the window.
enum SessionMode { SESSION_ASYNC_MODE = 0, SESSION_SYNC_MODE = 1 };

// The layer between the sync window and the online storage: listings,
// attributes, deletes, the quota and uploads, with what each result shows in
// the window. Neither kind of controller ever waits: every request answers
// through the event loop, within the storage's stall limit.
//
// An upload puts each file under a temporary name in the folder and then
// moves it over the old copy, so a failed upload never leaves a half file in
// place of a good one; the temporary files of failed uploads are removed
// again, and nothing else is (the copies already in place are good ones).
//
// The two kinds differ in what they do on a failure:
//  - SyncSessionController tries every path, shows one error sheet per
//    failure, and lists the folder afterwards;
//  - AsyncSessionController stops at the first failure, shows the upload's
//    progress in a window meanwhile, and keeps only the latest request of
//    each kind (an answer to an older one only clears the status line).
class SessionController : public QObject {
    Q_OBJECT

public:
    using Copied = std::function<void(bool everyPathSucceeded)>;

    SessionController(tovana::OnlineStorage& session, QObject* parent);
    ~SessionController() override;

    void setMainWindowController(SessionWindow* window) { m_window = window; }
    tovana::OnlineStorage& iDiskSession() const { return m_session; }

    virtual void requestPath(const QString& path) = 0;
    virtual void requestAttributesForPath(const QString& path) = 0;
    virtual void deletePath(const QString& path) = 0;
    // Uploads the local paths into the storage's folder; done runs once,
    // later, with whether every path arrived.
    virtual void copyFiles(const QStringList& paths, const QString& folder, Copied done) = 0;
    virtual void refreshQuota() = 0;

    virtual void handleRequestSuccess(const QList<tovana::StorageEntry>& listing, const QString& path);
    virtual void handleRequestErrorForPath(const QString& path);
    virtual void handleRequestAbortForPath(const QString& path);
    virtual void handleRequestAttributesSuccess(const tovana::StorageEntry& attributes, const QString& path);
    virtual void handleRequestAttributesErrorForPath(const QString& path);
    virtual void handleRequestAttributesAbortForPath(const QString& path);
    virtual void handleDeleteSuccess(const QString& path);
    virtual void handleDeleteErrorForPath(const QString& path);
    virtual void handleDeleteAbortForPath(const QString& path);
    // The quota bar and text (see QuotaText); nothing when the server gave
    // no quota.
    void updateQuotaInfo(const tovana::StorageQuota& quota);

    // The bytes an upload of path moves: its size (links followed), and for
    // a folder, with everything below it.
    static double calculateTotalBytesAtPath(const QString& path);
    static double sizeInBytesAtPath(const QString& path);

    // An attribute dictionary's text, as the attributes field shows it.
    static QString describe(const tovana::StorageEntry& attributes);

protected:
    // Progress of the file being uploaded: bytes sent of it so far, and
    // (finished) once it is in place.
    using Sent = std::function<void(qint64 sent, bool finished)>;
    using Finished = std::function<void(const tovana::StorageStatus&)>;

    // Uploads one local path into folder (see the class comment); a folder
    // is made in the storage and filled one level at a time, recursively.
    void copyLocalPath(const QString& localPath, const QString& folder, Sent sent, Finished finished);
    static QString destinationOf(const QString& localPath, const QString& folder);

    SessionWindow* window() const { return m_window; }

private:
    void copyFolderEntries(QStringList entries, const QString& destination, Sent sent,
                           const tovana::StorageStatus& last, Finished finished);
    void removeTemporary(const QString& temporary, const tovana::StorageStatus& why);

    tovana::OnlineStorage& m_session;
    SessionWindow* m_window = nullptr;
};
