#pragma once

#include "RecentApplications.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovana {
class DesktopEntryCatalog;
struct LaunchedApplication;
struct RunningApplication;
} // namespace tovana

// How the switcher names, groups and lists the applications it shows. An
// application is known by a path: its desktop entry when the catalogue has
// one, the bundle folder of one of the suite's programs, or else the
// program itself.

// A bundle folder ("Tovana 2.app"): opened through the workspace.
bool isBundlePath(const QString& path);

// What a person calls the application at path: the desktop entry's Name, a
// bundle's name without ".app", else the file name.
QString applicationTitle(const QString& path, const tovana::DesktopEntryCatalog& catalogue);

// The recent submenu's facts of path. Desktop entries are grouped by their
// categories (Development; Utility, System or Settings; any other) and count
// when installed; bundles are applications; anything else is "Other" and
// counts when it is an executable file or a folder.
RecentPathFacts recentPathFacts(const QString& path, const tovana::DesktopEntryCatalog& catalogue);

// One running application as the menu lists it.
struct RunningEntry {
    QString name;
    QString path;       // empty when nothing names one
    QString identifier; // the running-applications source's; empty for programs it does not know
    qint64 processId = 0;

    friend bool operator==(const RunningEntry&, const RunningEntry&) = default;
};

// A window system's application, named through the catalogue: the matching
// desktop entry's Name and path, else its window class (or instance, or
// window title) and its program.
RunningEntry describeLaunched(const tovana::LaunchedApplication& application,
                              const tovana::DesktopEntryCatalog& catalogue);

// The running applications: the window system's and the suite's programs
// (one entry where both know one process: the suite's name and bundle with
// the window system's identifier), the main application's bundle being
// tovanaPath when there is one, sorted by name without regard to case.
QList<RunningEntry> runningEntries(const QList<tovana::LaunchedApplication>& launched,
                                   const QList<tovana::RunningApplication>& suitePrograms,
                                   const tovana::DesktopEntryCatalog& catalogue,
                                   const std::optional<QString>& tovanaPath);
