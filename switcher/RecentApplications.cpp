/*
 * Builds the recently used applications and turns them into submenu lines. A RecentList is read
 * from stored settings, or seeded from the desktop's own record of used applications, and is
 * written back as a dictionary. Its paths then go through recentMenuEntries(), which asks the
 * caller's function for facts on each path, sorts by them and adds the headers, so that step needs
 * no catalogue itself.
 */
#include "RecentApplications.h"

#include "SwitcherLog.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/RecentlyUsed.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

RecentList RecentList::fromDictionary(const QVariantMap& stored)
{
    RecentList list;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            list.add(it.key(), it.value().toString());
        else
            SwitcherLog::logLine(u"RecentList: the entry \"%1\" is not a path; it is left out"_s.arg(it.key()));
    }
    return list;
}

QVariantMap RecentList::toDictionary() const
{
    QVariantMap dictionary;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        dictionary.insert(it.key(), it.value());
    return dictionary;
}

// Inserting into the map replaces the path already held under the same name, so callers that want
// to keep the earlier one check contains() first.
void RecentList::add(const QString& name, const QString& path)
{
    if (!name.isEmpty() && !path.isEmpty())
        m_entries.insert(name, path);
}

RecentList seededRecentList(const QList<tovana::RecentlyUsedApplication>& used,
                            const tovana::DesktopEntryCatalog& catalogue, const QStringList& searchPath)
{
    RecentList list;
    for (const tovana::RecentlyUsedApplication& application : used) {
        const QString program = tovana::recentlyUsedProgram(application.exec);
        const tovana::DesktopEntryCatalog::Application* entry = catalogue.forProgram(application.name);
        if (!entry)
            entry = catalogue.forProgram(program);
        if (entry) {
            // The first application found under a name keeps its place: a later one with the same
            // name is skipped, where add() alone would overwrite its path.
            if (!list.contains(entry->entry.name))
                list.add(entry->entry.name, entry->entry.path);
            continue;
        }
        const QString found = tovana::DesktopEntryCatalog::findProgram(program, searchPath);
        if (!found.isEmpty() && !list.contains(QFileInfo(found).fileName()))
            list.add(QFileInfo(found).fileName(), found);
    }
    return list;
}

QList<RecentEntry> recentMenuEntries(const QStringList& paths, bool grouped,
                                     const std::function<RecentPathFacts(const QString&)>& factsOf)
{
    struct Sorted {
        QString path;
        RecentPathFacts facts;
    };
    QList<Sorted> sorted;
    sorted.reserve(paths.size());
    // The facts are fetched once per path before sorting, so the comparisons don't call factsOf
    // again.
    for (const QString& path : paths)
        sorted.append({path, factsOf(path)});
    std::stable_sort(sorted.begin(), sorted.end(), [grouped](const Sorted& a, const Sorted& b) {
        // Groups compare by their order in RecentGroup, so reordering that enum reorders the
        // submenu.
        if (grouped && a.facts.group != b.facts.group)
            return a.facts.group < b.facts.group;
        return a.facts.title.compare(b.facts.title, Qt::CaseInsensitive) < 0;
    });

    QList<RecentEntry> entries;
    QString previousPath;
    bool haveHeader = false;
    // This start value means nothing until haveHeader is set; without that flag, a list that
    // begins with the Other group would get no header.
    RecentGroup header = RecentGroup::Other;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const Sorted& item = sorted[i];
        const bool listed = item.facts.launchable && item.path != previousPath;
        // Remembered for skipped paths too, so a repeat is measured against its direct neighbour
        // in the sorted order.
        previousPath = item.path;
        if (!listed) {
            SwitcherLog::debugLine(u"recent app: %1 not accesable: "_s.arg(item.path));
            continue;
        }
        if (grouped && (!haveHeader || header != item.facts.group)) {
            haveHeader = true;
            header = item.facts.group;
            RecentEntry line;
            line.isHeader = true;
            line.group = header;
            entries << line;
        }
        RecentEntry line;
        line.group = item.facts.group;
        line.title = item.facts.title;
        line.path = item.path;
        // The index counts skipped paths as well: of three sorted paths whose second can't be
        // started, the lines get positions 0 and 2.
        line.position = int(i);
        entries << line;
    }
    return entries;
}
