#pragma once

#include <QIcon>
#include <QString>

namespace tovana {

// Icons of the desktop's icon theme, as the Icon key of a desktop entry or
// the file type of a document names them.
//
// QIcon::fromTheme() finds themes where the platform says they are; the
// offscreen platform and bare X servers name no theme and no folders, so
// useDesktopIconFolders() adds the freedesktop.org icon-theme folders the
// platform left out: $XDG_DATA_HOME/icons,
// ~/.icons and each $XDG_DATA_DIRS/icons as theme folders, each
// $XDG_DATA_DIRS/pixmaps for icons outside themes, and "hicolor" as the
// theme when none is set. What the platform set stays as it is. The
// settings are the process's own, so this is for main() and the plug-in
// factories. Main thread only.
void useDesktopIconFolders();

// The icon an entry's Icon names: an absolute path is an image file (null
// when there is none), anything else a theme icon name (a file extension
// some entries add is ignored). Null when nothing is found.
QIcon desktopIcon(const QString& nameOrPath);

// The icon of a document or folder by its type, told by its name alone (the
// file is not opened); null when the theme has none.
QIcon fileTypeIcon(const QString& path);

} // namespace tovana
