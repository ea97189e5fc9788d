/*
 * Fills a menu-bar item with the running, recent and custom applications and shows the active
 * one's icon in the bar. The notices connected in observe() end in updateVob(), which rebuilds the
 * whole menu from the sources, the flags and recentList, or in VobHasAppChanged(), which refreshes
 * the bar item alone. A chosen item goes by its tag to Vob(), which opens or hides applications,
 * or to Vobaction(), which changes the display flags. setupVobMenu() has to make the menu first,
 * as updateVob() does nothing without one, and willUnload() stores the settings before the menu is
 * taken down.
 */
#include "PordMenu.h"

#include "PordMenuView.h"
#include "SwitcherLog.h"

#include "OptionKey.h"
#include "TovanaPrefs.h"
#include "kelApplHelp.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/RecentlyUsed.h"
#include "applications/RunningApplicationsSource.h"
#include "desktop/DesktopServices.h"
#include "menubar/MenuItemTag.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "workspace/WorkspaceServices.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using SwitcherLog::debugLine;
using SwitcherLog::logLine;
using tovana::Notification;
using tovana::Workspace;

namespace {

const QString tovanaProcessName = u"Tovana 2"_s;
const QString tovanaBundleName = u"Tovana 2.app"_s;
const QString stringsTable = u"LocalizableVob"_s;
// The system's notice that an application's menu bar is shown; the main
// application posts it too when one of its windows becomes key.
const QString menuBarShownNotification = u"com.apple.HIToolbox.menuBarShownNotification"_s;
const QString recentListKey = u"RecentList"_s;
// The running item's application, for bringing it forward.
const char* const runningIdentifierProperty = "tovanaRunningApplication";
// A custom-list file: opened as a document, never run.
const char* const documentProperty = "tovanaDocument";
// The width of the bar item while it shows an icon alone. With a title VobHasAppChanged() works
// out a wider one.
constexpr double itemWidth = 22;

// The text is also the key AddRecentAppSubmenu() looks up for translation, so a change here needs
// the same change in the strings table.
QString headerTitle(RecentGroup group)
{
    switch (group) {
    case RecentGroup::Applications: return u"Applications"_s;
    case RecentGroup::Utilities: return u"Utilities"_s;
    case RecentGroup::Development: return u"Development"_s;
    case RecentGroup::Other: break;
    }
    return u"Other..."_s;
}

// Gives an empty string when the key is missing or holds something other than a string. A number
// is not turned into a name, and callers need only test for empty.
QString textOf(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

tovana::MenuExtra* PordMenu::create(const QString& bundlePath)
{
    return createWithSystemServices<PordMenu, PordMenuSystemServices>(bundlePath, lcSwitcher(), u"PordMenu"_s);
}

PordMenu::PordMenu(const QString& bundlePath, const PordMenuServices& services_, QObject* parent)
    : MenuExtraBase(bundlePath, parent), services(services_), iconsCache(services_.applications)
{
    // A bad bundle does not stop the extra: m_bundle stays empty, and the lookups below run
    // against that.
    if (const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(bundlePath))
        m_bundle = *bundle;
    else
        logLine(u"PordMenu: %1; the switcher runs without its resources"_s.arg(bundle.error()));

    setDebugFromOptionKey(services.keyboard);
    logLine(u"starting Tovana Vob Menu Extra...%1"_s.arg(m_bundle.infoValue(u"CFBundleShortVersionString"_s).toString()));

    tovana::SettingsDomain& suite = services.settings.domain(appTovanaPrefs);
    suite.refresh();
    // There are three cases: a stored dictionary is taken over, a value of another type leaves the
    // list empty, and only a missing value asks for the list to be seeded. A stored but empty
    // dictionary therefore stays empty.
    if (const std::optional<QVariant> stored = suite.value(recentListKey)) {
        if (stored->typeId() == QMetaType::QVariantMap)
            recentList = RecentList::fromDictionary(stored->toMap());
        else
            logLine(u"RecentList is not a dictionary; the recent applications start empty"_s);
    } else {
        // Taken from the desktop's list once the applications are read.
        seedPending = true;
    }

    const QString base = m_bundle.pathForResource(u"Clock_Base"_s, u"png"_s);
    const QImage baseImage(base);
    if (baseImage.isNull())
        logLine(u"PordMenu: no Clock_Base image in %1"_s.arg(m_bundle.resourcePath()));
    setImage(baseImage);
    setTitle(u"-"_s);

    debugLine(u"Calling PordMenuView  initWithFrame:"_s);
    vobView = new PordMenuView(this);
    setView(vobView);
    vobView->setClickCount(2);
    debugLine(u"Calling setupVobMenu"_s);
    // Comes last because the first build of the menu takes its texts from m_bundle and its recent
    // items from recentList, both filled above.
    setupVobMenu();
}

PordMenu::~PordMenu() = default;

QMenu* PordMenu::menu() const
{
    return VobMenu;
}

// The order matters. The flags and the menu must exist before the first rebuild, and observe()
// comes before the sources start so that nothing they announce while starting is missed.
// seedRecentList() is tried right after the catalog starts; if the applications are not read by
// then, the catalog's change signal tries it again.
void PordMenu::setupVobMenu()
{
    m_flags = readSwitcherFlags(services.settings.domain(appTovanaPrefs),
                                services.settings.domain(appTovanaPrefsOld));
    VobMenu = new QMenu(u"|"_s);
    setMenu(VobMenu);
    observe();
    services.applications.start();
    seedRecentList();
    services.running.start();
    followSuitePrograms();
    updateVob();
    VobHasAppChanged();
    debugLine(u"Vob Exiting...setupVobMenu"_s);
}

void PordMenu::observe()
{
    tovana::RunningApplicationsSource& running = services.running;
    connect(&running, &tovana::RunningApplicationsSource::listed, this, [this] {
        updateVob();
        VobHasAppChanged();
    });
    // The window system's launches and quits, told as the workspace tells them.
    const auto rebuildOn = [this](const QString& noticeName) {
        // Dresses an application of the window system as a workspace notice, so updateVob() has
        // one form to deal with. The notice name is captured by value because the handler lives on
        // after observe() has returned.
        return [this, noticeName](const tovana::LaunchedApplication& application) {
            const RunningEntry entry = describeLaunched(application, services.applications);
            const Notification notice{noticeName, {},
                                      QVariantMap{{Workspace::applicationNameKey(), entry.name},
                                                  {Workspace::applicationPathKey(), entry.path}}};
            updateVob(&notice);
        };
    };
    connect(&running, &tovana::RunningApplicationsSource::applicationLaunched, this,
            rebuildOn(Workspace::didLaunchApplicationNotification()));
    connect(&running, &tovana::RunningApplicationsSource::applicationTerminated, this,
            rebuildOn(Workspace::didTerminateApplicationNotification()));
    connect(&running, &tovana::RunningApplicationsSource::activeApplicationChanged, this,
            &PordMenu::VobHasAppChanged);
    connect(&services.applications, &tovana::DesktopEntryCatalog::changed, this, [this] {
        // Names, paths and icons may all have changed.
        iconsCache.forget();
        seedRecentList();
        updateVob();
        // Without this VobHasAppChanged() would find the same path as before, return early and
        // leave the old icon in the bar.
        curAppPath.clear();
        VobHasAppChanged();
    });

    // The suite's own programs, through the workspace.
    tovana::NotificationCenter& notices = services.workspace.launchNotices();
    notices.addObserver(this, Workspace::didLaunchApplicationNotification(), [this](const Notification& notice) {
        const QVariantMap info = notice.userInfo.toMap();
        tovana::RunningApplication program;
        program.processName = textOf(info, Workspace::applicationNameKey());
        program.bundlePath = textOf(info, Workspace::applicationPathKey());
        program.bundleIdentifier = textOf(info, Workspace::applicationBundleIdentifierKey());
        program.processId = info.value(Workspace::applicationProcessIdentifierKey()).toLongLong();
        if (!program.processName.isEmpty()) {
            // A known program with the same name is replaced, so one that was restarted appears
            // once, with its new process id. A notice without a name changes nothing in the list
            // but still rebuilds the menu.
            suitePrograms.removeIf([&](const tovana::RunningApplication& known) {
                return known.processName == program.processName;
            });
            suitePrograms << program;
        }
        updateVob(&notice);
    });
    notices.addObserver(this, Workspace::didTerminateApplicationNotification(), [this](const Notification& notice) {
        const QString name = textOf(notice.userInfo.toMap(), Workspace::applicationNameKey());
        // Removed before the rebuild; otherwise the program that has just quit would be listed
        // again.
        suitePrograms.removeIf([&](const tovana::RunningApplication& known) { return known.processName == name; });
        updateVob(&notice);
    });

    // The same notices from other processes, and the menu-bar notice.
    tovana::DistributedNotificationCenter& centre = services.notifications;
    // Keeps the first refusal only, so a centre that cannot be reached gives one log line, not one
    // for each of the three notices.
    QString refusal;
    const auto add = [&](const QString& name, tovana::DistributedNotificationCenter::Handler handler) {
        const tovana::Status added = centre.addObserver(this, name, std::move(handler));
        if (!added && refusal.isEmpty())
            refusal = added.error();
    };
    add(Workspace::didLaunchApplicationNotification(), [this](const Notification& notice) {
        // The main application's own notice names nobody: ask the registry.
        followSuitePrograms();
        // This rebuild may still use the old suitePrograms; when the registry answers,
        // followSuitePrograms() rebuilds once more.
        updateVob(&notice);
    });
    add(Workspace::didTerminateApplicationNotification(), [this](const Notification& notice) { updateVob(&notice); });
    // The menu-bar notice says nothing about starts or quits, so only the bar item is refreshed
    // and the menu is left as it is.
    add(menuBarShownNotification, [this](const Notification&) { VobHasAppChanged(); });
    if (!refusal.isEmpty())
        logLine(u"PordMenu: the suite's notifications cannot be heard: %1"_s.arg(refusal));
}

// Replaces the whole list with the registry's answer, where the workspace's launch and quit
// notices change single entries by name. The menu is rebuilt in the callback, once the answer is
// there.
void PordMenu::followSuitePrograms()
{
    services.workspace.runningApplications(this, [this](const QList<tovana::RunningApplication>& programs) {
        suitePrograms = programs;
        updateVob();
    });
}

// Cuts the plug-in's own path after the first "Tovana 2.app" in it, whatever its case.
// "/opt/Tovana 2.app/Contents/Vob.menu" has the name at 5 with 12 characters, so the first 17 give
// "/opt/Tovana 2.app". Nothing comes back when the plug-in lies outside such a bundle, and callers
// have to allow for that.
std::optional<QString> PordMenu::getTovanaPath() const
{
    const QString path = bundlePath();
    const qsizetype at = path.indexOf(tovanaBundleName, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return path.left(at + tovanaBundleName.size());
}

std::optional<tovana::RunningApplication> PordMenu::FindTovanaProcess() const
{
    for (const tovana::RunningApplication& program : suitePrograms) {
        if (program.processName == tovanaProcessName)
            return program;
    }
    return std::nullopt;
}

// The machine's folder comes first, and LoadCustomList() skips what is already listed, so its
// entry wins over one of the same title in the user's folder.
QStringList PordMenu::customListFolders()
{
    return {tovana::Paths::map(u"/Library/Application Support/Tovana Vob"_s),
            tovana::Paths::map(u"~/Library/Application Support/Tovana Vob"_s)};
}

QString PordMenu::localized(const QString& key, const QString& fallback) const
{
    // An empty fallback is replaced by the key, which is itself readable English.
    return m_bundle.localizedString(key, fallback.isEmpty() ? key : fallback, stringsTable);
}

QImage PordMenu::iconForFileAtPath(const QString& path)
{
    return iconsCache.iconForFileAtPath(path);
}

// Adds an item that Vob() will handle. The path is kept as the item's data, where Vob() finds it
// and the list loaders look for duplicates. The tag must be 0 or more for Vob() to treat the item
// as something to open. The mode decides whether an icon is fetched and whether the title is
// shown.
QAction* PordMenu::addItem(QMenu* into, const QString& title, int tag, const QString& path, int mode)
{
    QAction* item = into->addAction(title);
    tovana::setMenuTag(item, tag);
    item->setData(path);
    if (SwitcherDisplay::showsIcons(mode)) {
        if (const QImage image = iconForFileAtPath(path); !image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    if (mode == SwitcherDisplay::iconOnly) {
        // The name stays with the item for those who cannot see the icon.
        item->setText(QString());
        item->setToolTip(title);
    }
    connect(item, &QAction::triggered, this, [this, item] { Vob(item); });
    return item;
}

// Rebuilds the menu from scratch; the notification is null for a plain rebuild. Only a quit notice
// has a further effect: it puts the application on the recent list, and does so first, so the new
// menu already shows it.
void PordMenu::updateVob(const Notification* notification)
{
    if (!VobMenu || unloaded)
        return;
    if (notification && notification->name == Workspace::didTerminateApplicationNotification()) {
        const QVariantMap info = notification->userInfo.toMap();
        const QString name = textOf(info, Workspace::applicationNameKey());
        const QString path = textOf(info, Workspace::applicationPathKey());
        debugLine(u"terminated: %1 - %2"_s.arg(name, path));
        // An entry needs both parts: the name is its key, and the path is what the recent menu
        // opens.
        if (!name.isEmpty() && !path.isEmpty())
            recentList.add(name, path);
    }

    VobMenu->clear();
    // clear() removes the submenus' items but not the QMenu objects, which belong to VobMenu and
    // would pile up with each rebuild. deleteLater() lets one that is still handling an event
    // finish first, and the guarded pointers pass over any already gone.
    for (const QPointer<QMenu>& submenu : std::as_const(submenus)) {
        if (submenu)
            submenu->deleteLater();
    }
    submenus.clear();

    // Kept in a member because activeEntry() and openPath() search the same list later. It has to
    // be renewed before the items are made, as their tags are indexes into it.
    launched = runningEntries(services.running.launchedApplications(), suitePrograms, services.applications,
                              getTovanaPath());
    if (const std::optional<tovana::RunningApplication> tovana = FindTovanaProcess())
        debugLine(u"Tovana %1"_s.arg(tovana->processName));
    bool tovanaListed = false;
    for (qsizetype i = 0; i < launched.size(); ++i) {
        const RunningEntry& entry = launched[i];
        if (entry.name == tovanaProcessName) {
            // The main application may be listed more than once, and only its first entry gets an
            // item. The index still moves on, so the tags keep matching launched: with the main
            // application at 1 and 3 of four entries, the items carry 0, 1 and 2.
            if (tovanaListed)
                continue;
            tovanaListed = true;
        }
        QAction* item = addItem(VobMenu, entry.name, int(i), entry.path, m_flags.VobFlag);
        // Lets Vob() bring this very application forward before it falls back on opening the path.
        item->setProperty(runningIdentifierProperty, entry.identifier);
    }
    VobMenu->addSeparator();

    const QStringList customFolders = customListFolders();
    // One readable folder is enough for the submenu to appear, even when there is nothing in it.
    if (std::any_of(customFolders.begin(), customFolders.end(), [](const QString& folder) {
            const QFileInfo info(folder);
            return info.isDir() && info.isReadable();
        })) {
        auto* custom = new QMenu(localized(u"Custom"_s), VobMenu);
        submenus << custom;
        VobMenu->addMenu(custom);
        debugLine(u"calling LoadCustomList"_s);
        LoadCustomList(custom);
    }
    if (m_flags.PrefsFlag) {
        auto* panels = new QMenu(localized(u"System Preferences"_s), VobMenu);
        submenus << panels;
        VobMenu->addMenu(panels);
        debugLine(u"calling LoadPrefsList"_s);
        LoadPrefsList(panels);
    }
    // AddRecentAppSubmenu() counts on this separator standing directly above Hide.
    if (m_flags.PrefsFlag || m_flags.RecentFlag)
        VobMenu->addSeparator();

    // Vob() reads a tag of 0 or more as an item with a path, so these commands need negative tags
    // to reach its switch.
    const struct {
        const char16_t* title;
        int tag;
    } commands[] = {{u"Hide", hideItemTag}, {u"Hide Other", hideOtherItemTag}, {u"Hide All", hideAllItemTag},
                    {u"Show All", showAllItemTag}};
    for (const auto& command : commands) {
        QAction* item = VobMenu->addAction(localized(QString::fromUtf16(command.title)));
        tovana::setMenuTag(item, command.tag);
        connect(item, &QAction::triggered, this, [this, item] { Vob(item); });
    }

    if (m_flags.RecentFlag) {
        debugLine(u"updated recent"_s);
        // One number carries both settings: the sort flag is taken off the display mode, and
        // AddRecentAppSubmenu() separates them again.
        AddRecentAppSubmenu(VobMenu, recentItemTag, m_flags.VobFlag - m_flags.RecentSortFlag, recentList.paths());
    }
    addShowSubmenu();

    // Done after launched has been renewed, so the bar item shows the name and icon from the same
    // list as the menu.
    SetCurrentVob();
    debugLine(u"exiting updateVob"_s);
}

void PordMenu::addShowSubmenu()
{
    auto* show = new QMenu(localized(u"Show"_s), VobMenu);
    submenus << show;
    QAction* holder = VobMenu->addMenu(show);
    tovana::setMenuTag(holder, showItemTag);

    const auto option = [this, show](const QString& key, const QString& fallback, int tag) {
        QAction* item = show->addAction(localized(key, fallback));
        tovana::setMenuTag(item, tag);
        connect(item, &QAction::triggered, this, [this, item] { Vobaction(item); });
        return item;
    };
    const struct {
        const char16_t* key;
        const char16_t* fallback;
        int mode;
    } modes[] = {{u"Icon and Application name", u"Icon and name", SwitcherDisplay::iconAndName},
                 {u"Application name only", u"Application name only", SwitcherDisplay::nameOnly},
                 {u"Application Icon only", u"Icon only", SwitcherDisplay::iconOnly}};
    for (const auto& mode : modes) {
        // The display mode itself serves as the tag, which is why Vobaction() can store an unknown
        // tag directly as VobFlag. A new command in this submenu needs its own case there, or its
        // tag would be taken for a mode.
        QAction* item = option(QString::fromUtf16(mode.key), QString::fromUtf16(mode.fallback), mode.mode);
        item->setCheckable(true);
        item->setChecked(m_flags.VobFlag == mode.mode);
    }
    show->addSeparator();
    // The texts name what a choice will do, so each is the opposite of the present state. They
    // turn round when the menu is rebuilt after the choice.
    option(m_flags.PrefsFlag ? u"Hide System Preferences"_s : u"Show System Preferences"_s, {}, togglePrefsItemTag);
    option(m_flags.RecentFlag ? u"Hide Recent"_s : u"Show Recent"_s, {}, toggleRecentItemTag);
    option(m_flags.RecentSortFlag ? u"Sort By Name"_s : u"Sort By Group/Name"_s, {}, toggleSortItemTag);
    QAction* clear = show->addAction(u"Clear Recent Menu"_s);
    tovana::setMenuTag(clear, toggleRecentItemTag);
    // Connected straight to clearRecentList(), so the tag it shares with the Recent switch never
    // reaches Vobaction().
    connect(clear, &QAction::triggered, this, &PordMenu::clearRecentList);
    show->addSeparator();
    QAction* help = show->addAction(localized(u"Help"_s));
    tovana::setMenuTag(help, helpItemTag);
    connect(help, &QAction::triggered, this, &PordMenu::ShowHelp);
}

// Builds the recent submenu and puts it in above the separator that precedes Hide. With two
// applications, a separator, the panels, a separator and then Hide at index 5, the position is 4,
// so the submenu lands between the panels and the second separator. If Hide is not there, Hide
// Other and then Show serve as the mark.
void PordMenu::AddRecentAppSubmenu(QMenu* menu, int tag, int mode, const QStringList& paths)
{
    debugLine(u"Recent items menu update"_s);
    const QList<QAction*> items = menu->actions();
    qsizetype position = -1;
    if (QAction* hide = tovana::itemWithTag(menu, hideItemTag))
        position = items.indexOf(hide) - 1;
    else if (QAction* other = tovana::itemWithTag(menu, hideOtherItemTag))
        position = items.indexOf(other) - 1;
    else if (QAction* show = tovana::itemWithTag(menu, showItemTag))
        position = items.indexOf(show);
    // A menu with none of the marks, or with Hide at its very top, would give -1; the submenu then
    // goes to the top.
    position = std::max<qsizetype>(position, 0);

    // Asks the bundle directly with an empty fallback, so a missing translation can be noticed and
    // logged before the English title is used.
    QString title = m_bundle.localizedString(u"Recent Applications"_s, QString(), stringsTable);
    if (title.isEmpty()) {
        debugLine(u"nil = PCSubMenuTitle"_s);
        title = u"Recent Applications"_s;
    }
    auto* recent = new QMenu(title, menu);
    submenus << recent;

    bool grouped = false;
    // Undoes the packing of the caller: a mode of -100 or lower means grouped, and adding 100
    // gives back the display mode. So -101 becomes a grouped list in mode -1.
    if (mode < -99) {
        mode += 100;
        grouped = true;
    }
    debugLine(u"recentApps+recentList=%1"_s.arg(paths.join(u", "_s)));
    const QList<RecentEntry> entries = recentMenuEntries(
        paths, grouped, [this](const QString& path) { return recentPathFacts(path, services.applications); });
    for (const RecentEntry& entry : entries) {
        // Headers are disabled and have no handler. The other entries carry their path and go
        // through Vob() like the running applications.
        if (entry.isHeader)
            recent->addAction(localized(headerTitle(entry.group)))->setEnabled(false);
        else
            addItem(recent, entry.title, entry.position, entry.path, mode);
    }

    QAction* holder = recent->menuAction();
    tovana::setMenuTag(holder, tag);
    // The items were read before the insertion, so the position still fits them. In an empty menu
    // value() gives null, and insertAction() then appends.
    menu->insertAction(items.value(position), holder);
}

void PordMenu::LoadCustomList(QMenu* submenu)
{
    for (const QString& folder : customListFolders()) {
        // Resolves links, and is empty when the folder does not exist, which the next test relies
        // on.
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        if (resolved.isEmpty() || !QFileInfo(resolved).isDir())
            continue;
        const QStringList names =
            QDir(resolved).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        if (tovana::debugEnabled() && !names.isEmpty())
            submenu->addAction(folder);
        for (const QString& name : names) {
            const QString path = resolved + u'/' + name;
            const QString title = QFileInfo(name).completeBaseName();
            const QList<QAction*> present = submenu->actions();
            // An entry is passed over when its path or title is already there. With names shown,
            // "Notes.pdf" and "Notes.txt" both come to "Notes", so only the first in name order is
            // listed.
            const bool listed = std::any_of(present.begin(), present.end(), [&](const QAction* item) {
                return item->data().toString() == path || item->text() == title;
            });
            if (title.isEmpty() || !QFileInfo(path).isReadable() || listed)
                continue;
            QAction* item = addItem(submenu, title, listedFileItemTag, path, m_flags.VobFlag);
            // Tells Vob() to open the file with its application instead of running it.
            item->setProperty(documentProperty, true);
        }
    }
}

void PordMenu::LoadPrefsList(QMenu* submenu)
{
    for (const tovana::DesktopEntryCatalog::Application* panel : services.applications.settingsPanels()) {
        const QString& name = panel->entry.name;
        const QString& path = panel->entry.path;
        const QList<QAction*> present = submenu->actions();
        // The tool tip is compared too, because icon-only items have an empty text and keep their
        // name there.
        const bool listed = std::any_of(present.begin(), present.end(), [&](const QAction* item) {
            return item->data().toString() == path || item->text() == name || item->toolTip() == name;
        });
        if (!listed)
            addItem(submenu, name, listedFileItemTag, path, m_flags.VobFlag);
    }
}

// Carries out a chosen item. Tags of 0 or more stand for something with a path, to be shown in the
// file manager with Option held and otherwise brought forward or opened; negative tags are the
// hide and show commands.
void PordMenu::Vob(const QAction* item)
{
    if (!item)
        return;
    const int tag = tovana::menuTag(item);
    debugLine(u"Vob tag=%1"_s.arg(tag));
    const bool option = OptionDown(services.keyboard);
    if (tag >= 0) {
        const QString path = item->data().toString();
        if (option) {
            if (const tovana::Status shown = services.desktop.reveal(path); !shown)
                logLine(u"Vob: cannot show %1: %2"_s.arg(path, shown.error()));
            return;
        }
        const QString identifier = item->property(runningIdentifierProperty).toString();
        // Bringing the running application forward is tried first. If there is no identifier or
        // the attempt fails, the path is opened below.
        const bool broughtForward = !identifier.isEmpty() && services.running.activate(identifier).ok();
        // Bundles and desktop entries in the custom folders do not count as documents: they go to
        // openPath(), which starts the application they describe.
        const bool document =
            item->property(documentProperty).toBool() && !isBundlePath(path) && !path.endsWith(u".desktop"_s);
        if (!broughtForward && document) {
            // The custom list opens files with their applications and runs
            // none of them itself.
            if (const tovana::Status opened = services.desktop.open(path); !opened)
                logLine(u"Vob: cannot open %1: %2"_s.arg(path, opened.error()));
        } else if (!broughtForward) {
            openPath(path);
        }
        // Choosing the main application also asks it for its preferences, whether it was brought
        // forward or had to be opened. With Option held this is not reached.
        if (QFileInfo(path).fileName() == tovanaBundleName) {
            if (const tovana::Status posted = services.notifications.post(appTovanaPrefs); !posted)
                logLine(u"Vob: the main application cannot be asked for its preferences: %1"_s.arg(posted.error()));
        }
        return;
    }
    switch (tag) {
    case showAllItemTag:
        hideShowAll(true, true);
        break;
    case hideItemTag:
        if (const std::optional<tovana::LaunchedApplication> front = services.running.activeApplication())
            services.running.hide(front->identifier);
        break;
    case hideOtherItemTag:
        // Option turns the command round: the active application is hidden and the others are left
        // alone.
        if (option) {
            if (const std::optional<tovana::LaunchedApplication> front = services.running.activeApplication())
                services.running.hide(front->identifier);
        } else {
            hideShowAll(false, false);
        }
        break;
    case hideAllItemTag:
        hideShowAll(false, true);
        break;
    default:
        break;
    }
}

// Opens a path by what it is, in this order: an application bundle, an application that already
// runs, a desktop entry, an executable file, and last any other file or folder with its default
// application. The first match decides, and a failure is only logged.
void PordMenu::openPath(const QString& path)
{
    const auto failed = [&path](const QString& why) { logLine(u"Vob: cannot open %1: %2"_s.arg(path, why)); };
    if (path.isEmpty())
        return failed(u"the item names nothing"_s);
    if (isBundlePath(path)) {
        for (const tovana::RunningApplication& program : std::as_const(suitePrograms)) {
            // The main application is also recognised by its name, provided the path is the bundle
            // this plug-in lies in, so it is found even if the registry gives another bundle path
            // for it.
            const bool same = program.bundlePath == path ||
                              (program.processName == tovanaProcessName && getTovanaPath() == path);
            if (same) {
                services.workspace.activateApplication(program.processName, Workspace::Windows::Front, this,
                                                       [failed](const tovana::Status& status) {
                                                           if (!status)
                                                               failed(status.error());
                                                       });
                return;
            }
        }
        if (const tovana::Result<qint64> started = services.workspace.openApplication(path); !started)
            failed(started.error());
        return;
    }
    // An application that runs already comes forward.
    for (const RunningEntry& entry : std::as_const(launched)) {
        // If it cannot be brought forward the search goes on, and in the end the application is
        // started anew.
        if (entry.path == path && !entry.identifier.isEmpty() && services.running.activate(entry.identifier))
            return;
    }
    const tovana::DesktopEntryCatalog::Application* known = services.applications.withPath(path);
    if (known || path.endsWith(u".desktop"_s)) {
        // An entry from the catalog is used as it is; a desktop file the catalog does not know is
        // read here.
        const tovana::Result<tovana::DesktopEntry> entry =
            known ? tovana::Result<tovana::DesktopEntry>(known->entry)
                  : tovana::readDesktopEntry(path, QFileInfo(path).fileName(), tovana::desktopEntryLanguages());
        if (!entry)
            return failed(entry.error());
        const tovana::Result<QStringList> arguments = tovana::launchArguments(*entry);
        if (!arguments)
            return failed(arguments.error());
        if (const tovana::Status started = services.desktop.startProgram(arguments->constFirst(), arguments->mid(1));
            !started)
            failed(started.error());
        return;
    }
    const QFileInfo file(path);
    // Folders normally carry the executable permission as well, so isFile() is needed to have them
    // opened and not run.
    const tovana::Status opened =
        file.isFile() && file.isExecutable() ? services.desktop.startProgram(path, {}) : services.desktop.open(path);
    if (!opened)
        failed(opened.error());
}

// Shows or hides every launched application, leaving out the active one unless frontToo is set.
// One that refuses is noted in the debug log, and the rest are still handled.
void PordMenu::hideShowAll(bool show, bool frontToo)
{
    // Read once before the loop: hiding applications can change which one is active, and the one
    // to spare must stay the same.
    const std::optional<tovana::LaunchedApplication> front = services.running.activeApplication();
    for (const tovana::LaunchedApplication& application : services.running.launchedApplications()) {
        if (front && application.identifier == front->identifier && !frontToo)
            continue;
        const tovana::Status done =
            show ? services.running.show(application.identifier) : services.running.hide(application.identifier);
        debugLine(u"found = %1"_s.arg(describeLaunched(application, services.applications).name));
        if (!done)
            debugLine(done.error());
    }
}

// Changes one display setting, stores it at once and asks for a rebuild. It does not rebuild
// directly, because the item being handled belongs to the menu that will be cleared.
void PordMenu::Vobaction(const QAction* item)
{
    if (!item)
        return;
    const int tag = tovana::menuTag(item);
    debugLine(u"Vobaction tag=%1"_s.arg(tag));
    tovana::SettingsDomain& suite = services.settings.domain(appTovanaPrefs);
    switch (tag) {
    case toggleSortItemTag:
        // Switches between 0 and byGroup, as the subtraction turns each into the other. The two
        // flags below switch between 0 and 1 in the same way.
        m_flags.RecentSortFlag = SwitcherRecentSort::byGroup - m_flags.RecentSortFlag;
        storeSwitcherFlag(suite, u"RecentSortFlag"_s, m_flags.RecentSortFlag);
        rebuildSoon();
        break;
    case togglePrefsItemTag:
        m_flags.PrefsFlag = 1 - m_flags.PrefsFlag;
        storeSwitcherFlag(suite, u"PrefsFlag"_s, m_flags.PrefsFlag);
        rebuildSoon();
        break;
    case toggleRecentItemTag:
        m_flags.RecentFlag = 1 - m_flags.RecentFlag;
        storeSwitcherFlag(suite, u"RecentFlag"_s, m_flags.RecentFlag);
        rebuildSoon();
        break;
    // Any other tag is a display mode. It is stored each time, but the menu is rebuilt only when
    // the mode differs from the present one.
    default: {
        const bool changed = m_flags.VobFlag != tag;
        m_flags.VobFlag = tag;
        storeSwitcherFlag(suite, u"VobFlag"_s, tag);
        if (changed)
            rebuildSoon();
        break;
    }
    }
}

void PordMenu::clearRecentList()
{
    // Empties the list in memory only; the stored one is replaced when WritePrefs() runs at
    // unload.
    recentList.clear();
    rebuildSoon();
}

void PordMenu::rebuildSoon()
{
    // The chosen item belongs to the menu about to be rebuilt: it goes once
    // its action has returned.
    if (rebuildQueued)
        return;
    rebuildQueued = true;
    // Runs from the event loop, after the present handler is done. Requests made until then share
    // this one rebuild. With this object as the context the call is dropped if the extra is
    // destroyed first, and after an unload updateVob() returns at once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildQueued = false;
            updateVob();
        },
        Qt::QueuedConnection);
}

void PordMenu::ShowHelp()
{
    // Stays an empty bundle when the plug-in is not inside the main application or that bundle
    // cannot be read; the help page is asked for all the same.
    tovana::Bundle main;
    if (const std::optional<QString> path = getTovanaPath()) {
        if (const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(*path))
            main = *bundle;
    }
    kelApplHelp(main, services.desktop, services.sound).ShowHelpPage(u"TovanaMenu.html"_s);
}

// Prefers the entry in launched, so the bar shows the same name and path as the menu. An
// application that became active before the list was renewed is described on the spot. Nothing
// comes back when no application is active.
std::optional<RunningEntry> PordMenu::activeEntry() const
{
    const std::optional<tovana::LaunchedApplication> active = services.running.activeApplication();
    if (!active)
        return std::nullopt;
    for (const RunningEntry& entry : launched) {
        if (entry.identifier == active->identifier)
            return entry;
    }
    return describeLaunched(*active, services.applications);
}

// Refreshes the bar item when another application becomes active. If there is none, the main
// application's path stands in and the title becomes "i". That title lasts only while the path is
// unchanged, as SetCurrentVob() clears it.
void PordMenu::VobHasAppChanged()
{
    if (unloaded)
        return;
    const std::optional<RunningEntry> active = activeEntry();
    QString path = active ? active->path : QString();
    if (!active) {
        setTitle(u"i"_s);
        path = getTovanaPath().value_or(QString());
        debugLine(u"aPath= %1"_s.arg(path));
    }
    // The icon is right already, so only the width is set: 24 for the image, the title rounded up,
    // and 2 to spare. A title 4.3 wide gives 24 + 5 + 2 = 31.
    if (path == curAppPath) {
        // The "i" beside the image it was already showing must be seen.
        if (!title().isEmpty())
            SetViewWidth(24 + std::ceil(QFontMetricsF(PordMenuView::titleFont()).horizontalAdvance(title())) + 2);
        return;
    }
    curAppPath = path;
    debugLine(u"VobHasAppChanged: %1"_s.arg(path));
    SetCurrentVob();
}

void PordMenu::SetCurrentVob()
{
    const std::optional<RunningEntry> active = activeEntry();
    const QString path = active ? active->path : getTovanaPath().value_or(QString());
    const QString name = active ? active->name : tovanaProcessName;
    if (m_flags.VobFlag == SwitcherDisplay::iconAndName || m_flags.VobFlag == SwitcherDisplay::nameOnly)
        setToolTip(name);
    setAccessibleName(name);
    // Clears the text so that the icon stands alone, which is what the fixed width below allows
    // for.
    setTitle(QString());
    // When no icon is found the previous image stays, so the bar item never becomes blank through
    // this step.
    if (const QImage image = iconForFileAtPath(path); !image.isNull())
        setImage(image);
    SetViewWidth(itemWidth);
    debugLine(u"Vob set Active app: %1"_s.arg(name));
}

// Fills the recent list from the desktop's own when the settings held none. It is called both
// after the start and on each change of the catalog, and waits until the applications are loaded.
void PordMenu::seedRecentList()
{
    if (!seedPending || !services.applications.isLoaded())
        return;
    // Cleared before the read, so this is tried only once even if the read fails.
    seedPending = false;
    const tovana::Result<QList<tovana::RecentlyUsedApplication>> used = tovana::readRecentlyUsed(tovana::recentlyUsedPath());
    if (!used) {
        logLine(u"the desktop's recently used applications cannot be read: %1"_s.arg(used.error()));
        return;
    }
    const RecentList seeded = seededRecentList(*used, services.applications,
                                               qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts));
    // Applications that quit meanwhile stay as they were recorded.
    const QVariantMap entries = seeded.toDictionary();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Only names not yet in the list are added, so what was recorded in the meantime is not
        // overwritten.
        if (!recentList.contains(it.key()))
            recentList.add(it.key(), it.value().toString());
    }
}

void PordMenu::WritePrefs()
{
    writeSwitcherPrefs(services.settings.domain(appTovanaPrefs), m_flags, recentList.toDictionary());
}

// The observers go first, so no notice can reach the extra while its menu is being deleted.
void PordMenu::removeVobMenu()
{
    services.notifications.removeObserver(this);
    services.workspace.launchNotices().removeObserver(this);
    disconnect(&services.running, nullptr, this, nullptr);
    disconnect(&services.applications, nullptr, this, nullptr);
    if (QMenu* shown = VobMenu) {
        // The extra lets go of the menu before it is deleted. The submenus are children of the
        // menu and go with it.
        setMenu(nullptr);
        delete shown;
    }
    setImage(QImage());
}

// Closes the menu, stores the flags and the recent list, and only then takes everything down. A
// second call does nothing. Once unloaded is set, updateVob() and VobHasAppChanged() return at
// once, which covers a rebuild still waiting in the event loop.
void PordMenu::willUnload()
{
    if (unloaded)
        return;
    debugLine(u"Vob willUnload..."_s);
    closeMenu();
    WritePrefs();
    removeVobMenu();
    unloaded = true;
    tovana::MenuExtra::willUnload();
}
