#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tovana {

// One application as the desktop describes it: a desktop entry (a
// ".desktop" file in the freedesktop.org desktop-entry format, version 1.5),
// as far as the suite uses it. Values are those of the [Desktop Entry]
// group with the string escapes (\s \n \t \r \\) undone; localised values
// are taken in the first of the languages asked for that the file has.
struct DesktopEntry {
    // The desktop-file ID: the path below an applications folder with "/"
    // turned into "-" ("org.example.Editor.desktop", "kde-konsole.desktop").
    QString id;
    // The file, absolute.
    QString path;
    QString name;
    QString genericName;
    // A theme icon name, or an absolute path to an image file.
    QString icon;
    // The command line, quoted and with field codes (see launchArguments()).
    QString exec;
    // A program that must be installed for the entry to count (a name found
    // on PATH, or an absolute path).
    QString tryExec;
    // What the WM_CLASS of the program's windows holds.
    QString startupWMClass;
    QStringList categories;
    QStringList onlyShowIn;
    QStringList notShowIn;
    // The user (or the system) deleted the entry: it does not exist, and it
    // hides entries of the same ID in folders searched later.
    bool hidden = false;
    // The application exists but is kept out of menus.
    bool noDisplay = false;
    bool terminal = false;

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// The bytes of a desktop file. An entry with Hidden=true is answered as
// such whatever else it holds. Otherwise it fails, saying why, for a file
// that is not UTF-8, whose first group is not [Desktop Entry], whose Type is
// not Application, or that has no Name or no Exec.
//
// languages: the locale keys tried for Name, GenericName and Icon, most
// wanted first (see desktopEntryLanguages()).
Result<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& id, const QString& path,
                                       const QStringList& languages);

// The file at path, read through StoredFile (regular files only, at most
// maxDesktopEntryBytes), then parsed as above.
Result<DesktopEntry> readDesktopEntry(const QString& path, const QString& id, const QStringList& languages);
inline constexpr qsizetype maxDesktopEntryBytes = 256 * 1024;

// The locale keys of a POSIX locale name "lang_COUNTRY.ENCODING@MODIFIER",
// in the order desktop entries match them: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang. Empty for "C", "POSIX" and "".
QStringList desktopEntryLanguages(const QString& posixLocale);
// Those of the messages locale of this process (LC_ALL, else LC_MESSAGES,
// else LANG).
QStringList desktopEntryLanguages();

// The program and its arguments for starting the entry with no files, from
// its Exec line: split at spaces, double-quoted arguments unquoted (with \",
// \`, \$ and \\ inside), and the field codes outside quotes expanded: %f %F
// %u %U removed (and an argument that was only one of them dropped), %i the
// two arguments "--icon" and the Icon (nothing without one), %c the Name, %k
// the file's path, %% a "%", and the deprecated %d %D %n %N %v %m removed.
// Fails for an empty line, an unclosed quote and any other field code. The
// result goes to a program starter as a list: no shell ever reads it.
Result<QStringList> launchArguments(const DesktopEntry& entry);

// The program an Exec line starts (its first argument, unquoted), or empty.
QString execProgram(const QString& exec);

} // namespace tovana
