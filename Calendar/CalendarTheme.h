#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A calendar theme on disk: a folder named after the theme, in a "Themes"
// folder, holding the month pictures "1.jpg" (January) to "12.jpg", and
// optionally "ThemePrefs.plist" with the theme's fonts and colours; beside
// the folder, in "Themes" itself, the theme's preview picture
// "<name>4x3.jpg".
//
// A month picture counts when a file (not a folder; links followed) of its
// lower-case name exists. A theme is installed when it holds at least one
// month picture and complete when it holds all twelve. Pure functions over
// paths; any thread.
namespace CalendarTheme {

constexpr int monthCount = 12;

// "7.jpg" for July, the name readers look for.
QString monthFileName(int month);
// The month picture of month in themeFolder.
QString monthPath(const QString& themeFolder, int month);
// "<name>4x3.jpg".
QString previewFileName(const QString& name);
// The preview picture of the theme in themeFolder: "<parent>/<name>4x3.jpg".
QString previewPath(const QString& themeFolder);
// The theme's own fonts and colours: "<themeFolder>/ThemePrefs.plist".
QString themePrefsPath(const QString& themeFolder);

// How many of the twelve month pictures are in folder (0 for a folder that
// does not exist).
int HasAllThemePicts(const QString& folder);

// Whether name can be a theme's folder name: one path component, so a
// theme is always a folder directly inside its "Themes" folder. Refused:
// the empty name, "." and "..", and names holding "/" or a NUL character.
// The reason says which.
tovana::Status checkFolderName(const QString& name);
// The same for a name that came from the theme server, which further may
// not begin with "." (a hidden folder, which no listing would show).
tovana::Status checkServerName(const QString& name);

// Whether bytes decode as a picture of a kind the suite can show (whatever
// a file name or a server's content type says); the reason when not.
tovana::Status checkPicture(const QByteArray& bytes);

// What the themes pane shows for a theme: a transparent picture of size
// whose lower part holds the theme's preview picture scaled to it, leaving a
// strip of captionHeight at the top, with "Using theme at:\n<themeFolder>"
// written in black from the top left over the whole. Without a preview
// picture only the text is drawn. Main thread (it draws text).
constexpr int captionHeight = 43;
QImage composePreview(const QString& themeFolder, const QSize& size);

} // namespace CalendarTheme
