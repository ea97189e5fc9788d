/*
 * Passes each request to the storage and sorts the answer into the success, abort and error
 * handlers of SessionController. An upload handles one path at a time: copyFiles starts the
 * spinner, and copyNext takes the first path and is called again from that path's completion until
 * the list is empty. The remaining paths and the failure flag travel as arguments, so the object
 * holds no upload state.
 */
#include "SyncSessionController.h"

#include "SessionWindow.h"
#include "StorageCodes.h"

using namespace Qt::StringLiterals;

SyncSessionController::SyncSessionController(tovana::OnlineStorage& session, QObject* parent)
    : SessionController(session, parent)
{
}

void SyncSessionController::requestPath(const QString& path)
{
    if (window())
        window()->logString(u"Requesting %1...\n"_s.arg(path));
    // Aborted is told apart from the other failures so that it reaches its own handler and not the
    // error one.
    iDiskSession().list(path, this,
                        [this, path](const tovana::StorageStatus& status, const QList<tovana::StorageEntry>& listing) {
                            if (status.ok())
                                handleRequestSuccess(listing, path);
                            else if (status.error == tovana::StorageError::Aborted)
                                handleRequestAbortForPath(path);
                            else
                                handleRequestErrorForPath(path);
                        });
}

void SyncSessionController::requestAttributesForPath(const QString& path)
{
    iDiskSession().stat(path, this,
                        [this, path](const tovana::StorageStatus& status, const QList<tovana::StorageEntry>& found) {
                            // An answer that is ok but holds no entry goes to the error handler,
                            // since constFirst() needs a list that is not empty.
                            if (status.ok() && !found.isEmpty())
                                handleRequestAttributesSuccess(found.constFirst(), path);
                            else if (status.error == tovana::StorageError::Aborted)
                                handleRequestAttributesAbortForPath(path);
                            else
                                handleRequestAttributesErrorForPath(path);
                        });
}

void SyncSessionController::deletePath(const QString& path)
{
    iDiskSession().remove(path, this, [this, path](const tovana::StorageStatus& status) {
        if (status.ok())
            handleDeleteSuccess(path);
        else if (status.error == tovana::StorageError::Aborted)
            handleDeleteAbortForPath(path);
        else
            handleDeleteErrorForPath(path);
    });
}

void SyncSessionController::refreshQuota()
{
    // On a failure the quota display keeps what it showed before, and no alert appears.
    iDiskSession().quota(u"/"_s, this, [this](const tovana::StorageStatus& status, const tovana::StorageQuota& quota) {
        if (status.ok())
            updateQuotaInfo(quota);
    });
}

void SyncSessionController::copyFiles(const QStringList& paths, const QString& folder, Copied done)
{
    if (window())
        window()->startProgressSpinner();
    copyNext(paths, folder, false, std::move(done));
}

void SyncSessionController::copyNext(QStringList paths, const QString& folder, bool failed, Copied done)
{
    if (paths.isEmpty()) {
        // This only starts the listing; its answer comes through the event loop, after the spinner
        // has stopped and done has run.
        requestPath(folder);
        if (window())
            window()->stopProgressSpinner();
        done(!failed);
        return;
    }
    // paths is this call's own copy. With A, B and C, A is taken off and the completion below
    // captures B and C for the next round.
    const QString path = paths.takeFirst();
    copyLocalPath(path, folder, {}, [this, paths, folder, failed, done](const tovana::StorageStatus& copied) {
        bool nowFailed = failed;
        if (!copied.ok()) {
            // Once set, the flag stays set: if B of A, B and C fails, C is still tried and done
            // receives false at the end.
            nowFailed = true;
            if (window()) {
                window()->logString(u"Upload error was %1"_s.arg(StorageCodes::codeOf(copied)));
                window()->showErrorAlert();
            }
        }
        copyNext(paths, folder, nowFailed, done);
    });
}
