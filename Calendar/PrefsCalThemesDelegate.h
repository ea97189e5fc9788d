#pragma once

#include "PrefsCalServices.h"
#include "ThemeListCache.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class PrefsCalDelegate;
class PrefsCalWindow;
class QAction;
class QMenu;
class ThemeDownload;
class ThemeListLoader;

// The background pane of the calendar preferences window: the calendar's
// background is one picture file or a theme folder (twelve month
// pictures), kept as "CalBGImagePath" (empty for none).
//
// Its pop-up menu holds, from the top: no background; the recently chosen
// and the installed themes; "Other Theme Folder..." (tag -1); the recently
// chosen pictures; the suite's own pictures ("Tovana Pictures", tag -6);
// "Other Picture..." (tag -2); and, once the theme server's list is there,
// "Download Themes" (tag -5). A theme's preview is its preview picture under
// "Using theme at:" and its path; a theme's "ThemePrefs.plist" goes to the
// calendar pane's fonts and colours each time its preview is made.
//
// A change of background is stored and then told on the local centre:
// "TovanaUpdateCalChangeImageNotification" (object the path, or none) and
// "TovanaUpdateCalNotification". Nothing waits: the theme list and the
// downloads run from the event loop. Main thread only.
class PrefsCalThemesDelegate : public QObject {
    Q_OBJECT

public:
    // Item tags of the pop-up menu.
    enum Tag {
        RecentTag = 0,
        NoBackgroundTag = 1,
        ThemeMarkerTag = -1,
        PictureMarkerTag = -2,
        DownloadItemTag = -3,
        DownloadMenuTag = -5,
        PicturesMenuTag = -6,
        PictureItemTag = -32,
        InstalledThemeTag = -33,
    };

    PrefsCalThemesDelegate(const PrefsCalServices& services, PrefsCalWindow& window, PrefsCalDelegate& calendarPane,
                           QObject* parent = nullptr);
    ~PrefsCalThemesDelegate() override;

    // Asks for the theme server's list (the cache first), once: the first
    // time the window is shown, not when the calendar merely holds the pane.
    void loadThemeList();
    // Shows the stored background.
    void LoadCalOptions();
    // The window became the active one: the installed themes afresh, then
    // the stored background.
    void windowDidBecomeKey();
    // The pop-up's items and the two submenus' items send this.
    void SetBGImage(QAction* item);
    // A picture or theme folder dropped onto the preview.
    void takeNewImageFrom(const QString& path);
    void clearBGImage();
    // Downloads the theme name and makes it the background.
    void POPdownloadSelectedTheme(const QString& name);
    // Shows path's preview; answers whether it is a folder (a theme).
    // Nothing at path: false, and nothing changes.
    bool MakeBGThemePreview(const QString& path);
    // Selects the item that carries path, adding a recent item first when
    // none does (before the theme marker for a folder, else before the
    // picture marker). An empty path selects the first item.
    void doRecentPopup(const QString& path, bool folder);
    void updateTovanaPictSubMenu();
    void UpdateThemesList();
    // The theme list (none: no list came): builds the download submenu.
    void ProcessDownloadList(const std::optional<QList<DownloadableTheme>>& list);

    // The item the pop-up shows as chosen.
    QAction* selectedItem() const { return m_selected; }
    // The items of the pop-up's menu, or of its submenus, with tag.
    QList<QAction*> itemsTagged(int tag) const;
    QMenu* picturesMenu() const { return m_picturesMenu; }
    QMenu* downloadMenu() const { return m_downloadMenu; }
    ThemeDownload& download() const { return *m_download; }

private:
    QAction* addItem(QMenu& menu, QAction* before, const QString& title, int tag, const QString& path);
    QAction* itemTagged(int tag) const;
    QAction* itemCarrying(const QString& path) const;
    void select(QAction* item);
    void storeBackground(const QString& path);
    void postChangeImage(const std::optional<QString>& path);
    void postUpdateCal();
    void chooseInPanel(QAction* item);
    void takeChosen(const QString& path);
    void downloadFinished(const QString& folder);

    PrefsCalServices m_services;
    PrefsCalWindow& m_window;
    PrefsCalDelegate& m_calendarPane;
    QMenu& m_menu;
    QPointer<QAction> m_selected;
    QMenu* m_picturesMenu = nullptr;
    QMenu* m_downloadMenu = nullptr;
    ThemeListLoader* m_listLoader = nullptr;
    ThemeDownload* m_download = nullptr;
    bool m_listAsked = false;
};
