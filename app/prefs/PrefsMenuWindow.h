#pragma once

#include <QList>
#include <QMainWindow>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace tovana {
class ColourPanel;
class ColourWell;
} // namespace tovana

// The menu-bar preferences window: its toolbar, the "Menu Bar", "Menu
// Items" and "Locations" tabs (identifiers 0, 1 and 2) and the buttons below
// them. It only lays the controls out; PrefsMenuDelegate fills them, hears
// them and decides. A check box that edits one option bit carries the bit's
// position as its "tag" property, a font button the tag of the font it
// edits.
class PrefsMenuWindow : public QMainWindow {
    Q_OBJECT

public:
    using Localized = std::function<QString(const QString&)>;

    PrefsMenuWindow(tovana::ColourPanel& colours, const Localized& localized, QWidget* parent = nullptr);

    // What closing the window does: its controller saves and hides it.
    void setCloseHandler(std::function<void()> handler) { m_close = std::move(handler); }

    // The tab whose identifier is index is shown.
    static int tabIdentifier(int index) { return index; }

    QToolBar* toolbar;
    QTabWidget* theTabs;
    QLabel* versionStr;

    // The "Menu Bar" tab.
    QCheckBox* bTimeShow;
    QCheckBox* bShowDate;
    QCheckBox* bFlashSeparator;
    QCheckBox* bShowClockICON;
    QCheckBox* bDropShadowTBar;
    QCheckBox* bDropShadowDBar;
    QCheckBox* bShowLeftOfTime;
    QCheckBox* ShowNetInfo;
    QComboBox* dateFormat;
    QComboBox* timeFormat;
    QPushButton* dateFontButton;
    QPushButton* timeFontButton;
    QLabel* MyFontDateInfo;
    QLabel* MyFontTimeInfo;
    tovana::ColourWell* ColorDateBar;
    tovana::ColourWell* ColorTimeBar;
    QCheckBox* bShowTovana;
    QCheckBox* bShowASM;
    QCheckBox* bShowTodo;
    QCheckBox* bShowInDock;
    QCheckBox* bShowHotkeyWarning;
    QComboBox* StartupAction;

    // The "Menu Items" tab.
    QCheckBox* bShowLocation;
    QCheckBox* DropShadowItems;
    QList<QCheckBox*> bSubMenus;
    QCheckBox* LocShowCountry;
    QComboBox* LocFormat;
    QComboBox* timeLocFormat;
    QPushButton* locFontButton;
    QLabel* MyFontItemInfo;
    tovana::ColourWell* ColorLocation;

    // The "Locations" tab: the GMT switch, and the area the locations pane
    // fills.
    QCheckBox* bTimeGMT;
    QWidget* locationsArea;

    // Below the tabs.
    QPushButton* aboutButton;
    QPushButton* helpButton;
    QPushButton* quitButton;

signals:
    // The window became the active one, or stopped being it.
    void activationChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeMenuBarTab(tovana::ColourPanel& colours, const Localized& text);
    QWidget* makeMenuItemsTab(tovana::ColourPanel& colours, const Localized& text);
    QWidget* makeLocationsTab(const Localized& text);

    std::function<void()> m_close;
};
