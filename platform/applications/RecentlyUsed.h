#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tovana {

// One application of the desktop's recently-used list: the file
// "recently-used.xbel" in $XDG_DATA_HOME, where GTK and KDE programs record
// the files they open (an XBEL document whose bookmarks name, in their
// <bookmark:application> elements, the applications that opened them).
struct RecentlyUsedApplication {
    // The name the application recorded itself under ("org.gnome.TextEditor",
    // "gimp").
    QString name;
    // The command line it recorded ("'gimp %u'"), as written.
    QString exec;
    // The last time it opened one of the files; invalid when not recorded.
    QDateTime modified;

    friend bool operator==(const RecentlyUsedApplication&, const RecentlyUsedApplication&) = default;
};

// The applications of an XBEL document, each once (by name), the most
// recently used first. Fails for a document that is not well-formed XML or
// whose root is not <xbel>; elements it does not know are skipped.
Result<QList<RecentlyUsedApplication>> parseRecentlyUsed(const QByteArray& xml);

// The desktop's list: $XDG_DATA_HOME/recently-used.xbel.
QString recentlyUsedPath();

// The list at path, read through StoredFile (a regular file of at most
// maxRecentlyUsedBytes). No file is an empty list; a file that cannot be
// read or parsed is a failure with the reason.
Result<QList<RecentlyUsedApplication>> readRecentlyUsed(const QString& path);
inline constexpr qsizetype maxRecentlyUsedBytes = 16 * 1024 * 1024;

// The program of a recorded command line: its first word, with the shell
// quoting the recorders use undone ("'gimp %u'" gives "gimp").
QString recentlyUsedProgram(const QString& exec);

} // namespace tovana
