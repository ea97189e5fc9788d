#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

class QUrl;

namespace tovana {

// Hands files, folders and web addresses to the desktop: the user's file manager, or the
// application the desktop opens that kind of file with. A small interface so
// that code which opens things can be tested with RecordingDesktopServices.
//
// Paths are absolute local paths. Nothing here waits for the opened program;
// a success means the desktop accepted the request. Main thread only.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Opens the file or folder with the desktop's default handler. Fails for a
    // path that does not exist or that the desktop refused.
    virtual Status open(const QString& path) = 0;

    // Shows the file in the file manager by opening the folder that holds it
    // (a file that is not written yet still has its folder shown). Fails when
    // the folder does not exist either.
    virtual Status reveal(const QString& path) = 0;

    // Opens a web or mail address with the desktop's default handler (the
    // browser, the mail program). Only http, https and mailto addresses are
    // opened: addresses are often made from settings or network replies, and
    // other schemes could start arbitrary handlers.
    virtual Status openAddress(const QUrl& address) = 0;

    // Starts program (a path or a name found on PATH) with arguments handed
    // over one by one, never through a shell, detached from this process.
    // Stands in for the desktop settings and applications the suite opens by
    // name. Fails when the program could not be started.
    virtual Status startProgram(const QString& program, const QStringList& arguments) = 0;

    // The desktop's own services (QDesktopServices, which starts xdg-open
    // with an argument list, never through a shell). For main() and the
    // plug-in factories, which hand them on; nothing else asks for them.
    static DesktopServices& system();

    // Whether openAddress() would hand address on (the scheme and host rule
    // above), for fakes and for callers that want to say why early.
    static Status checkAddress(const QUrl& address);

protected:
    DesktopServices() = default;
    DesktopServices(const DesktopServices&) = default;
    DesktopServices& operator=(const DesktopServices&) = default;
};

} // namespace tovana
