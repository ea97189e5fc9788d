#pragma once

#include "PordMenuServices.h"
#include "RecentApplications.h"
#include "SwitcherApplications.h"
#include "SwitcherIcons.h"
#include "SwitcherSettings.h"

#include "MenuExtraBase.h"

#include "bundle/Bundle.h"
#include "workspace/RunningApplication.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;
class PordMenuView;

namespace tovana {
struct Notification;
} // namespace tovana

// The application switcher: the menu extra of the PordMenu plug-in (bundle
// "com.norvane.TovanaVob2"). It shows the active application's icon in the
// menu bar; its menu lists the running applications, a custom list of
// files, the settings panels and the recently used applications, and hides
// and shows applications.
//
// The menu is rebuilt whole (never patched) at load, whenever an
// application starts or quits, whenever the catalogue of applications is
// read again, and after every option change; the icon follows the active
// application. The settings ("VobFlag", "RecentFlag", "RecentSortFlag",
// "PrefsFlag") live in the extra between rebuilds and are written when an
// option changes; the recent list ("RecentList") when the extra is
// unloaded. Everything runs on the menu-bar server's main thread, and
// building the menu reads from memory only: the catalogue, the running
// applications and the workspace's registry are kept up to date as they
// change.
class PordMenu : public MenuExtraBase {
    Q_OBJECT

public:
    // The factory of the plug-in: the extra for the bundle at bundlePath with
    // the process's own services (PordMenuSystemServices, owned by the
    // extra), or null (and a log line) when that folder is not a bundle.
    static tovana::MenuExtra* create(const QString& bundlePath);

    // Loads: the debug level (2 with Option held, else 0), the recent list
    // (from "RecentList", else from the desktop's recently-used list), the
    // "Clock_Base" image with the title "-", the view, and setupVobMenu().
    PordMenu(const QString& bundlePath, const PordMenuServices& services, QObject* parent = nullptr);
    ~PordMenu() override;

    // Writes the settings, stops observing and takes the menu away. Safe to
    // call twice.
    void willUnload() override;
    QMenu* menu() const override;

    // Reads the settings, makes the menu, builds it, shows the active
    // application's icon and starts observing.
    void setupVobMenu();
    // The active application (the main application's bundle when none is
    // active): its icon is shown when it differs from the one shown.
    void VobHasAppChanged();
    // Shows the active application's icon, 22 points wide, with its name as
    // tool tip in the display modes that show names.
    void SetCurrentVob();
    void WritePrefs();
    void removeVobMenu();

    // Rebuilds the menu; with a quit notice (NSApplicationName,
    // NSApplicationPath) it first adds the application to the recent list.
    void updateVob(const tovana::Notification* notification = nullptr);
    // The action of the application, file, panel and hide and show items.
    void Vob(const QAction* item);
    // The action of the "Show" submenu's option items.
    void Vobaction(const QAction* item);
    void clearRecentList();
    // Opens "TovanaMenu.html" of the main application's help folder.
    void ShowHelp();
    // Hides or shows each running application; the active one too only
    // with frontToo. Shows restore only what the switcher hid.
    void hideShowAll(bool show, bool frontToo);
    void LoadCustomList(QMenu* submenu);
    void LoadPrefsList(QMenu* submenu);
    void AddRecentAppSubmenu(QMenu* menu, int tag, int mode, const QStringList& paths);
    QImage iconForFileAtPath(const QString& path);

    // The "Tovana 2.app" folder that holds this extra's bundle, or none.
    std::optional<QString> getTovanaPath() const;
    // The main application ("Tovana 2") as the workspace last listed it.
    std::optional<tovana::RunningApplication> FindTovanaProcess() const;

    // The custom list's folders, machine-wide then the user's.
    static QStringList customListFolders();

    const SwitcherFlags& flags() const { return m_flags; }
    const RecentList& recentApplications() const { return recentList; }
    QString currentApplicationPath() const { return curAppPath; }
    const tovana::Bundle& switcherBundle() const { return m_bundle; }

    // Item tags.
    static constexpr int hideItemTag = -19;
    static constexpr int hideOtherItemTag = -2;
    static constexpr int hideAllItemTag = -20;
    static constexpr int showAllItemTag = -1;
    static constexpr int recentItemTag = -2200;
    static constexpr int showItemTag = -3;
    static constexpr int togglePrefsItemTag = -7;
    static constexpr int toggleRecentItemTag = -6;
    static constexpr int toggleSortItemTag = -9;
    static constexpr int helpItemTag = -12;
    static constexpr int listedFileItemTag = 5;

private:
    QString localized(const QString& key, const QString& fallback = {}) const;
    // An item of path in display mode (icon, title or both).
    QAction* addItem(QMenu* into, const QString& title, int tag, const QString& path, int mode);
    void addShowSubmenu();
    void observe();
    void followSuitePrograms();
    void openPath(const QString& path);
    std::optional<tovana::LaunchedApplication> launchedWithPath(const QString& path) const;
    std::optional<RunningEntry> activeEntry() const;
    void rebuildSoon();
    void seedRecentList();

    const PordMenuServices services;
    tovana::Bundle m_bundle;
    PordMenuView* vobView = nullptr; // the view; owned through the extra's view slot
    QPointer<QMenu> VobMenu;
    QList<QPointer<QMenu>> submenus; // of the last build
    RecentList recentList;
    SwitcherFlags m_flags;
    QString curAppPath;
    SwitcherIcons iconsCache;
    // The suite's programs as the workspace last told them.
    QList<tovana::RunningApplication> suitePrograms;
    // The running entries of the last build, for the hide and show items.
    QList<RunningEntry> launched;
    // The desktop's recently-used list, waiting for the catalogue to be read
    // before it becomes the first recent list.
    bool seedPending = false;
    bool rebuildQueued = false;
    bool unloaded = false;
};
