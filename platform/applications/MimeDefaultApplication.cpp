/*
 * Works out which installed application opens a MIME type by reading the desktop's association
 * lists. A query builds the ordered list paths and reads each file once, then goes through the
 * listed IDs by group, list and position until one leads to a usable desktop entry. The search
 * finishes inside the call to find(), and only the answer is put off to the event loop. Nothing is
 * cached, so each query sees the environment and files as they are then.
 */
#include "applications/MimeDefaultApplication.h"

#include "applications/ApplicationsLog.h"
#include "applications/DesktopEntryCatalog.h"
#include "paths/Paths.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// A mimeapps.list is a few lines per type; anything larger is not one.
constexpr qsizetype maxListBytes = 1024 * 1024;

// The IDs listed for mimeType in one group of a mimeapps.list, in order.
QStringList idsIn(const QByteArray& bytes, QStringView group, const QString& mimeType)
{
    QStringList ids;
    bool inGroup = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Each header switches the flag on or off, so a group that appears twice in a file
            // contributes both times.
            inGroup = line == u'[' + group.toString() + u']';
            continue;
        }
        // Only the first equals sign splits the line. "text/calendar=a.desktop; b.desktop;" gives
        // a.desktop and b.desktop, and the trailing semicolon adds no empty ID.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != mimeType)
            continue;
        for (const QString& id : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts))
            ids << id.trimmed();
    }
    return ids;
}

class MimeAppsListDefaultApplication final : public MimeDefaultApplication {
public:
    void find(const QString& mimeType, QObject* context, Done done) override
    {
        const Result<DesktopEntry> answer = defaultApplicationFor(
            mimeType, mimeAppsLists(qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts)),
            DesktopEntryCatalog::Settings::fromEnvironment().applicationFolders, desktopEntryLanguages());
        // The answer is captured by value because the local one is gone when the timer fires.
        // Passing context lets Qt drop the call if that object is destroyed first.
        QTimer::singleShot(0, context, [answer, done = std::move(done)] { done(answer); });
    }
};

} // namespace

QStringList mimeAppsLists(const QStringList& currentDesktops)
{
    QStringList folders{Paths::configHome()};
    folders << Paths::configDirs();
    folders << Paths::dataHome() + u"/applications"_s;
    for (const QString& folder : Paths::dataDirs())
        folders << folder + u"/applications"_s;
    QStringList lists;
    for (const QString& folder : folders) {
        // For "ubuntu:GNOME" each folder gives ubuntu-mimeapps.list, gnome-mimeapps.list, then
        // mimeapps.list, so a desktop's own list outranks the general one beside it but not one
        // from an earlier folder.
        for (const QString& desktop : currentDesktops)
            lists << folder + u'/' + desktop.toLower() + u"-mimeapps.list"_s;
        lists << folder + u"/mimeapps.list"_s;
    }
    // Keeps the first occurrence, so a folder named twice holds its higher rank and its lists are
    // read once.
    lists.removeDuplicates();
    return lists;
}

Result<DesktopEntry> defaultApplicationFor(const QString& mimeType, const QStringList& lists,
                                           const QStringList& applicationFolders, const QStringList& languages)
{
    // All lists are loaded before the search because each group passes over all of them: a default
    // in the last list beats an added association in the first.
    QList<QByteArray> contents;
    for (const QString& list : lists) {
        // A missing list is normal and passes silently. One that cannot be used is logged and
        // skipped, so the remaining lists still count.
        const StoredFile::Read read = StoredFile::read(list, maxListBytes);
        if (read.state == StoredFile::State::Good)
            contents << read.bytes;
        else if (read.state != StoredFile::State::Missing)
            logLine(lcApplications(), u"%1 skipped: %2"_s.arg(list, read.reason));
    }
    // The defaults first, in the lists' order; then what the lists add.
    for (const QStringView group : {u"Default Applications", u"Added Associations"}) {
        for (const QByteArray& bytes : contents) {
            for (const QString& id : idsIn(bytes, group, mimeType)) {
                // An ID names a file below an applications folder, nothing else.
                if (!id.endsWith(u".desktop"_s) || id.contains(u'/') || id.startsWith(u'.'))
                    continue;
                // The order of IDs outranks the order of folders: with "a.desktop;b.desktop",
                // a.desktop in the last folder wins over b.desktop in the first.
                const QString path = desktopEntryPath(id, applicationFolders);
                if (path.isEmpty())
                    continue;
                Result<DesktopEntry> entry = readDesktopEntry(path, id, languages);
                // A hidden or unreadable entry moves the search on to the next ID, not to the same
                // ID in a later folder, so a hidden copy in an earlier folder masks the later one.
                if (entry && !entry->hidden)
                    return entry;
            }
        }
    }
    return Result<DesktopEntry>::failure(u"no default application for %1"_s.arg(mimeType));
}

QString desktopEntryPath(const QString& id, const QStringList& applicationFolders)
{
    // "a-b-c.desktop" may be a-b-c.desktop, a/b-c.desktop or a/b/c.desktop.
    QStringList candidates{id};
    QString relative = id;
    for (qsizetype dash = relative.indexOf(u'-'); dash >= 0; dash = relative.indexOf(u'-', dash + 1)) {
        relative[dash] = u'/';
        candidates << relative;
    }
    // Every spelling is tried in one folder before the next folder, so a/b.desktop in an earlier
    // folder is found before a-b.desktop in a later one.
    for (const QString& folder : applicationFolders) {
        for (const QString& candidate : candidates) {
            const QString path = QDir(folder).filePath(candidate);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

MimeDefaultApplication& MimeDefaultApplication::system()
{
    static MimeAppsListDefaultApplication finder;
    return finder;
}

} // namespace tovana
