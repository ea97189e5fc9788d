#pragma once

#include "core/Result.h"
#include "storage/StoredFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tovana {
class Clock;
} // namespace tovana

// One theme the theme server offers.
struct DownloadableTheme {
    QString name;        // its folder name, on the server and here
    QString description; // a short text for the menu
    friend bool operator==(const DownloadableTheme&, const DownloadableTheme&) = default;
};

// One item of the "Download Themes" submenu.
struct DownloadMenuItem {
    QString title; // "<name> - <description>" or "Incomplete: <name> - <description>"
    QString name;  // what to download
    friend bool operator==(const DownloadMenuItem&, const DownloadMenuItem&) = default;
};

// The theme list, as the server sends it and as it is kept in the cache
// file "themes.plist" in the user's maker folder: a property-list array with
// one entry per theme, each an array of two texts, the name and the
// description. The cache is fresh while its modification date is at most
// seven days old (on the clock handed in).
//
// The list comes from the network, so it is taken with care: an entry that
// is not an array of exactly two texts, or whose name is not one path
// component (CalendarTheme::checkServerName()), is skipped with its reason,
// and no more than maxThemes entries are kept. Any thread; nothing is kept.
class ThemeListCache {
public:
    static constexpr qsizetype maxThemes = 500;
    static constexpr double freshDays = 7.0;
    // The largest list file read or fetched.
    static constexpr qsizetype maxListBytes = 1024 * 1024;

    struct Parsed {
        QList<DownloadableTheme> themes;
        // One line per entry left out: "entry 3: ...". Entries past the cap
        // are counted as one line.
        QStringList skipped;
    };
    // The themes of a list; fails when value is not an array at all.
    static tovana::Result<Parsed> fromPropertyList(const QVariant& value);
    static QVariant toPropertyList(const QList<DownloadableTheme>& themes);

    // kelPaths::userMakerSupportPath() + "/themes.plist".
    static QString path();

    // The age of the file at path at now, in days (seconds since its
    // modification divided by 86400); nothing when no regular file is there.
    static std::optional<double> ageInDays(const QString& path, const QDateTime& now);
    // Whether a cache of that age is used without asking the server. A file
    // dated in the future (written while the clock was wrong) is not fresh,
    // so it cannot stay in use for ever.
    static bool isFresh(double ageInDays) { return ageInDays >= 0.0 && ageInDays <= freshDays; }

    struct Read {
        tovana::StoredFile::State state = tovana::StoredFile::State::Missing;
        Parsed list;    // Good only
        QString reason; // Damaged and Unreadable
    };
    // The list in the file at path: Damaged when it is no property-list array.
    static Read read(const QString& path);
    // Replaces the file at path with themes, keeping a damaged one aside
    // first (current is what the last read() found).
    static tovana::Status write(const QString& path, const QList<DownloadableTheme>& themes,
                                tovana::StoredFile::State current, const tovana::Clock& clock);

    // The "Download Themes" submenu for list, top first. Each theme is put
    // at the top of the menu in turn, so the list's last entry comes first.
    // A theme already complete where CalendarThemeFolders finds it is left
    // out; one with some of its pictures is offered as "Incomplete: ...".
    static QList<DownloadMenuItem> menuItems(const QList<DownloadableTheme>& list);
};
