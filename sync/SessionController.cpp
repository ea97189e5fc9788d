/*
 * Turns the answers of the online storage into updates of the session window, and copies local
 * files and folders up to it. Answers come back through callbacks, and many lead to a further
 * request: a listing to attributes, a deletion to a new listing and a quota. Copying a folder
 * alternates between copyLocalPath and copyFolderEntries, one entry at a time. The window may be
 * absent, so it is tested before each use, and uploads run without it.
 */
#include "SessionController.h"

#include "QuotaText.h"
#include "SessionWindow.h"
#include "StorageCodes.h"
#include "SyncLog.h"

#include "log/Log.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

SessionController::SessionController(tovana::OnlineStorage& session, QObject* parent)
    : QObject(parent), m_session(session)
{
}

SessionController::~SessionController() = default;

// The listed entries are not used here; the path's own attributes are requested next, and those
// are what the window shows.
void SessionController::handleRequestSuccess(const QList<tovana::StorageEntry>&, const QString& path)
{
    requestAttributesForPath(path);
}

void SessionController::handleRequestErrorForPath(const QString& path)
{
    if (m_window)
        m_window->showErrorAlertWithString(path);
}

void SessionController::handleRequestAbortForPath(const QString&) {}

void SessionController::handleRequestAttributesSuccess(const tovana::StorageEntry& attributes, const QString&)
{
    if (m_window)
        m_window->showAttributes(describe(attributes));
}

void SessionController::handleRequestAttributesErrorForPath(const QString&) {}
void SessionController::handleRequestAttributesAbortForPath(const QString&) {}

void SessionController::handleDeleteSuccess(const QString& path)
{
    // Everything before the last slash: "/a/b" gives "/a", while "/a" gives an empty string, which
    // has to become the root.
    QString parent = path.section(u'/', 0, -2);
    if (parent.isEmpty())
        parent = u"/"_s;
    // A deletion changes both the parent's listing and the space used, so both are fetched again.
    requestPath(parent);
    refreshQuota();
}

void SessionController::handleDeleteErrorForPath(const QString&)
{
    if (m_window)
        m_window->showErrorAlert();
}

void SessionController::handleDeleteAbortForPath(const QString&) {}

void SessionController::updateQuotaInfo(const tovana::StorageQuota& quota)
{
    // A negative number stands for a value the server did not give. Both are tested before the
    // sum, which would otherwise be meaningless.
    if (quota.used < 0 || quota.available < 0) {
        tovana::debugLine(lcSync(), u"The server tells no quota"_s);
        return;
    }
    const double used = double(quota.used);
    // The server tells used and free space, the window wants used and total. Used 1048576 and
    // available 3145728 make a total of 4194304, shown as 1MB of 4MB. Converting before adding
    // keeps the sum from overflowing an integer.
    const double total = double(quota.used) + double(quota.available);
    if (m_window)
        m_window->showQuota(total, used, QuotaText::text(used, total));
}

double SessionController::sizeInBytesAtPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? double(info.size()) : 0.0;
}

// Adds the size of the path itself to that of everything below it, hidden and system entries
// included. Folders count with their own size as well as their contents. Linked folders are not
// entered, but a link to a file counts with the size of its target. A missing path gives 0.
double SessionController::calculateTotalBytesAtPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    double total = sizeInBytesAtPath(path);
    if (info.isDir()) {
        QDirIterator below(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (below.hasNext())
            total += sizeInBytesAtPath(below.next());
    }
    return total;
}

// Leaves out what is not known: a negative size, an invalid date or an empty type gets no line,
// rather than a misleading value.
QString SessionController::describe(const tovana::StorageEntry& attributes)
{
    QStringList lines{u"{"_s};
    lines << u"    path = \"%1\";"_s.arg(attributes.path);
    lines << u"    collection = %1;"_s.arg(attributes.collection ? 1 : 0);
    if (attributes.size >= 0)
        lines << u"    size = %1;"_s.arg(attributes.size);
    if (attributes.modified.isValid())
        lines << u"    modified = \"%1\";"_s.arg(attributes.modified.toString(Qt::ISODate));
    if (!attributes.contentType.isEmpty())
        lines << u"    type = \"%1\";"_s.arg(attributes.contentType);
    lines << u"}"_s;
    return lines.join(u'\n');
}

// Trailing slashes are cut first so that exactly one joins the parts: "/docs/" and "/docs" both
// give "/docs/a.txt", and "/" gives "/a.txt". localPath must not end in a slash, as its file name
// would then be empty.
QString SessionController::destinationOf(const QString& localPath, const QString& folder)
{
    QString base = folder;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u'/' + QFileInfo(localPath).fileName();
}

// Copies a file or a whole folder into folder and reports the end through finished. A file is
// first put under a temporary name and then moved to its destination, so an upload that breaks off
// does not damage the copy already there. sent may be empty and is tested before each call.
void SessionController::copyLocalPath(const QString& localPath, const QString& folder, Sent sent,
                                      Finished finished)
{
    const QString destination = destinationOf(localPath, folder);
    const QFileInfo info(localPath);
    if (info.exists() && info.isDir()) {
        // The folder must exist before its contents are sent. Status 405 is how WebDAV answers a
        // request to create a collection where something already exists.
        m_session.makeCollection(destination, this,
                                 [this, localPath, destination, sent, finished](const tovana::StorageStatus& made) {
                                     // A folder that is there already is filled all the same.
                                     if (!made.ok() && made.httpStatus != 405)
                                         return finished(made);
                                     // Links are left out, so a link pointing back to a parent
                                     // folder cannot make the copy run forever.
                                     QStringList entries;
                                     const QDir dir(localPath);
                                     for (const QFileInfo& entry : dir.entryInfoList(
                                              QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
                                         if (!entry.isSymLink())
                                             entries.append(entry.filePath());
                                     // The empty status is what finished receives if the folder
                                     // has no entries.
                                     copyFolderEntries(entries, destination, sent, {}, finished);
                                 });
        return;
    }
    // The whole file is read into memory before anything is sent, so an unreadable one causes no
    // request.
    const tovana::StoredFile::Read local = tovana::StoredFile::read(localPath);
    if (m_window)
        m_window->logString(u"Uploading %1 to %2\n"_s.arg(localPath, destination));
    if (local.state != tovana::StoredFile::State::Good) {
        const tovana::StorageStatus unread = tovana::StorageStatus::failure(
            tovana::StorageError::Refused,
            local.state == tovana::StoredFile::State::Missing ? u"%1 is missing"_s.arg(localPath) : local.reason);
        tovana::logLine(lcSync(), u"Error was %1"_s.arg(StorageCodes::codeOf(unread)));
        tovana::logLine(lcSync(), unread.message);
        // Queued so that finished does not run before this call has returned, which matches the
        // uploads that wait for the server.
        QMetaObject::invokeMethod(this, [finished, unread] { finished(unread); }, Qt::QueuedConnection);
        return;
    }
    // The temporary file lies in the destination's own folder, with a leading dot and eight random
    // hex digits that keep simultaneous uploads apart. For "/docs/a.txt" and the number 42 it is
    // "/docs/.a.txt.tovana-upload-0000002a".
    const QString temporary = destination.section(u'/', 0, -2) + u"/."_s + QFileInfo(localPath).fileName()
                              + u".tovana-upload-%1"_s.arg(static_cast<qulonglong>(QRandomGenerator::system()->generate()), 8, 16, QLatin1Char('0'));
    // Progress is reported with false while bytes travel. True comes only after the move, when the
    // file really stands under its own name.
    m_session.put(
        temporary, local.bytes, this, [sent](qint64 bytes, qint64) { if (sent) sent(bytes, false); },
        [this, temporary, destination, sent, size = local.bytes.size(), finished](const tovana::StorageStatus& put) {
            if (!put.ok()) {
                tovana::logLine(lcSync(), u"Error was %1"_s.arg(StorageCodes::codeOf(put)));
                tovana::logLine(lcSync(), u"%1: %2"_s.arg(destination, put.message));
                // finished gets the error of the upload itself and does not wait for the clean-up
                // or learn how it went.
                removeTemporary(temporary, put);
                return finished(put);
            }
            m_session.move(temporary, destination, true, this,
                           [this, temporary, destination, sent, size, finished](const tovana::StorageStatus& moved) {
                               if (!moved.ok()) {
                                   tovana::logLine(lcSync(), u"Error was %1"_s.arg(StorageCodes::codeOf(moved)));
                                   tovana::logLine(lcSync(), u"%1: %2"_s.arg(destination, moved.message));
                                   removeTemporary(temporary, moved);
                               } else if (sent) {
                                   sent(size, true);
                               }
                               finished(moved);
                           });
        });
}

// Sends the entries strictly one after another, each step carrying its own shortened copy of the
// list. The first failure ends it: if b fails out of a, b and c, then c is not tried and finished
// gets b's status. Otherwise last brings the status of the entry just copied.
void SessionController::copyFolderEntries(QStringList entries, const QString& destination, Sent sent,
                                          const tovana::StorageStatus& last, Finished finished)
{
    if (entries.isEmpty())
        return finished(last);
    const QString next = entries.takeFirst();
    copyLocalPath(next, destination, sent,
                  [this, entries, destination, sent, finished](const tovana::StorageStatus& copied) {
                      if (!copied.ok())
                          return finished(copied);
                      copyFolderEntries(entries, destination, sent, copied, finished);
                  });
}

// why is the error that ended the upload, not one from the removal. It decides whether the quota
// is fetched, which happens after the removal has been answered.
void SessionController::removeTemporary(const QString& temporary, const tovana::StorageStatus& why)
{
    // Only the temporary file this upload made goes; the copy in place stays.
    m_session.remove(temporary, this, [this, temporary, why](const tovana::StorageStatus& removed) {
        // NotFound is not logged, because a failed upload may have left no temporary file at all.
        if (!removed.ok() && removed.error != tovana::StorageError::NotFound)
            tovana::logLine(lcSync(), u"%1 could not be removed: %2"_s.arg(temporary, removed.message));
        // A full account: show how full, leaving the status line to the upload.
        if (why.error == tovana::StorageError::InsufficientStorage)
            m_session.quota(u"/"_s, this, [this](const tovana::StorageStatus& read, const tovana::StorageQuota& quota) {
                // If the quota cannot be read, the window keeps what it showed before.
                if (read.ok())
                    updateQuotaInfo(quota);
            });
    });
}
