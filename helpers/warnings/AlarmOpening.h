#pragma once

#include <QString>
#include <QUrl>

// How an alarm opens its document or web address. The path comes from the
// alarm record, which any program on the session bus may send, so it is
// only ever handed over as one argument: web addresses to the desktop's
// browser, application bundles to the workspace, files and folders to the
// desktop's handler for them. No shell sees it and nothing is taken as an
// option.
namespace AlarmOpening {

enum class Way {
    Nothing,        // no path
    WebAddress,     // an http or https address: the browser
    RefusedAddress, // an address of any other scheme ("ftp://", "file://", ...)
    Application,    // an application bundle folder ("<name>.app"): the workspace starts it
    FileOrFolder,   // an absolute path: the desktop's handler for it
    BadPath,        // neither an address nor an absolute path, even after "~"
};

struct Plan {
    Way way = Way::Nothing;
    // The absolute path, "~" and "~/" expanded to homeFolder, for the
    // Application and FileOrFolder ways.
    QString path;
    // The address for the WebAddress way.
    QUrl address;
};

// The way for path (as the record gives it). An address is anything that
// begins with a scheme and "://"; a path that names a scheme with a single
// slash ("ftp:/x") is a path, and not an absolute one. Looks at the file
// system only to tell an application bundle from other folders.
Plan plan(const QString& path, const QString& homeFolder);

// A folder named "*.app" that holds Contents/Info.plist.
bool isApplicationBundle(const QString& path);

// The window's error lines, with one "%@" for the path.
inline const QString errorOpeningURL = QStringLiteral("Error opening URL: %@");
inline const QString errorOpening = QStringLiteral("Error opening: %@");

} // namespace AlarmOpening
