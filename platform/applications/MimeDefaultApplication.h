#pragma once

#include "applications/DesktopEntry.h"
#include "core/Result.h"

#include <QString>

#include <functional>

class QObject;

namespace tovana {

// The application the desktop opens a kind of file with: the default
// handler of a MIME type ("text/calendar"), as `xdg-mime query default`
// answers it from the user's and the machine's mimeapps.list files, with
// its desktop entry read from the applications folders ($XDG_DATA_HOME,
// then $XDG_DATA_DIRS). The entry is the desktop's own configuration,
// never text from a document, and its Exec line goes to a program starter
// as a list (launchArguments()).
//
// Asking never blocks: xdg-mime runs as a child process while the event
// loop goes on (for at most a few seconds), and the answer arrives later
// through the callback on the main thread, once, unless context is
// destroyed first. It fails, saying why, when xdg-mime is not installed,
// fails or names no application, or when the entry it names cannot be
// found or read. Main thread only.
class MimeDefaultApplication {
public:
    using Done = std::function<void(Result<DesktopEntry>)>;

    virtual ~MimeDefaultApplication() = default;

    virtual void find(const QString& mimeType, QObject* context, Done done) = 0;

    // The desktop's own (xdg-mime). For main() and the plug-in factories,
    // which hand it on.
    static MimeDefaultApplication& system();

protected:
    MimeDefaultApplication() = default;
    MimeDefaultApplication(const MimeDefaultApplication&) = default;
    MimeDefaultApplication& operator=(const MimeDefaultApplication&) = default;
};

// The file of the desktop-file ID id in the applications folders, earlier
// folders first: "<folder>/<id>", or for an ID whose "-" stand for
// subfolders ("kde-konsole.desktop") the file below them; empty when none
// is there.
QString desktopEntryPath(const QString& id, const QStringList& applicationFolders);

} // namespace tovana
