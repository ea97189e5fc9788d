#pragma once

#include "DateFormatLists.h"
#include "MenuExtraSwitches.h"
#include "Tovana2Services.h"

#include "bundle/Bundle.h"
#include "calendar/UserDateFormats.h"

#include <QFont>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class CustomDatePanel;
class MenuExtraDelegate;
class PrefsLocationsPane;
class PrefsMenuWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class ToolbarItem;
class ToolbarItemDictionary;

namespace tovana {
class ColourWell;
class SettingsDomain;
struct Notification;
} // namespace tovana

// The menu-bar preferences window's controller, one per application, made
// with its window on first use and living as long as the application; the
// window is only ever hidden.
//
// The user decides there what the clock in the menu bar shows (time, date,
// their formats, fonts and colours, shadows, the analog icon), what its menu
// holds, which of the suite's extras are in the bar. Every change is written
// to the suite domain at once, the domain is synchronised, and then the
// change is announced on the distributed centre, in the order the changes
// were made: menu-bar changes with "TovanaMenuBarPrefsChangeNotification"
// (object "%d %d %d": the menu-bar bits, the menu-item bits, the network
// information switch), the location font and colour with
// "TovanaUpdateNotification" (object "defaultsChanged"), and hiding the
// window with "TovanaUpdateNotification" (no object).
//
// Main thread only; the services and the menu-extra control must outlive it.
class PrefsMenuDelegate : public QObject {
    Q_OBJECT

public:
    PrefsMenuDelegate(const Tovana2Services& services, MenuExtraDelegate& extras, QObject* parent = nullptr);
    ~PrefsMenuDelegate() override;

    // Writes colour as a ColourString under key, without synchronising.
    static void SaveColorToDefaults(tovana::SettingsDomain& domain, const QColor& colour, const QString& key);

    // Brings the window to the front; only the three extras' check boxes are
    // brought up to date (from the menu bar's answers), every other control
    // keeps what the user last set.
    void showPanel();
    // Fills every control from the settings.
    void LoadMenuBarOptions();
    // Reads the three format lists again and fills their pop-ups.
    void LoadDateFormatMenu();
    // The built-in locations list replaces the user's: saved, and announced
    // with "TovanaLocationChangeNotification" (see PrefsLocationsPane).
    void ReloadDefaultsLocations();
    // Shows the locations tab.
    void SelectLocationTab();
    // Hides the window after saving and announcing everything.
    void windowShouldClose();

    // The controls' actions.
    void SetMenuBarOptions(QObject* sender);
    void SetMenuItemsOptions(QObject* sender);
    void ShowHideMenuExtra(QCheckBox* sender);
    void SetFont(QPushButton* sender);
    void changeFont(const QFont& chosen);
    void changeColor(tovana::ColourWell* well);
    void toolbaritemclicked(ToolbarItem* item);
    void tabViewWillSelect(int index);
    void QuitTovana();
    void About();
    void ShowHelp();
    // The locations' GMT switch shows bit 0x200; with a sender it flips the
    // bit first (in memory; it is stored with the next menu-bar save).
    void GMTvsLTDToggle(bool fromSender);

    // Saving and announcing.
    void SaveMenuBarSettings();
    void SaveMenuItemSettings();
    void SaveSettings();
    void SendMenuBarItemFlags();

    // The formats the pop-ups' selections stand for; nothing when their list
    // is missing, so that what is stored stays.
    std::optional<QString> SaveDateFormats() const;
    std::optional<QString> SaveTimeFormats() const;
    std::optional<QString> SaveLocTimeFormats() const;
    // Opens the custom format sheet for one of the three pop-ups.
    void chooseCustomDate(QComboBox* sender);
    void chooseCustomDateDidEnd(int returnCode);
    void chooseCustomTimeDidEnd(int returnCode);
    void chooseCustomLocTimeDidEnd(int returnCode);

    // The option bits being edited.
    int menuFlags() const { return m_menuFlags; }
    int MenuItemFlags() const { return m_menuItemFlags; }

    PrefsMenuWindow& window() const;
    PrefsLocationsPane& locations() const { return *m_locations; }
    CustomDatePanel& customDatePanel();
    ToolbarItemDictionary& toolbarItems() const { return *m_toolbarItems; }

signals:
    // The about box is asked for.
    void aboutRequested();
    // The quit sheet was answered "Quit" and the suite's extras are gone.
    void terminateRequested();

private:
    using List = DateFormatLists::List;

    tovana::SettingsDomain& suite() const;
    QString localized(const QString& key) const;
    void connectControls();
    void SetupToolBarItems();
    void refreshExtraBoxes();
    void windowWillClose(const tovana::Notification& notification);

    // Announcements go out in the order they were made, each once the
    // domain holds what it announces.
    void flushThenPost(const QString& name, const std::optional<QString>& object);
    void postNext();

    // 3.106's pop-ups.
    QComboBox* popUpOf(List list) const;
    std::optional<QString> formatOf(List list) const;
    void fillFormatPopUps();
    void customFormatDidEnd(List list, int returnCode);

    // The fonts.
    void showFont(QLabel* info, const std::optional<QFont>& font, const QColor& colour);
    QFont* fontOfTag(int tag);

    Tovana2Services m_services;
    MenuExtraDelegate& m_extras;
    MenuExtraSwitches m_switches;
    tovana::UserDateFormats m_userFormats;
    std::optional<DateFormatLists> m_lists;

    int m_menuFlags = 0;
    int m_menuItemFlags = 0;
    // Until the menu bar has told which extras it holds, their boxes follow
    // the stored bits, so that a save cannot drop an extra the settings ask for.
    bool m_extrasKnown = false;

    std::optional<QFont> DateFont;
    std::optional<QFont> TimeFont;
    std::optional<QFont> LocFont;
    // The font button the font panel was last brought up for.
    int m_tagSet = 0;

    QPointer<PrefsMenuWindow> prefWin;
    std::unique_ptr<PrefsLocationsPane> m_locations;
    std::unique_ptr<ToolbarItemDictionary> m_toolbarItems;
    std::unique_ptr<CustomDatePanel> m_customDatePanel;
    std::deque<std::function<void()>> m_posts;
};
