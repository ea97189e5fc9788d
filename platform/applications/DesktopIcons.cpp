/*
 * Adds icon folders to Qt's process-wide icon settings and looks icons up by name, path or file
 * type. Where the platform names no folders, useDesktopIconFolders() has to run before the
 * lookups, since desktopIcon() and fileTypeIcon() find theme icons through QIcon::fromTheme().
 */
#include "applications/DesktopIcons.h"

#include "paths/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace tovana {

void useDesktopIconFolders()
{
    QStringList themes = QIcon::themeSearchPaths();
    QStringList wanted{Paths::dataHome() + u"/icons"_s, Paths::home() + u"/.icons"_s};
    for (const QString& folder : Paths::dataDirs())
        wanted << folder + u"/icons"_s;
    // Appended behind what the platform set, so the platform's folders are searched first.
    for (const QString& folder : std::as_const(wanted)) {
        if (!themes.contains(folder))
            themes << folder;
    }
    QIcon::setThemeSearchPaths(themes);

    QStringList loose = QIcon::fallbackSearchPaths();
    for (const QString& folder : Paths::dataDirs()) {
        if (!loose.contains(folder + u"/pixmaps"_s))
            loose << folder + u"/pixmaps"_s;
    }
    QIcon::setFallbackSearchPaths(loose);

    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(u"hicolor"_s);
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(u"hicolor"_s);
}

QIcon desktopIcon(const QString& nameOrPath)
{
    if (nameOrPath.isEmpty())
        return {};
    if (QDir::isAbsolutePath(nameOrPath))
        return QFileInfo(nameOrPath).isFile() ? QIcon(nameOrPath) : QIcon();
    QString name = nameOrPath;
    // Just these endings are cut, and one at most: "gimp.png" gives "gimp", while "org.gimp.GIMP"
    // keeps its dots.
    for (const QString& suffix : {u".png"_s, u".svg"_s, u".xpm"_s}) {
        if (name.endsWith(suffix)) {
            name.chop(suffix.size());
            break;
        }
    }
    return QIcon::fromTheme(name);
}

QIcon fileTypeIcon(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (QFileInfo(path).isDir())
        return QIcon::fromTheme(u"folder"_s);
    // The type's own icon is tried first, then that of its broader kind, such as "text-x-generic"
    // for text.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

} // namespace tovana
