#pragma once

#include "applications/DesktopEntry.h"
#include "core/Result.h"

#include <QString>

#include <functional>

class QObject;

namespace tovana {

// The application the desktop opens a kind of file with: the default
// handler of a MIME type ("text/calendar") as the desktop's mimeapps.list
// files name it (the user's configuration, then the machine's, then the
// lists of the applications folders, each also as "<desktop>-mimeapps.list"
// for the current desktop; their "Default Applications" first, then their
// "Added Associations"), the first one installed, with its desktop entry
// read from the applications folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
// The entry is the desktop's own configuration, never text from a document,
// and its Exec line goes to a program starter as a list (launchArguments()).
//
// Asking runs no program and reads only those few small files, each
// bounded; the answer arrives later through the callback on the main
// thread, once, unless context is destroyed first. It fails, saying why,
// when no list names an installed application for the type. Main thread
// only.
class MimeDefaultApplication {
public:
    using Done = std::function<void(Result<DesktopEntry>)>;

    virtual ~MimeDefaultApplication() = default;

    virtual void find(const QString& mimeType, QObject* context, Done done) = 0;

    // The desktop's own (its mimeapps.list files). For main() and the
    // plug-in factories, which hand it on.
    static MimeDefaultApplication& system();

protected:
    MimeDefaultApplication() = default;
    MimeDefaultApplication(const MimeDefaultApplication&) = default;
    MimeDefaultApplication& operator=(const MimeDefaultApplication&) = default;
};

// The mimeapps.list files, in the order they count, for the desktops of
// XDG_CURRENT_DESKTOP.
QStringList mimeAppsLists(const QStringList& currentDesktops);

// The default application of mimeType by those lists: the entry of the first
// installed, not hidden desktop-file ID among their defaults, then among
// their added associations.
Result<DesktopEntry> defaultApplicationFor(const QString& mimeType, const QStringList& lists,
                                           const QStringList& applicationFolders, const QStringList& languages);

// The file of the desktop-file ID id in the applications folders, earlier
// folders first: "<folder>/<id>", or for an ID whose "-" stand for
// subfolders ("kde-konsole.desktop") the file below them; empty when none
// is there.
QString desktopEntryPath(const QString& id, const QStringList& applicationFolders);

} // namespace tovana
