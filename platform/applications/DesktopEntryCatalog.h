#pragma once

#include "applications/DesktopEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace tovana {

// The desktop's applications: the desktop entries in the applications
// folders ($XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS entry's
// applications folder, with their subfolders), combined as freedesktop.org
// desktop entries are:
//  - an ID found in an earlier folder shadows the same ID later, and an
//    entry marked Hidden shadows it too but is not listed itself;
//  - files that are not application entries, or do not parse, are skipped
//    (those that cannot be read at all with a log line);
//  - TryExec is looked up once per reading, on the search path, and an
//    entry whose program is missing is kept only to recognise windows;
//  - OnlyShowIn and NotShowIn are held against the current desktops
//    ($XDG_CURRENT_DESKTOP).
//
// The folders are read on a worker thread, never on the thread that asks,
// and read again (on the worker) when one of them changes; between
// readings every question is answered from memory, so building a menu from
// the catalogue neither reads a file nor starts a program. The catalogue
// itself lives on the main thread.
class DesktopEntryCatalog : public QObject {
    Q_OBJECT

public:
    // Where entries are looked for and what decides whether they count.
    struct Settings {
        // Searched in this order (earlier IDs shadow later ones).
        QStringList applicationFolders;
        // XDG_CURRENT_DESKTOP split at ":"; compared exactly.
        QStringList currentDesktops;
        // The folders of PATH, for TryExec and Exec.
        QStringList searchPath;
        // The locale keys for localised values (desktopEntryLanguages()).
        QStringList languages;

        // From XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CURRENT_DESKTOP, PATH and
        // the messages locale, as they are when this is called.
        static Settings fromEnvironment();
    };

    // One application as the catalogue keeps it.
    struct Application {
        DesktopEntry entry;
        // No TryExec, or it names an installed program.
        bool installed = true;
        // It belongs in menus: installed, not NoDisplay, and not kept out of
        // the current desktop by OnlyShowIn or NotShowIn.
        bool shown = true;
        // The program the Exec line starts: as written ("gimp",
        // "/opt/app/bin/app"), and absolute with links resolved (empty when
        // it is not found).
        QString execProgram;
        QString program;
    };

    // Reads every folder now, on the calling thread: what a reading gives.
    static QList<Application> load(const Settings& settings);
    // An executable file named program (a name looked up in searchPath, or
    // an absolute path), absolute with links resolved; empty when none.
    static QString findProgram(const QString& program, const QStringList& searchPath);

    explicit DesktopEntryCatalog(Settings settings, QObject* parent = nullptr);
    ~DesktopEntryCatalog() override;

    // Starts the first reading and watches the folders from then on. Safe
    // to call twice.
    void start();
    // A reading has come in since start().
    bool isLoaded() const { return m_loaded; }

    // In folder order.
    const QList<Application>& applications() const { return m_applications; }
    // The application of the desktop file at path (absolute; links in the
    // folders' paths resolved as they were read), or null.
    const Application* withPath(const QString& path) const;
    const Application* withId(const QString& id) const;
    // The application whose windows these are: by StartupWMClass (equal to
    // the WM_CLASS class or instance), then by desktop-file ID, then by the
    // name of the program the Exec line starts (each against the class and
    // the instance, without regard to case), then by that program's path
    // equal to executable. A shown application wins over one that is not.
    // Null when none matches.
    const Application* forWindow(const QString& windowClass, const QString& instanceName,
                                 const QString& executable) const;
    // The application that program starts (a name or a path, as a list of
    // recently used applications records it): by desktop-file ID (program
    // plus ".desktop"), then by the Exec program's name or path.
    const Application* forProgram(const QString& program) const;
    // The settings panels: shown applications of the category Settings,
    // sorted by name without regard to case.
    QList<const Application*> settingsPanels() const;

signals:
    // A reading came in (the first, or one after a folder changed).
    void changed();

private:
    struct Delivery;

    void readAgain();
    void take(QList<Application> applications);
    void watchFolders();

    Settings m_settings;
    QList<Application> m_applications;
    bool m_started = false;
    bool m_loaded = false;
    bool m_reading = false;
    bool m_readAgain = false;
    std::shared_ptr<Delivery> m_delivery; // shared with the worker of the reading under way
    QFileSystemWatcher* m_watcher = nullptr; // child
    QTimer* m_settle = nullptr;              // child
};

} // namespace tovana
