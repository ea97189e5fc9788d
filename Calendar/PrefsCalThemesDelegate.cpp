/*
 * Turns a menu choice, a drop or a theme download into a stored background path. SetBGImage sorts
 * menu choices by tag; MakeBGThemePreview draws the path and says whether it is a folder, which
 * doRecentPopup needs to place a new menu item. The setting is stored before a notification is
 * posted, so a listener that reads it finds the new path. That setting, not the menu, is the
 * lasting state: LoadCalOptions restores preview and selection from it, also after
 * UpdateThemesList has deleted the selected item.
 */
#include "PrefsCalThemesDelegate.h"

#include "CalendarLog.h"
#include "CalendarPictures.h"
#include "CalendarTheme.h"
#include "CalendarThemeFolders.h"
#include "PrefsCalDelegate.h"
#include "PrefsCalWindow.h"
#include "ThemeDownload.h"
#include "ThemeListLoader.h"
#include "myCalView.h"

#include "NetworkAddresses.h"
#include "TovanaNotifications.h"
#include "kelPaths.h"

#include "desktop/DesktopServices.h"
#include "input/KeyboardState.h"
#include "notify/NotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The action's data holds the path, or the theme's name in the download submenu, so the tag is
// kept apart as a dynamic property.
const char tagProperty[] = "tag";

// An action without the property gives 0, which is also RecentTag; itemsTagged and itemTagged
// therefore check that the property is valid before they compare.
int tagOf(const QAction* item) { return item->property(tagProperty).toInt(); }

QString pathOf(const QAction* item) { return item->data().toString(); }

} // namespace

// The calendar pane must already be usable here: a stored theme folder is previewed during
// construction, and that can call its LoadCalThemeSettings.
PrefsCalThemesDelegate::PrefsCalThemesDelegate(const PrefsCalServices& services, PrefsCalWindow& window,
                                               PrefsCalDelegate& calendarPane, QObject* parent)
    : QObject(parent), m_services(services), m_window(window), m_calendarPane(calendarPane),
      m_menu(*window.backgroundMenu()),
      m_listLoader(new ThemeListLoader(services.http, services.sound, services.clock, this)),
      m_download(new ThemeDownload(services.http, services.sound, this))
{
    // Must stay the first action, because an empty path selects actions().value(0).
    addItem(m_menu, nullptr, tr("No Background"), NoBackgroundTag, {});
    m_menu.addSeparator();
    addItem(m_menu, nullptr, tr("Other Theme Folder…"), ThemeMarkerTag, {});
    m_menu.addSeparator();
    addItem(m_menu, nullptr, tr("Other Picture…"), PictureMarkerTag, {});
    // QMenu also emits triggered for the actions of its submenus, so this one connection covers
    // pictures and downloads.
    connect(&m_menu, &QMenu::triggered, this, &PrefsCalThemesDelegate::SetBGImage);

    // Nothing is selected yet, so this already runs LoadCalOptions; its pictures step does nothing
    // until the submenu below exists.
    UpdateThemesList();
    m_picturesMenu = new QMenu(tr("Tovana Pictures"), &m_menu);
    QAction* pictures = m_picturesMenu->menuAction();
    pictures->setProperty(tagProperty, int(PicturesMenuTag));
    m_menu.insertAction(itemTagged(PictureMarkerTag), pictures);
    updateTovanaPictSubMenu();

    connect(m_window.clearButton(), &QPushButton::clicked, this, &PrefsCalThemesDelegate::clearBGImage);
    connect(&m_window, &PrefsCalWindow::pathDropped, this, &PrefsCalThemesDelegate::takeNewImageFrom);
    connect(&m_window, &PrefsCalWindow::becameKey, this, &PrefsCalThemesDelegate::windowDidBecomeKey);

    QProgressBar* spin = m_window.themeDownloadSpin();
    connect(m_download, &ThemeDownload::statusChanged, m_window.themeTitle(), &QLabel::setText);
    // A range of 0 to 0 makes QProgressBar show its busy animation; 0 to 1 brings it to rest.
    connect(m_download, &ThemeDownload::busyChanged, spin, [spin](bool busy) { spin->setRange(0, busy ? 0 : 1); });
    connect(m_download, &ThemeDownload::previewReady, this,
            [this](const QString& folder) { MakeBGThemePreview(folder); });
    connect(m_download, &ThemeDownload::monthReady, this,
            [this](int, const QString& path) { MakeBGThemePreview(path); });
    connect(m_download, &ThemeDownload::finished, this,
            [this](const ThemeDownload::Result& result) { downloadFinished(result.folder); });

    LoadCalOptions();
}

// The flag is not reset, so a load that brings no list is not repeated by a later call. The bar
// stays busy until ProcessDownloadList restores its range.
void PrefsCalThemesDelegate::loadThemeList()
{
    if (m_listAsked)
        return;
    m_listAsked = true;
    m_window.themeDownloadSpin()->setRange(0, 0);
    m_listLoader->load(themeServerSite(m_services.suite), this,
                       [this](const std::optional<QList<DownloadableTheme>>& list) { ProcessDownloadList(list); });
}

PrefsCalThemesDelegate::~PrefsCalThemesDelegate() = default;

// A null before appends the item. Without a path the data stays unset, so itemCarrying passes over
// the item and SetBGImage sees an empty path, which is how the two marker items lead to the panel.
QAction* PrefsCalThemesDelegate::addItem(QMenu& menu, QAction* before, const QString& title, int tag,
                                         const QString& path)
{
    auto* item = new QAction(title, &menu);
    item->setProperty(tagProperty, tag);
    if (!path.isEmpty())
        item->setData(path);
    menu.insertAction(before, item);
    return item;
}

// The result is a separate list, which lets UpdateThemesList delete actions while walking it.
QList<QAction*> PrefsCalThemesDelegate::itemsTagged(int tag) const
{
    QList<QAction*> out;
    const QList<QMenu*> menus{&m_menu, m_picturesMenu, m_downloadMenu};
    for (const QMenu* menu : menus) {
        if (!menu)
            continue;
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->property(tagProperty).isValid() && tagOf(item) == tag)
                out << item;
    }
    return out;
}

// Looks at the main menu alone and returns the first match, which suits the markers, as each is
// there once.
QAction* PrefsCalThemesDelegate::itemTagged(int tag) const
{
    for (QAction* item : m_menu.actions())
        if (!item->isSeparator() && item->property(tagProperty).isValid() && tagOf(item) == tag)
            return item;
    return nullptr;
}

// Searches the main menu alone, so a picture chosen in the pictures submenu gets a recent item
// here as well.
QAction* PrefsCalThemesDelegate::itemCarrying(const QString& path) const
{
    for (QAction* item : m_menu.actions())
        if (!item->isSeparator() && item->data().isValid() && pathOf(item) == path)
            return item;
    return nullptr;
}

// The pop-up is a push button with a menu, so its text has to be set by hand.
void PrefsCalThemesDelegate::select(QAction* item)
{
    m_selected = item;
    m_window.CalBGPopup()->setText(item ? item->text() : QString());
}

// A stored path that no longer exists still gets a menu item: MakeBGThemePreview answers false, so
// doRecentPopup files it with the pictures.
void PrefsCalThemesDelegate::LoadCalOptions()
{
    m_services.suite.synchronise();
    const QString path = m_services.suite.string(myCalView::backgroundPathKey).value_or(QString());
    if (path.isEmpty()) {
        tovana::debugLine(lcCalendar(), u"No BG Image"_s, 1);
        select(m_menu.actions().value(0));
        return;
    }
    doRecentPopup(path, MakeBGThemePreview(path));
}

void PrefsCalThemesDelegate::windowDidBecomeKey()
{
    // Rebuilt first, so that a stored theme folder finds its installed item instead of getting a
    // recent one.
    UpdateThemesList();
    LoadCalOptions();
}

// The answer is the folder flag for doRecentPopup, not success: a picture that shows properly also
// gives false.
bool PrefsCalThemesDelegate::MakeBGThemePreview(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    QLabel& well = *m_window.CalBGImage();
    well.setToolTip(path);
    m_window.CalImageDetails()->setText(path);
    if (info.isDir()) {
        const QString prefs = CalendarTheme::themePrefsPath(path);
        // This saves as well as applies, so merely previewing such a theme changes the stored
        // looks.
        if (QFileInfo(prefs).isFile())
            m_calendarPane.LoadCalThemeSettings(prefs);
        well.setPixmap(QPixmap::fromImage(CalendarTheme::composePreview(path, well.size())));
        return true;
    }
    const tovana::Result<QImage> picture = CalendarPictures::readPicture(path);
    // Fits the picture without distortion: in the 320 by 240 well a 1600 by 900 picture becomes
    // 320 by 180.
    if (picture)
        well.setPixmap(QPixmap::fromImage(
            picture->scaled(well.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        tovana::logLine(lcCalendar(), u"The background %1 shows no picture: %2"_s.arg(path, picture.error()));
    return false;
}

void PrefsCalThemesDelegate::doRecentPopup(const QString& path, bool folder)
{
    if (path.isEmpty()) {
        select(m_menu.actions().value(0));
        return;
    }
    if (QAction* known = itemCarrying(path)) {
        select(known);
        return;
    }
    // The new item goes just above its marker and shows the last part of the path, so
    // "/Pictures/a.jpg" reads "a.jpg".
    select(addItem(m_menu, itemTagged(folder ? ThemeMarkerTag : PictureMarkerTag), QFileInfo(path).fileName(),
                   RecentTag, path));
}

// Adds what is missing and removes nothing, so it can be called repeatedly.
void PrefsCalThemesDelegate::updateTovanaPictSubMenu()
{
    if (!m_picturesMenu)
        return;
    const std::optional<QStringList> listed = kelPaths::TovanaPicturesList();
    if (!listed)
        return;
    const QDir pictures(QDir(kelPaths::machineSupportPath()).filePath(kelPaths::picturesFolderName()));
    for (const QString& relative : *listed) {
        const QString path = pictures.filePath(relative);
        const QFileInfo info(path);
        if (info.fileName() == u".DS_Store"_s || !info.isFile())
            continue;
        bool known = false;
        for (const QAction* item : m_picturesMenu->actions())
            known = known || pathOf(item) == path;
        if (known)
            continue;
        // Each new item goes to the top: a.jpg and b.jpg, listed in that order, read b.jpg, a.jpg
        // in an empty submenu.
        addItem(*m_picturesMenu, m_picturesMenu->actions().value(0), info.fileName(), PictureItemTag, path);
    }
}

void PrefsCalThemesDelegate::UpdateThemesList()
{
    updateTovanaPictSubMenu();
    // Only the installed themes are made afresh; recent items stay.
    for (QAction* item : itemsTagged(InstalledThemeTag)) {
        if (item == m_selected)
            m_selected = nullptr;
        m_menu.removeAction(item);
        delete item;
    }
    for (const CalendarThemeFolders::Theme& theme : CalendarThemeFolders::installed()) {
        tovana::debugLine(lcCalendar(), u"theme: %1 - %2 out of 12 files"_s.arg(theme.name).arg(theme.pictures), 1);
        // A theme that a recent item already carries gets no second entry.
        if (!itemCarrying(theme.folder))
            addItem(m_menu, itemTagged(ThemeMarkerTag), theme.name, InstalledThemeTag, theme.folder);
    }
    // Either the chosen item was deleted above or nothing was chosen yet; the stored path decides
    // the selection.
    if (!m_selected)
        LoadCalOptions();
}

void PrefsCalThemesDelegate::ProcessDownloadList(const std::optional<QList<DownloadableTheme>>& list)
{
    m_window.themeDownloadSpin()->setRange(0, 1);
    if (!list)
        return;
    if (!m_downloadMenu) {
        m_downloadMenu = new QMenu(tr("Download Themes"), &m_menu);
        QAction* entry = m_downloadMenu->menuAction();
        entry->setProperty(tagProperty, int(DownloadMenuTag));
        const QList<QAction*> items = m_menu.actions();
        const qsizetype marker = items.indexOf(itemTagged(PictureMarkerTag));
        // When the marker is the last action, value(marker + 1) is null and insertAction appends.
        m_menu.insertAction(items.value(marker + 1), entry);
    }
    // The submenu owns its actions, so clear() also deletes them.
    m_downloadMenu->clear();
    for (const DownloadMenuItem& item : ThemeListCache::menuItems(*list))
        addItem(*m_downloadMenu, nullptr, item.title, DownloadItemTag, item.name);
}

void PrefsCalThemesDelegate::storeBackground(const QString& path)
{
    m_services.suite.setValue(myCalView::backgroundPathKey, path);
    m_services.suite.synchronise();
}

void PrefsCalThemesDelegate::postChangeImage(const std::optional<QString>& path)
{
    m_services.localNotifications.post(TovanaUpdateCalChangeImageNotification, tovana::NotificationObject::fromText(path));
}

void PrefsCalThemesDelegate::postUpdateCal() { m_services.localNotifications.post(TovanaUpdateCalNotification); }

// The order of the tests matters: download items carry a name instead of a path, and No Background
// has an empty path just like the markers, so both are settled before the path is looked at.
void PrefsCalThemesDelegate::SetBGImage(QAction* item)
{
    if (!item)
        return;
    const int tag = tagOf(item);
    tovana::logLine(lcCalendar(), u"SetBGImage: sender = %1 - %2, tag=%3"_s.arg(item->text(), pathOf(item)).arg(tag));
    if (tag == DownloadItemTag) {
        POPdownloadSelectedTheme(pathOf(item));
        return;
    }
    if (tag == NoBackgroundTag) {
        clearBGImage();
        return;
    }
    const QString path = pathOf(item);
    if (tag == PictureItemTag) {
        doRecentPopup(path, MakeBGThemePreview(path));
        storeBackground(path);
        postChangeImage(path);
        postUpdateCal();
        return;
    }
    if (path.isEmpty()) {
        chooseInPanel(item);
        return;
    }
    // A path that has gone beeps, yet it is still selected, stored and told; no preview is made.
    if (!QFileInfo::exists(path)) {
        m_services.sound.systemBeep();
        select(item);
        storeBackground(path);
        postUpdateCal();
        return;
    }
    if (m_services.keyboard.modifiers().testFlag(Qt::AltModifier)) {
        m_services.desktop.reveal(path);
        return;
    }
    takeChosen(path);
}

void PrefsCalThemesDelegate::takeChosen(const QString& path)
{
    doRecentPopup(path, MakeBGThemePreview(path));
    storeBackground(path);
    postUpdateCal();
}

// The marker item itself is not selected, so cancelling leaves pop-up, preview and setting as they
// were.
void PrefsCalThemesDelegate::chooseInPanel(QAction* item)
{
    QString start = tovana::Paths::home();
    const QString stored = m_services.suite.string(myCalView::backgroundPathKey).value_or(QString());
    if (tagOf(item) == PictureMarkerTag)
        start = kelPaths::kelGetLocalNorvaneSupportDir();
    else if (!stored.isEmpty())
        start = stored;
    // With the formats png and jpg the filter reads "Pictures (*.png *.jpg)".
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << u"*."_s + QString::fromLatin1(format);
    auto* panel = new QFileDialog(&m_window, tr("Set Background Calendar Image"), start,
                                  tr("Pictures (%1)").arg(patterns.join(u' ')));
    panel->setObjectName(u"BackgroundOpenPanel"_s);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(tagOf(item) == ThemeMarkerTag ? QFileDialog::Directory : QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& chosen) {
        if (!chosen.isEmpty())
            takeChosen(chosen);
    });
    // Returns at once; the choice arrives later through fileSelected, and WA_DeleteOnClose frees
    // the panel.
    panel->open();
}

void PrefsCalThemesDelegate::takeNewImageFrom(const QString& path)
{
    doRecentPopup(path, MakeBGThemePreview(path));
    storeBackground(path);
    postChangeImage(std::nullopt);
}

// The preview is emptied by hand because MakeBGThemePreview returns early for an empty path.
void PrefsCalThemesDelegate::clearBGImage()
{
    QLabel& well = *m_window.CalBGImage();
    well.clear();
    well.setToolTip({});
    m_window.CalImageDetails()->clear();
    select(m_menu.actions().value(0));
    storeBackground(QString());
    postChangeImage(std::nullopt);
    postUpdateCal();
}

// The folder is stored as soon as the download has started, before the theme is complete; a start
// that fails changes nothing here. The menu selection waits for downloadFinished.
void PrefsCalThemesDelegate::POPdownloadSelectedTheme(const QString& name)
{
    const tovana::Result<QString> started = m_download->start(themeServerSite(m_services.suite), name);
    if (!started)
        return;
    QLabel& well = *m_window.CalBGImage();
    well.clear();
    well.setToolTip(*started);
    m_window.CalImageDetails()->setText(*started);
    storeBackground(*started);
    postChangeImage(*started);
}

void PrefsCalThemesDelegate::downloadFinished(const QString& folder)
{
    // Comes first, so that a folder now listed as installed has its item before doRecentPopup
    // looks for it. The title is then reset because statusChanged wrote its text there.
    UpdateThemesList();
    m_window.themeTitle()->setText(tr("Theme definition:"));
    doRecentPopup(folder, MakeBGThemePreview(folder));
}
