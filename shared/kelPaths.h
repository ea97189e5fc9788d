#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tovana {
class DesktopServices;
}

// The maker's support folders and the listings the calendar themes and
// pictures are offered from. Every path is a Linux path (the suite's places
// go through tovana::Paths::map()); the machine-wide folder is
// map("/Library/Application Support/Norvane Works"). Main thread or any one
// thread at a time: nothing here is cached.
class kelPaths {
public:
    static QString makerFolderName();   // "Norvane Works"
    static QString themesFolderName();  // "Themes"
    static QString picturesFolderName(); // "Pictures"
    // map("/Library/Application Support/Norvane Works"), made or not.
    static QString machineSupportPath();
    // map("/Library/Application Support/Norvane Works/Tovana/"): the machine's list folder.
    static QString machineListFolder();
    // map("~/Library/Application Support/").
    static QString userSupportFolder();
    // map("~/Library/Application Support/Norvane Works"): the user's own copy
    // of the maker's folder, under the data home, made or not.
    static QString userMakerSupportPath();

    // The calendar theme folders: the user's (in userMakerSupportPath()),
    // which is listed first and is where downloaded and newly made themes go,
    // and the machine-wide one (in machineSupportPath()). Neither is made.
    static QString userThemesFolder();
    static QString machineThemesFolder();

    // Makes the one folder at path when nothing stands there; its parent is
    // not made. A failure is logged and otherwise ignored.
    static void kelMakeDirIfNeeded(const QString& path);

    // machineSupportPath(), made when missing.
    static QString kelGetLocalNorvaneSupportDir();

    // The user's "<support>/Norvane Works/Tovana" folder, or its sub-folder
    // of that name; each level below the support folder is made when missing.
    static QString kelGetApplSupportFolder(const QString& subfolder = {});

    // Makes the machine-wide "Themes" folder when missing and opens it in
    // the file manager.
    static void kelShowSystemTovanaThemeFolder(tovana::DesktopServices& desktop);
    // Makes the user's "Themes" folder (with the folders above it in the
    // data home) when missing and opens it in the file manager.
    static void kelShowUserTovanaThemeFolder(tovana::DesktopServices& desktop);

    // The entry names of the machine-wide "Themes" folder, in the file
    // system's order. Nothing (std::nullopt) when the folder was missing (it
    // is made then) or a file stands at its path.
    static std::optional<QStringList> TovanaThemesList();

    // Every path below the machine-wide "Pictures" folder, relative to it,
    // at any depth, folders included. Nothing on the same terms as
    // TovanaThemesList().
    static std::optional<QStringList> TovanaPicturesList();
};
