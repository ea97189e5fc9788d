#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tovana {
class DesktopEntryCatalog;
struct RecentlyUsedApplication;
} // namespace tovana

// The applications the switcher lists as recently used: application name ->
// path (a desktop entry, a suite bundle or a program). An application that
// quits is added under its name, replacing an entry of that name, so two
// paths of one name keep the later.
class RecentList {
public:
    // The text entries of the stored "RecentList" dictionary; others are
    // logged and left out.
    static RecentList fromDictionary(const QVariantMap& stored);
    QVariantMap toDictionary() const;

    // An empty name or path adds nothing.
    void add(const QString& name, const QString& path);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString& name) const { return m_entries.contains(name); }
    QString pathOf(const QString& name) const { return m_entries.value(name); }
    // In the order of the names.
    QStringList paths() const { return m_entries.values(); }

private:
    QMap<QString, QString> m_entries;
};

// The first recent list, from the desktop's recently-used applications: each
// is looked for in the catalogue (by its name as a desktop-file ID, then by
// the program of its command line), else as a program on searchPath, and
// stored under the desktop entry's Name (or the program's file name) with
// the entry's (or the program's) path. Those found nowhere are left out.
RecentList seededRecentList(const QList<tovana::RecentlyUsedApplication>& used,
                            const tovana::DesktopEntryCatalog& catalogue, const QStringList& searchPath);

// The groups of the grouped recent list, in the order they are shown.
enum class RecentGroup { Applications, Utilities, Development, Other };

// What the recent submenu needs to know of a path.
struct RecentPathFacts {
    // It exists and can be started (an installed desktop entry, a bundle, a
    // program, a folder).
    bool launchable = false;
    QString title;
    RecentGroup group = RecentGroup::Other;
};

// One line of the recent submenu.
struct RecentEntry {
    bool isHeader = false;
    RecentGroup group = RecentGroup::Other; // of a header, or of the application
    QString title;                         // of an application
    QString path;                          // of an application
    int position = 0;                      // of an application: its place among the sorted paths

    friend bool operator==(const RecentEntry&, const RecentEntry&) = default;
};

// The recent submenu's lines for paths: sorted by title without regard to
// case (grouped: by group first, so each group's header comes once), each
// path listed when it is launchable and differs from the path before it in
// that order, with a header line before the first application of each
// group when grouped.
QList<RecentEntry> recentMenuEntries(const QStringList& paths, bool grouped,
                                     const std::function<RecentPathFacts(const QString&)>& factsOf);
