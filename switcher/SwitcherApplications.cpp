/*
 * Gives paths and running programs the names, groups and launch facts that the menu shows. The
 * desktop entry catalogue is asked first, and the bundle folder, file name or window details serve
 * when it has no match. runningEntries() merges two sources, naming the window system's
 * applications through describeLaunched() and then laying the suite's programs over them by
 * process id.
 */
#include "SwitcherApplications.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/RunningApplicationsSource.h"
#include "workspace/RunningApplication.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;
using tovana::DesktopEntryCatalog;

namespace {

const QString tovanaProcessName = u"Tovana 2"_s;

// The first match decides: an entry listed under both Development and Utility goes to Development.
// An entry with no categories, or only others, counts as an application.
RecentGroup groupOf(const QStringList& categories)
{
    if (categories.contains(u"Development"_s))
        return RecentGroup::Development;
    if (categories.contains(u"Utility"_s) || categories.contains(u"System"_s) || categories.contains(u"Settings"_s))
        return RecentGroup::Utilities;
    return RecentGroup::Applications;
}

} // namespace

bool isBundlePath(const QString& path)
{
    // The folder test keeps a plain file that merely ends in .app from being taken for a bundle.
    return path.endsWith(u".app"_s, Qt::CaseInsensitive) && QFileInfo(path).isDir();
}

QString applicationTitle(const QString& path, const DesktopEntryCatalog& catalogue)
{
    if (const DesktopEntryCatalog::Application* application = catalogue.withPath(path))
        return application->entry.name;
    QString name = QFileInfo(path).fileName();
    // Drops the four characters of the suffix, so "Tovana 2.app" becomes "Tovana 2". The folder
    // isn't checked, so the title still works for a bundle that is gone.
    if (name.endsWith(u".app"_s, Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

RecentPathFacts recentPathFacts(const QString& path, const DesktopEntryCatalog& catalogue)
{
    RecentPathFacts facts;
    facts.title = applicationTitle(path, catalogue);
    if (const DesktopEntryCatalog::Application* application = catalogue.withPath(path)) {
        facts.launchable = application->installed;
        facts.group = groupOf(application->entry.categories);
        return facts;
    }
    const QFileInfo file(path);
    if (isBundlePath(path)) {
        facts.launchable = true;
        facts.group = RecentGroup::Applications;
        return facts;
    }
    // The folder test stands on its own because a folder is accepted whatever its execute
    // permission says.
    facts.launchable = file.exists() && (file.isDir() || file.isExecutable());
    facts.group = RecentGroup::Other;
    return facts;
}

RunningEntry describeLaunched(const tovana::LaunchedApplication& application, const DesktopEntryCatalog& catalogue)
{
    RunningEntry entry;
    entry.identifier = application.identifier;
    entry.processId = application.processId;
    if (const DesktopEntryCatalog::Application* known =
            catalogue.forWindow(application.windowClass, application.instanceName, application.executable)) {
        entry.name = known->entry.name;
        entry.path = known->entry.path;
        return entry;
    }
    // The first text that isn't empty names the application. If all four are empty, the name stays
    // empty and the entry is still listed.
    for (const QString& name : {application.windowClass, application.instanceName, application.windowTitle,
                                QFileInfo(application.executable).fileName()}) {
        if (!name.isEmpty()) {
            entry.name = name;
            break;
        }
    }
    entry.path = application.executable;
    return entry;
}

QList<RunningEntry> runningEntries(const QList<tovana::LaunchedApplication>& launched,
                                   const QList<tovana::RunningApplication>& suitePrograms,
                                   const DesktopEntryCatalog& catalogue, const std::optional<QString>& tovanaPath)
{
    QList<RunningEntry> entries;
    for (const tovana::LaunchedApplication& application : launched)
        entries << describeLaunched(application, catalogue);
    for (const tovana::RunningApplication& program : suitePrograms) {
        // Only the main application's path is overridden, and only when tovanaPath is given; the
        // other programs keep their own bundle path.
        const QString path =
            program.processName == tovanaProcessName && tovanaPath ? *tovanaPath : program.bundlePath;
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const RunningEntry& entry) {
            // A process id of 0 means unknown here, so it matches nothing; otherwise two unrelated
            // programs without an id would be merged into one line.
            return program.processId > 0 && entry.processId == program.processId;
        });
        if (same != entries.end()) {
            // Only name and path are replaced. The identifier from the window system stays, while
            // a program added below gets an empty one.
            same->name = program.processName;
            same->path = path;
        } else {
            entries << RunningEntry{program.processName, path, {}, program.processId};
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const RunningEntry& a, const RunningEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}
