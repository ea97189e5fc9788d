/*
 * Runs the session's storage requests without blocking and passes their replies to the
 * SessionController handlers. Listing, attributes, delete and quota each take a number from
 * replace(), and the reply checks it with isCurrent() so that an answer to a replaced request is
 * dropped. Uploads work differently: copyFiles() allows one at a time and copyNext() sends the
 * files one after another. finishUpload() ends the run, whether it succeeded or failed, and tells
 * the caller.
 */
#include "AsyncSessionController.h"

#include "SessionWindow.h"
#include "StorageCodes.h"
#include "SyncLog.h"
#include "UploadProgressWindowController.h"

#include "log/Log.h"

using namespace Qt::StringLiterals;

AsyncSessionController::AsyncSessionController(tovana::OnlineStorage& session, QObject* parent)
    : SessionController(session, parent)
{
}

AsyncSessionController::~AsyncSessionController() = default;

// The window may be absent, so this and the other uses of window() check it first.
void AsyncSessionController::clearStatusLine()
{
    if (window())
        window()->logString({});
}

void AsyncSessionController::requestPath(const QString& path)
{
    if (window())
        window()->logString(u"Requesting: %1"_s.arg(path));
    const quint64 request = replace(Listing);
    iDiskSession().list(path, this, [this, path, request](const tovana::StorageStatus& status,
                                                          const QList<tovana::StorageEntry>& listing) {
        // Tested before the request number, so a missing connection is logged even for a replaced
        // listing, and no handler is called.
        if (status.error == tovana::StorageError::NoConnection) {
            tovana::logLine(lcSync(), u"requestPath: %1 - Not connected"_s.arg(path));
            return;
        }
        if (!isCurrent(Listing, request)) {
            clearStatusLine();
            return;
        }
        if (status.ok()) {
            // Cleared before the handler runs, so that text the handler puts on the status line
            // stays. In the error branch the clearing comes last.
            clearStatusLine();
            handleRequestSuccess(listing, path);
        } else if (status.error == tovana::StorageError::Aborted) {
            clearStatusLine();
            handleRequestAbortForPath(path);
        } else {
            handleRequestErrorForPath(path);
            clearStatusLine();
        }
    });
}

void AsyncSessionController::requestAttributesForPath(const QString& path)
{
    const quint64 request = replace(Attributes);
    iDiskSession().stat(path, this, [this, path, request](const tovana::StorageStatus& status,
                                                          const QList<tovana::StorageEntry>& found) {
        if (!isCurrent(Attributes, request)) {
            clearStatusLine();
            return;
        }
        // A reply that succeeds but holds no entry has nothing to hand on, so it falls through to
        // the error branch.
        if (status.ok() && !found.isEmpty()) {
            clearStatusLine();
            handleRequestAttributesSuccess(found.constFirst(), path);
        } else if (status.error == tovana::StorageError::Aborted) {
            clearStatusLine();
            handleRequestAttributesAbortForPath(path);
        } else {
            handleRequestAttributesErrorForPath(path);
            clearStatusLine();
        }
    });
}

void AsyncSessionController::deletePath(const QString& path)
{
    if (window())
        window()->logString(u"Deleting: %1\n"_s.arg(path));
    const quint64 request = replace(Delete);
    iDiskSession().remove(path, this, [this, path, request](const tovana::StorageStatus& status) {
        if (!isCurrent(Delete, request)) {
            clearStatusLine();
            return;
        }
        if (status.ok()) {
            clearStatusLine();
            handleDeleteSuccess(path);
        } else if (status.error == tovana::StorageError::Aborted) {
            // An aborted delete is neither a success nor an error: no handler runs and no alert is
            // shown.
            clearStatusLine();
        } else {
            if (window())
                window()->showErrorAlertWithString(u"Deleting file: %1"_s.arg(path));
            clearStatusLine();
        }
    });
}

void AsyncSessionController::refreshQuota()
{
    if (window())
        window()->logString(u"Getting .Mac Quota\n"_s);
    const quint64 request = replace(Quota);
    iDiskSession().quota(u"/"_s, this,
                         [this, request](const tovana::StorageStatus& status, const tovana::StorageQuota& quota) {
                             clearStatusLine();
                             // A failed or replaced quota request is passed over without an alert,
                             // and updateQuotaInfo() isn't called.
                             if (isCurrent(Quota, request) && status.ok())
                                 updateQuotaInfo(quota);
                         });
}

void AsyncSessionController::copyFiles(const QStringList& paths, const QString& folder, Copied done)
{
    if (m_uploading) {
        tovana::logLine(lcSync(), u"An upload is running already; %1 files are not uploaded"_s.arg(paths.size()));
        // Queued so that the refusal reaches the caller after copyFiles() has returned. With this
        // object as context, the call is dropped if the controller is destroyed first.
        QMetaObject::invokeMethod(this, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    m_uploading = true;
    m_currentUploadTotal = 0;
    m_uploadBytes = 0;
    // The sizes are added up before anything is sent, because the progress window needs the total
    // of all files as its length.
    for (const QString& path : paths)
        m_uploadBytes += calculateTotalBytesAtPath(path);
    tovana::logLine(lcSync(), u"progress dialog %1"_s.arg(m_uploadBytes));
    m_progress = std::make_unique<UploadProgressWindowController>(window() ? window()->windowWidget() : nullptr);
    m_progress->setContentLength(m_uploadBytes);
    m_progress->showWindow();
    copyNext(paths, folder, std::move(done));
}

// Takes its own copy of the list, removes the first path and calls itself with the rest once that
// file is copied. An empty list counts as success, so copyFiles() with no paths calls done before
// it returns.
void AsyncSessionController::copyNext(QStringList paths, const QString& folder, Copied done)
{
    if (paths.isEmpty())
        return finishUpload(true, std::move(done));
    const QString path = paths.takeFirst();
    copyLocalPath(
        path, folder,
        [this](qint64 sent, bool finished) {
            // A finished file moves into the running total and isn't added a second time below.
            // With files of 100 and 50 bytes, the first ends at 100, the second shows 120 after 20
            // bytes and ends at 150.
            if (finished)
                m_currentUploadTotal += double(sent);
            if (m_progress)
                m_progress->updateProgress(m_currentUploadTotal + (finished ? 0.0 : double(sent)));
        },
        [this, paths, folder, done](const tovana::StorageStatus& copied) {
            // The first failure ends the whole upload; the remaining paths aren't tried, and files
            // already copied stay where they are.
            if (!copied.ok()) {
                if (window())
                    window()->logString(u"Uploading error was %1 "_s.arg(StorageCodes::codeOf(copied)));
                return finishUpload(false, done);
            }
            copyNext(paths, folder, done);
        });
}

void AsyncSessionController::finishUpload(bool succeeded, Copied done)
{
    if (m_progress) {
        // Fills the bar to the full length, even if the reported bytes did not add up exactly to
        // the total computed at the start.
        if (succeeded)
            m_progress->updateProgress(m_uploadBytes);
        m_progress->close();
    }
    m_progress.reset();
    if (!succeeded && window())
        window()->showErrorAlert();
    // Reset before done is called, so that the callback can start another upload at once; with the
    // flag still set, copyFiles() would refuse it.
    m_uploading = false;
    done(succeeded);
}
