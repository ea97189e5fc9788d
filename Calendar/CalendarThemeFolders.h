#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where calendar themes live: the user's "Themes" folder under the data
// home, then the machine-wide one (kelPaths::userThemesFolder() and
// machineThemesFolder()). Themes are looked for in that order, and a theme
// of the user's hides a machine-wide theme of the same name, so a theme the
// user downloaded or made again is the one shown. New themes (downloads, the
// theme creation application) are written to the user's folder only.
//
// Nothing is cached: every call looks at the folders again. Any one thread
// at a time.
class CalendarThemeFolders {
public:
    struct Theme {
        QString name;   // the folder's name, which is the theme's name
        QString folder; // the full path of the theme's folder
        int pictures = 0; // month pictures present, 0 to 12
        bool inUserFolder = false; // else in the machine-wide folder

        bool isInstalled() const { return pictures > 0; }
        bool isComplete() const { return pictures == 12; }
        friend bool operator==(const Theme&, const Theme&) = default;
    };

    // The folders themes are listed from, the user's first.
    static QStringList searchFolders();

    // Every folder in the theme folders (files, such as the preview
    // pictures, are passed over), the user's first, each folder's themes by
    // name; a machine-wide theme whose name the user's folder has too is
    // left out. A theme folder that does not exist lists nothing; neither is
    // made.
    static QList<Theme> all();
    // Those of all() that are installed (one month picture or more): the
    // themes the calendar can show.
    static QList<Theme> installed();
    // The theme of that name where all() would list it; nothing when no
    // theme folder holds it (or the name is not one folder name).
    static std::optional<Theme> find(const QString& name);

    // The folder a download or a new theme of that name is written to: in
    // the user's theme folder. Fails for a name that is not one folder name
    // (CalendarTheme::checkFolderName()).
    static tovana::Result<QString> userFolderFor(const QString& name);
    // userFolderFor(name), made (with every missing folder above it) when
    // missing. Fails with the reason when it cannot be made or something
    // that is not a folder stands there.
    static tovana::Result<QString> makeUserFolderFor(const QString& name);
};
