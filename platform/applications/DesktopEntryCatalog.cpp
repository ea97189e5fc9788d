/*
 * Reads desktop entries into one list in memory and answers lookups from it. start() sets up a
 * folder watcher and a timer and asks for a reading; load() then runs on a pool thread with its
 * own copy of the settings and hands its list back through the shared Delivery. take() replaces
 * the list on the catalogue's thread, extends the watch and emits changed(). The lookups return
 * pointers into that list, so a pointer must not be kept past the next reading.
 */
#include "applications/DesktopEntryCatalog.h"

#include "applications/ApplicationsLog.h"
#include "paths/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcApplications, "tovana.applications")

namespace tovana {

namespace {

// A change in a folder often comes as several (a package installs many
// files); one reading follows once they have settled.
constexpr int settleMs = 1000;

// One name in common is enough on either side. With the desktops "ubuntu" and "GNOME", OnlyShowIn
// "GNOME" lets an entry through, but NotShowIn "ubuntu" still keeps it out. With no current
// desktop, an entry that has OnlyShowIn is not shown, and NotShowIn keeps nothing out.
bool shownInDesktops(const DesktopEntry& entry, const QStringList& desktops)
{
    const auto anyIn = [&desktops](const QStringList& list) {
        return std::any_of(desktops.begin(), desktops.end(), [&list](const QString& d) { return list.contains(d); });
    };
    if (!entry.onlyShowIn.isEmpty() && !anyIn(entry.onlyShowIn))
        return false;
    return !anyIn(entry.notShowIn);
}

// The suffix has 8 characters: "org.gimp.GIMP.desktop" gives "org.gimp.GIMP". An ID without it
// comes back as it is.
QString idWithoutSuffix(const QString& id)
{
    return id.endsWith(u".desktop"_s) ? id.chopped(8) : id;
}

// The lookups of one reading: many entries name the same programs.
class ProgramLookup {
public:
    explicit ProgramLookup(const QStringList& searchPath) : m_searchPath(searchPath) {}
    QString find(const QString& program)
    {
        const auto known = m_found.constFind(program);
        if (known != m_found.constEnd())
            return *known;
        const QString found = DesktopEntryCatalog::findProgram(program, m_searchPath);
        // A miss is kept too, as an empty string, so a program that is not installed costs one
        // walk through the search path and not one for each entry that names it.
        m_found.insert(program, found);
        return found;
    }

private:
    QStringList m_searchPath;
    QHash<QString, QString> m_found;
};

} // namespace

// What the worker of a reading hands its result to: the catalogue while it
// lives. The lock keeps the catalogue alive while the result is posted to it.
struct DesktopEntryCatalog::Delivery {
    QMutex mutex;
    DesktopEntryCatalog* target = nullptr;
};

DesktopEntryCatalog::Settings DesktopEntryCatalog::Settings::fromEnvironment()
{
    Settings settings;
    // The user's own folder goes first, so its entries shadow those of the system. Removing
    // duplicates below keeps the first of each and with it this order.
    settings.applicationFolders << Paths::dataHome() + u"/applications"_s;
    for (const QString& folder : Paths::dataDirs())
        settings.applicationFolders << folder + u"/applications"_s;
    settings.applicationFolders.removeDuplicates();
    settings.currentDesktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    settings.searchPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    settings.languages = desktopEntryLanguages();
    return settings;
}

QString DesktopEntryCatalog::findProgram(const QString& program, const QStringList& searchPath)
{
    if (program.isEmpty())
        return {};
    // Both tests follow links, and the result is the file the links lead to. A folder or a file
    // without execute permission gives an empty string, so the search below goes on to the next
    // folder.
    const auto executable = [](const QString& path) {
        const QFileInfo file(path);
        return file.isFile() && file.isExecutable() ? file.canonicalFilePath() : QString();
    };
    // A name with a slash is a path and is not looked up in searchPath. A relative one gives
    // nothing, as its meaning would depend on the current directory; relative search folders are
    // passed over below for the same reason.
    if (program.contains(u'/'))
        return QDir::isAbsolutePath(program) ? executable(program) : QString();
    for (const QString& folder : searchPath) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        if (const QString found = executable(folder + u'/' + program); !found.isEmpty())
            return found;
    }
    return {};
}

// Static, with all it needs in settings, so it can run on a worker thread while the catalogue is
// used or destroyed.
QList<DesktopEntryCatalog::Application> DesktopEntryCatalog::load(const Settings& settings)
{
    QList<Application> applications;
    QSet<QString> taken;
    ProgramLookup programs(settings.searchPath);
    for (const QString& folder : settings.applicationFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        QStringList files;
        QDirIterator walk(root, {u"*.desktop"_s}, QDir::Files | QDir::Readable | QDir::Hidden,
                          QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (walk.hasNext())
            files << walk.next();
        // A directory is walked in no particular order; sorting makes the winner of a clash within
        // one folder predictable. "a-b.desktop" and "a/b.desktop" both have the ID "a-b.desktop",
        // and the first wins because "-" sorts before "/".
        files.sort();
        for (const QString& file : std::as_const(files)) {
            // Subfolders become part of the ID: "kde/foo.desktop" below root gives
            // "kde-foo.desktop".
            const QString id = QDir(root).relativeFilePath(file).replace(u'/', u'-');
            if (taken.contains(id))
                continue;
            Result<DesktopEntry> read = readDesktopEntry(file, id, settings.languages);
            if (!read) {
                debugLine(lcApplications(), u"applications: %1 is left out: %2"_s.arg(file, read.error()));
                continue;
            }
            // Taken only once the file has been read, so a file that fails does not shadow a good
            // one in a later folder, and before the test for Hidden, so a hidden entry does
            // shadow.
            taken.insert(id);
            if (read->hidden)
                continue;
            Application application;
            application.entry = std::move(read).value();
            // Refers into application, so it must not be used after the move into the list below.
            const DesktopEntry& entry = application.entry;
            application.installed = entry.tryExec.isEmpty() || !programs.find(entry.tryExec).isEmpty();
            application.shown = application.installed && !entry.noDisplay &&
                                shownInDesktops(entry, settings.currentDesktops);
            application.execProgram = execProgram(entry.exec);
            // Empty when the Exec program is not found. That alone does not make the entry count
            // as not installed; only TryExec decides that.
            application.program = programs.find(application.execProgram);
            applications << std::move(application);
        }
    }
    return applications;
}

DesktopEntryCatalog::DesktopEntryCatalog(Settings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_delivery(std::make_shared<Delivery>())
{
}

DesktopEntryCatalog::~DesktopEntryCatalog()
{
    // Waits for a worker that is posting its result right now; one that finishes later finds no
    // target and drops its list. A call already posted is discarded by Qt together with its
    // receiver.
    QMutexLocker lock(&m_delivery->mutex);
    m_delivery->target = nullptr;
}

void DesktopEntryCatalog::start()
{
    if (m_started)
        return;
    m_started = true;
    m_watcher = new QFileSystemWatcher(this);
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    // Each change restarts the timer: with changes at 0, 400 and 900 ms, the reading comes at 1900
    // ms.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_settle, &QTimer::timeout, this, &DesktopEntryCatalog::readAgain);
    readAgain();
}

void DesktopEntryCatalog::readAgain()
{
    // One reading runs at a time. Calls that come meanwhile are folded into one flag, so three of
    // them during a reading lead to a single further reading, which take() starts.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    m_readAgain = false;
    {
        QMutexLocker lock(&m_delivery->mutex);
        m_delivery->target = this;
    }
    // The worker holds copies of the settings and of the shared pointer, not the catalogue itself.
    // load() runs without the lock, so the destructor waits for the posting at most, not for the
    // reading.
    QThreadPool::globalInstance()->start([settings = m_settings, delivery = m_delivery] {
        QList<Application> applications = load(settings);
        QMutexLocker lock(&delivery->mutex);
        if (DesktopEntryCatalog* target = delivery->target)
            QMetaObject::invokeMethod(
                target, [target, applications = std::move(applications)]() mutable { target->take(std::move(applications)); },
                Qt::QueuedConnection);
    });
}

void DesktopEntryCatalog::take(QList<Application> applications)
{
    // Cleared before the call of readAgain() below, which would otherwise only set its flag again
    // and start nothing.
    m_reading = false;
    m_applications = std::move(applications);
    m_loaded = true;
    // Done after each reading, as subfolders may have appeared since the last one.
    watchFolders();
    debugLine(lcApplications(), u"applications: %1 desktop entries read"_s.arg(m_applications.size()));
    emit changed();
    if (m_readAgain)
        readAgain();
}

void DesktopEntryCatalog::watchFolders()
{
    QStringList folders;
    for (const QString& folder : std::as_const(m_settings.applicationFolders)) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        folders << root;
        QDirIterator walk(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (walk.hasNext())
            folders << walk.next();
    }
    // Paths already watched are left alone. None is taken out here: QFileSystemWatcher itself
    // stops watching a directory that is removed.
    const QStringList watched = m_watcher->directories();
    QStringList added;
    for (const QString& folder : std::as_const(folders)) {
        if (!watched.contains(folder))
            added << folder;
    }
    if (!added.isEmpty())
        m_watcher->addPaths(added);
}

const DesktopEntryCatalog::Application* DesktopEntryCatalog::withPath(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    for (const Application& application : m_applications) {
        if (application.entry.path == path)
            return &application;
    }
    return nullptr;
}

// The id includes ".desktop". load() lets each ID in once, so the first match is the only one.
const DesktopEntryCatalog::Application* DesktopEntryCatalog::withId(const QString& id) const
{
    for (const Application& application : m_applications) {
        if (application.entry.id == id)
            return &application;
    }
    return nullptr;
}

// The rules are tried in turn, and the first that finds anything ends the search. Being shown
// counts only within one rule: an application that is not shown but matches by StartupWMClass wins
// over a shown one that matches by ID.
const DesktopEntryCatalog::Application* DesktopEntryCatalog::forWindow(const QString& windowClass,
                                                                      const QString& instanceName,
                                                                      const QString& executable) const
{
    const auto best = [this](auto&& matches) -> const Application* {
        // The first match that is not shown, returned only when no shown one matches.
        const Application* hidden = nullptr;
        for (const Application& application : m_applications) {
            if (!matches(application))
                continue;
            if (application.shown)
                return &application;
            if (!hidden)
                hidden = &application;
        }
        return hidden;
    };
    // Empty strings match nothing on either side, so an entry without StartupWMClass is not taken
    // for a window without a class.
    const auto isClass = [&](const QString& text, Qt::CaseSensitivity cs) {
        return !text.isEmpty() && ((!windowClass.isEmpty() && text.compare(windowClass, cs) == 0) ||
                                   (!instanceName.isEmpty() && text.compare(instanceName, cs) == 0));
    };
    // Exact case goes first: of two entries with "Foo" and "foo", the one spelled as the window
    // spells it wins, whatever their order in the list.
    if (const Application* found =
            best([&](const Application& a) { return isClass(a.entry.startupWMClass, Qt::CaseSensitive); }))
        return found;
    if (const Application* found =
            best([&](const Application& a) { return isClass(a.entry.startupWMClass, Qt::CaseInsensitive); }))
        return found;
    if (const Application* found =
            best([&](const Application& a) { return isClass(idWithoutSuffix(a.entry.id), Qt::CaseInsensitive); }))
        return found;
    if (const Application* found = best([&](const Application& a) {
            return isClass(QFileInfo(a.execProgram).fileName(), Qt::CaseInsensitive);
        }))
        return found;
    // The program of an entry is empty when it was not found, so an empty executable would match
    // the first such entry.
    if (executable.isEmpty())
        return nullptr;
    return best([&](const Application& a) { return a.program == executable; });
}

// The whole list is searched by ID before the second loop begins, so a match by ID wins over an
// earlier entry that matches by its Exec program. For "/usr/bin/gimp" the ID looked for is
// "gimp.desktop".
const DesktopEntryCatalog::Application* DesktopEntryCatalog::forProgram(const QString& program) const
{
    if (program.isEmpty())
        return nullptr;
    const QString name = QFileInfo(program).fileName();
    for (const Application& application : m_applications) {
        if (application.entry.id == name + u".desktop"_s)
            return &application;
    }
    for (const Application& application : m_applications) {
        const QString& exec = application.execProgram;
        if (exec == program || (!program.contains(u'/') && QFileInfo(exec).fileName() == name) ||
            (program.contains(u'/') && application.program == QFileInfo(program).canonicalFilePath()))
            return &application;
    }
    return nullptr;
}

QList<const DesktopEntryCatalog::Application*> DesktopEntryCatalog::settingsPanels() const
{
    QList<const Application*> panels;
    for (const Application& application : m_applications) {
        if (application.shown && application.entry.categories.contains(u"Settings"_s))
            panels << &application;
    }
    // A stable sort keeps panels whose names differ only in case in folder order.
    std::stable_sort(panels.begin(), panels.end(), [](const Application* a, const Application* b) {
        return a->entry.name.compare(b->entry.name, Qt::CaseInsensitive) < 0;
    });
    return panels;
}

} // namespace tovana

#include "moc_DesktopEntryCatalog.cpp"
