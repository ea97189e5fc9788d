/*
 * Finds themes in the user's and the machine-wide "Themes" folders and decides where new ones are
 * written. Each folder is listed and sorted by itself, then the two lists are joined with the
 * user's names taking precedence; looking up a single name checks the same folders in the same
 * order. The writing side accepts a name only after the folder-name check, which keeps the result
 * directly inside the user's folder.
 */
#include "CalendarThemeFolders.h"

#include "CalendarTheme.h"

#include "kelPaths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The theme folders in one "Themes" folder, by name as a person sorts them.
QList<CalendarThemeFolders::Theme> themesIn(const QString& themes, bool inUserFolder)
{
    QList<CalendarThemeFolders::Theme> found;
    if (!QFileInfo(themes).isDir())
        return found;
    const QFileInfoList entries =
        QDir(themes).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // QDir::System can also bring in entries that are not folders, such as broken links, so
        // each one is asked again.
        if (!entry.isDir())
            continue;
        const QString folder = entry.filePath();
        found.append({entry.fileName(), folder, CalendarTheme::HasAllThemePicts(folder), inUserFolder});
    }
    QCollator collator;
    // Numeric mode compares runs of digits as numbers, which puts "Theme 2" before "Theme 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare as equal here; the stable sort leaves them in the
    // order the folder listed them.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return found;
}

} // namespace

QStringList CalendarThemeFolders::searchFolders()
{
    return {kelPaths::userThemesFolder(), kelPaths::machineThemesFolder()};
}

QList<CalendarThemeFolders::Theme> CalendarThemeFolders::all()
{
    QList<Theme> themes = themesIn(kelPaths::userThemesFolder(), true);
    QSet<QString> names;
    for (const Theme& theme : themes)
        names.insert(theme.name);
    // Machine-wide themes follow the user's as a second sorted run, so the joined list isn't
    // sorted as a whole. Names are matched exactly, case included.
    for (const Theme& theme : themesIn(kelPaths::machineThemesFolder(), false))
        if (!names.contains(theme.name))
            themes.append(theme);
    return themes;
}

QList<CalendarThemeFolders::Theme> CalendarThemeFolders::installed()
{
    QList<Theme> themes = all();
    // The filter runs after the two folders are joined, so a user's folder without any month
    // picture still hides the machine-wide theme of that name, and neither is returned.
    themes.removeIf([](const Theme& theme) { return !theme.isInstalled(); });
    return themes;
}

std::optional<CalendarThemeFolders::Theme> CalendarThemeFolders::find(const QString& name)
{
    if (!CalendarTheme::checkFolderName(name))
        return std::nullopt;
    const QStringList folders = searchFolders();
    for (int i = 0; i < folders.size(); ++i) {
        const QString folder = QDir(folders.at(i)).filePath(name);
        // The first folder that has the name ends the search. Index 0 means the user's folder,
        // which relies on the order searchFolders() returns.
        if (QFileInfo(folder).isDir())
            return Theme{name, folder, CalendarTheme::HasAllThemePicts(folder), i == 0};
    }
    return std::nullopt;
}

tovana::Result<QString> CalendarThemeFolders::userFolderFor(const QString& name)
{
    if (const tovana::Status allowed = CalendarTheme::checkFolderName(name); !allowed)
        return tovana::Result<QString>::failure(allowed.error());
    return QDir(kelPaths::userThemesFolder()).filePath(name);
}

tovana::Result<QString> CalendarThemeFolders::makeUserFolderFor(const QString& name)
{
    tovana::Result<QString> folder = userFolderFor(name);
    if (!folder)
        return folder;
    const QFileInfo info(*folder);
    // Caught before mkpath(), so that a file standing in the way gets its own reason; a folder
    // that is already there passes, and mkpath() succeeds on it.
    if (info.exists() && !info.isDir())
        return tovana::Result<QString>::failure(u"%1 is not a folder"_s.arg(*folder));
    // The theme folder's parents lie in the user's own data home.
    if (!QDir().mkpath(*folder))
        return tovana::Result<QString>::failure(u"the folder %1 cannot be made"_s.arg(*folder));
    return folder;
}
