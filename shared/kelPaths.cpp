/*
 * Composes the support, theme and picture folder paths, creates missing folders, lists their
 * contents and opens them on the desktop. Base locations go through Paths::map(), and deeper paths
 * are joined onto them. The plain path functions leave the disk alone, whereas those that list,
 * open or return a folder for use create it on the way. Failures to create or open are logged and
 * not returned, so a returned path is no proof that the folder exists.
 */
#include "kelPaths.h"

#include "desktop/DesktopServices.h"
#include "SharedLog.h"
#include "paths/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The feedback and version check code logs to this category too; it must be defined only once in
// the program.
Q_LOGGING_CATEGORY(lcShared, "tovana.shared")

namespace {

enum class FolderState { Missing, Folder, NotAFolder };

FolderState stateOf(const QString& path)
{
    // QFileInfo follows links: a link to a folder counts as a folder, and one whose target is gone
    // counts as missing.
    const QFileInfo info(path);
    if (!info.exists())
        return FolderState::Missing;
    return info.isDir() ? FolderState::Folder : FolderState::NotAFolder;
}

} // namespace

QString kelPaths::makerFolderName() { return u"Norvane Works"_s; }
QString kelPaths::themesFolderName() { return u"Themes"_s; }
QString kelPaths::picturesFolderName() { return u"Pictures"_s; }

QString kelPaths::machineSupportPath()
{
    return tovana::Paths::map(u"/Library/Application Support/"_s + makerFolderName());
}

QString kelPaths::machineListFolder()
{
    return tovana::Paths::map(u"/Library/Application Support/Norvane Works/Tovana/"_s);
}

QString kelPaths::userSupportFolder()
{
    return tovana::Paths::map(u"~/Library/Application Support/"_s);
}

QString kelPaths::userMakerSupportPath()
{
    return QDir(userSupportFolder()).filePath(makerFolderName());
}

QString kelPaths::userThemesFolder()
{
    return QDir(userMakerSupportPath()).filePath(themesFolderName());
}

QString kelPaths::machineThemesFolder()
{
    return QDir(machineSupportPath()).filePath(themesFolderName());
}

void kelPaths::kelMakeDirIfNeeded(const QString& path)
{
    // A plain file of that name also counts as existing and is left in place without a log line.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    // mkdir, not mkpath: a missing parent means the place is not ours to make.
    if (!QDir().mkdir(path))
        tovana::logLine(lcShared(), u"kelMakeDirIfNeeded: Error creating path: %1"_s.arg(path));
}

QString kelPaths::kelGetLocalNorvaneSupportDir()
{
    const QString path = machineSupportPath();
    kelMakeDirIfNeeded(path);
    return path;
}

QString kelPaths::kelGetApplSupportFolder(const QString& subfolder)
{
    // mkdir makes a single level, so each folder has to be made before the one inside it. For the
    // same reason a subfolder such as "A/B" needs "A" to be there already.
    QString path = QDir(userSupportFolder()).filePath(makerFolderName());
    kelMakeDirIfNeeded(path);
    path = QDir(path).filePath(u"Tovana"_s);
    kelMakeDirIfNeeded(path);
    if (!subfolder.isEmpty()) {
        path = QDir(path).filePath(subfolder);
        kelMakeDirIfNeeded(path);
    }
    return path;
}

void kelPaths::kelShowSystemTovanaThemeFolder(tovana::DesktopServices& desktop)
{
    // The maker folder is created first, because the themes folder could not be made without its
    // parent.
    const QString themes = QDir(kelGetLocalNorvaneSupportDir()).filePath(themesFolderName());
    kelMakeDirIfNeeded(themes);
    if (const tovana::Status opened = desktop.open(themes); !opened)
        tovana::logLine(lcShared(), u"kelShowSystemTovanaThemeFolder: %1"_s.arg(opened.error()));
}

void kelPaths::kelShowUserTovanaThemeFolder(tovana::DesktopServices& desktop)
{
    const QString themes = userThemesFolder();
    // The data home is the user's own: every missing level of it is made.
    if (!QDir().mkpath(themes))
        tovana::logLine(lcShared(), u"kelMakeDirIfNeeded: Error creating path: %1"_s.arg(themes));
    if (const tovana::Status opened = desktop.open(themes); !opened)
        tovana::logLine(lcShared(), u"kelShowUserTovanaThemeFolder: %1"_s.arg(opened.error()));
}

std::optional<QStringList> kelPaths::TovanaThemesList()
{
    const QString themes = QDir(kelGetLocalNorvaneSupportDir()).filePath(themesFolderName());
    // No value means that there was no folder to read, an empty list that the folder is empty. A
    // folder created here still answers with no value; the next call gives a list.
    switch (stateOf(themes)) {
    case FolderState::Missing:
        kelMakeDirIfNeeded(themes);
        return std::nullopt;
    case FolderState::NotAFolder:
        return std::nullopt;
    case FolderState::Folder:
        break;
    }
    // Gives bare names of files and folders alike, hidden ones included, in no particular order; a
    // caller that needs an order has to sort.
    return QDir(themes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Unsorted);
}

std::optional<QStringList> kelPaths::TovanaPicturesList()
{
    const QString pictures = QDir(kelGetLocalNorvaneSupportDir()).filePath(picturesFolderName());
    switch (stateOf(pictures)) {
    case FolderState::Missing:
        kelMakeDirIfNeeded(pictures);
        return std::nullopt;
    case FolderState::NotAFolder:
        return std::nullopt;
    case FolderState::Folder:
        break;
    }
    // Entries are told relative to the pictures folder, so a file in a subfolder reads like
    // "Sea/wave.png"; the subfolder "Sea" is an entry too.
    const QDir root(pictures);
    QStringList found;
    // Links are not followed, so a link that points back up cannot loop.
    QDirIterator it(pictures, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << root.relativeFilePath(it.next());
    return found;
}
