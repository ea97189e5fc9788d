/*
 * Builds the preferences window in code: a fixed toolbar, three tabs, and a bottom row with the
 * version text and three buttons. The constructor calls one maker per tab, and each maker stores
 * its controls in the window's members, through which the controller reaches them. No setting is
 * read here and the format pop-ups are left empty, so the controls show real values only once the
 * controller has filled them. Check boxes and font buttons may carry a number in a "tag" property
 * that tells handlers which option they stand for. Closing is passed to a callback and activation
 * changes go out as a signal.
 */
#include "PrefsMenuWindow.h"

#include "panels/ColourWell.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The tag is a dynamic property, read back with property("tag"). A misspelt property name would
// not fail to compile; it would give an invalid value that converts to 0, which is itself a tag in
// use.
QCheckBox* bitBox(const QString& title, int tag, QWidget* parent, const QString& name)
{
    auto* box = new QCheckBox(title, parent);
    box->setProperty("tag", tag);
    box->setObjectName(name);
    return box;
}

QLabel* fontInfoField(QWidget* parent, const QString& name)
{
    auto* info = new QLabel(parent);
    info->setObjectName(name);
    // Plain text keeps Qt from taking a font name with angle brackets for markup.
    info->setTextFormat(Qt::PlainText);
    info->setMinimumWidth(150);
    info->setFrameShape(QFrame::StyledPanel);
    return info;
}

// Uses the same "tag" property as bitBox, but with a numbering of its own: 9 for the time, 1 for
// the date and 2 for the locations.
QPushButton* fontButton(const QString& title, int tag, QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(title, parent);
    button->setProperty("tag", tag);
    button->setObjectName(name);
    return button;
}

QComboBox* formatPopUp(QWidget* parent, const QString& name)
{
    auto* popUp = new QComboBox(parent);
    popUp->setObjectName(name);
    popUp->setMinimumWidth(200);
    // The width follows the items whenever they change, which matters because the pop-up is
    // created empty and is filled again each time the format lists are read.
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return popUp;
}

} // namespace

// The localizing function is called only during construction, so a later change of language does
// not reach the titles. The colour panel is handed on to every colour well, so all three share
// one.
PrefsMenuWindow::PrefsMenuWindow(tovana::ColourPanel& colours, const Localized& localized, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(u"PrefsMenu"_s);
    setWindowTitle(localized(u"Tovana Menu Bar Preferences"_s));

    toolbar = new QToolBar(this);
    toolbar->setObjectName(u"Menu"_s);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    // The main window's context menu offers this action for hiding the toolbar; disabled, it
    // cannot be used, and the toolbar stays in view.
    toolbar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, toolbar);

    auto* central = new QWidget(this);
    theTabs = new QTabWidget(central);
    theTabs->setObjectName(u"theTabs"_s);
    // The order of these three calls fixes the tab numbers: 0 for the menu bar, 1 for the menu
    // items, 2 for the locations. Code that selects or compares tabs by index depends on it.
    theTabs->addTab(makeMenuBarTab(colours, localized), localized(u"Menu Bar"_s));
    theTabs->addTab(makeMenuItemsTab(colours, localized), localized(u"Menu Items"_s));
    theTabs->addTab(makeLocationsTab(localized), localized(u"Locations"_s));

    versionStr = new QLabel(central);
    versionStr->setObjectName(u"versionStr"_s);
    versionStr->setTextFormat(Qt::PlainText);
    aboutButton = new QPushButton(localized(u"About…"_s), central);
    helpButton = new QPushButton(localized(u"Help"_s), central);
    quitButton = new QPushButton(localized(u"Quit Tovana…"_s), central);
    aboutButton->setObjectName(u"aboutButton"_s);
    helpButton->setObjectName(u"helpButton"_s);
    quitButton->setObjectName(u"quitButton"_s);
    // Return belongs to the controls, never to Quit.
    for (QPushButton* button : {aboutButton, helpButton, quitButton})
        button->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(versionStr);
    bottom->addStretch(1);
    bottom->addWidget(aboutButton);
    bottom->addWidget(helpButton);
    bottom->addWidget(quitButton);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(theTabs, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
}

QWidget* PrefsMenuWindow::makeMenuBarTab(tovana::ColourPanel& colours, const Localized& text)
{
    // Made without a parent because addTab takes the page over; until then nothing owns it. The
    // other two tabs are made the same way.
    auto* tab = new QWidget;

    auto* clock = new QGroupBox(text(u"The clock in the menu bar"_s), tab);
    bTimeShow = bitBox(text(u"Show the time"_s), 0, clock, u"bTimeShow"_s);
    bShowDate = bitBox(text(u"Show the date"_s), 1, clock, u"bShowDate"_s);
    timeFormat = formatPopUp(clock, u"timeFormat"_s);
    dateFormat = formatPopUp(clock, u"dateFormat"_s);
    timeFontButton = fontButton(text(u"Font…"_s), 9, clock, u"timeFontButton"_s);
    // Tag 1 is also carried by bShowDate, so a tag has a meaning only together with the kind of
    // control it came from.
    dateFontButton = fontButton(text(u"Font…"_s), 1, clock, u"dateFontButton"_s);
    MyFontTimeInfo = fontInfoField(clock, u"MyFontTimeInfo"_s);
    MyFontDateInfo = fontInfoField(clock, u"MyFontDateInfo"_s);
    ColorTimeBar = new tovana::ColourWell(colours, clock);
    ColorTimeBar->setObjectName(u"ColorTimeBar"_s);
    ColorDateBar = new tovana::ColourWell(colours, clock);
    ColorDateBar->setObjectName(u"ColorDateBar"_s);
    bDropShadowTBar = bitBox(text(u"Shadow"_s), 7, clock, u"bDropShadowTBar"_s);
    bDropShadowDBar = bitBox(text(u"Shadow"_s), 8, clock, u"bDropShadowDBar"_s);

    // Row 0 holds the time's controls and row 1 the date's, in the same column order, so the two
    // line up. Column 3, the font description, takes the spare width.
    auto* grid = new QGridLayout(clock);
    grid->addWidget(bTimeShow, 0, 0);
    grid->addWidget(timeFormat, 0, 1);
    grid->addWidget(timeFontButton, 0, 2);
    grid->addWidget(MyFontTimeInfo, 0, 3);
    grid->addWidget(ColorTimeBar, 0, 4);
    grid->addWidget(bDropShadowTBar, 0, 5);
    grid->addWidget(bShowDate, 1, 0);
    grid->addWidget(dateFormat, 1, 1);
    grid->addWidget(dateFontButton, 1, 2);
    grid->addWidget(MyFontDateInfo, 1, 3);
    grid->addWidget(ColorDateBar, 1, 4);
    grid->addWidget(bDropShadowDBar, 1, 5);
    grid->setColumnStretch(3, 1);

    bShowLeftOfTime = bitBox(text(u"Date left of the time"_s), 10, clock, u"bShowLeftOfTime"_s);
    bFlashSeparator = bitBox(text(u"Flash the time separators"_s), 2, clock, u"bFlashSeparator"_s);
    bShowClockICON = bitBox(text(u"Show a small analog clock instead"_s), 6, clock, u"bShowClockICON"_s);
    // Has no tag because it is not one of the option bits; the change announcement carries it as a
    // third number of its own.
    ShowNetInfo = new QCheckBox(text(u"Network information in the clock menu"_s), clock);
    ShowNetInfo->setObjectName(u"ShowNetInfo"_s);
    auto* options = new QGridLayout;
    options->addWidget(bShowLeftOfTime, 0, 0);
    options->addWidget(bFlashSeparator, 0, 1);
    options->addWidget(bShowClockICON, 1, 0);
    options->addWidget(ShowNetInfo, 1, 1);
    // Spans all six columns of row 2, so the long titles in this inner grid do not widen the
    // columns above.
    grid->addLayout(options, 2, 0, 1, 6);

    auto* extras = new QGroupBox(text(u"In the menu bar"_s), tab);
    // These three carry no tag either, so a handler has to tell them apart by pointer or object
    // name.
    bShowTovana = new QCheckBox(text(u"Tovana clock"_s), extras);
    bShowASM = new QCheckBox(text(u"Application switcher"_s), extras);
    bShowTodo = new QCheckBox(text(u"To-do list"_s), extras);
    bShowTovana->setObjectName(u"bShowTovana"_s);
    bShowASM->setObjectName(u"bShowASM"_s);
    bShowTodo->setObjectName(u"bShowTodo"_s);
    auto* extrasRow = new QHBoxLayout(extras);
    extrasRow->addWidget(bShowTovana);
    extrasRow->addWidget(bShowASM);
    extrasRow->addWidget(bShowTodo);
    extrasRow->addStretch(1);

    auto* startup = new QGroupBox(text(u"Tovana 2"_s), tab);
    bShowInDock = new QCheckBox(text(u"Show in the Dock"_s), startup);
    bShowHotkeyWarning = new QCheckBox(text(u"Warn when a hot key cannot be used"_s), startup);
    StartupAction = new QComboBox(startup);
    bShowInDock->setObjectName(u"bShowInDock"_s);
    bShowHotkeyWarning->setObjectName(u"bShowHotkeyWarning"_s);
    StartupAction->setObjectName(u"StartupAction"_s);
    // Each item carries its number as data, so the choice can be read without depending on the
    // translated title. Here the number also equals the item's index.
    StartupAction->addItem(text(u"Nothing"_s), 0);
    StartupAction->addItem(text(u"Open the preferences"_s), 1);
    StartupAction->addItem(text(u"Open the calendar"_s), 2);
    auto* startupRow = new QHBoxLayout(startup);
    startupRow->addWidget(bShowInDock);
    startupRow->addWidget(bShowHotkeyWarning);
    startupRow->addStretch(1);
    startupRow->addWidget(new QLabel(text(u"At start-up:"_s), startup));
    startupRow->addWidget(StartupAction);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(clock);
    layout->addWidget(extras);
    layout->addWidget(startup);
    layout->addStretch(1);
    return tab;
}

QWidget* PrefsMenuWindow::makeMenuItemsTab(tovana::ColourPanel& colours, const Localized& text)
{
    auto* tab = new QWidget;

    auto* locations = new QGroupBox(text(u"World-clock locations"_s), tab);
    // The tags start again at 0 in this tab, since the menu-item bits are kept apart from the
    // menu-bar bits: 0 here is the locations switch, while 0 in the first tab is the time. A box
    // handled as one of the other tab's would change the wrong option.
    bShowLocation = bitBox(text(u"Show the locations in the clock menu"_s), 0, locations, u"bShowLocation"_s);
    DropShadowItems = bitBox(text(u"Shadow"_s), 1, locations, u"DropShadowItems"_s);
    LocShowCountry = new QCheckBox(text(u"Country in the tool tip"_s), locations);
    LocShowCountry->setObjectName(u"LocShowCountry"_s);
    LocFormat = new QComboBox(locations);
    LocFormat->setObjectName(u"LocFormat"_s);
    // The items have no data, so a layout is known only by its position, from 0 for the place
    // alone to 6 for "Place only". Inserting or reordering titles would change what an index
    // stands for.
    for (const QString& layoutTitle :
         {text(u"Place"_s), text(u"Place – note"_s), text(u"Time  Place"_s), text(u"Time  Place – note"_s),
          text(u"Place  Time"_s), text(u"Place  Time – note"_s), text(u"Place only"_s)})
        LocFormat->addItem(layoutTitle);
    timeLocFormat = formatPopUp(locations, u"timeLocFormat"_s);
    locFontButton = fontButton(text(u"Font…"_s), 2, locations, u"locFontButton"_s);
    MyFontItemInfo = fontInfoField(locations, u"MyFontItemInfo"_s);
    ColorLocation = new tovana::ColourWell(colours, locations);
    ColorLocation->setObjectName(u"ColorLocation"_s);

    auto* grid = new QGridLayout(locations);
    grid->addWidget(bShowLocation, 0, 0, 1, 2);
    grid->addWidget(DropShadowItems, 0, 2);
    grid->addWidget(LocShowCountry, 0, 3);
    grid->addWidget(new QLabel(text(u"Layout:"_s), locations), 1, 0);
    grid->addWidget(LocFormat, 1, 1);
    grid->addWidget(new QLabel(text(u"Time:"_s), locations), 1, 2);
    grid->addWidget(timeLocFormat, 1, 3);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(locFontButton);
    fontRow->addWidget(MyFontItemInfo, 1);
    fontRow->addWidget(ColorLocation);
    grid->addWidget(new QLabel(text(u"Font:"_s), locations), 2, 0);
    grid->addLayout(fontRow, 2, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    auto* items = new QGroupBox(text(u"Also in the clock menu"_s), tab);
    // The tags are not consecutive and differ from the positions: "Screen effects" is at position
    // 2 of the list but has tag 10. Handlers need the tag, not the index in bSubMenus.
    const struct {
        const char16_t* title;
        int tag;
    } submenus[] = {
        {u"Clipboard application submenus", 2}, {u"Web links", 3},  {u"Screen effects", 10},
        {u"Calendar", 11},                     {u"Stop watch", 12}, {u"Floating clocks", 14},
    };
    auto* itemsGrid = new QGridLayout(items);
    for (const auto& submenu : submenus) {
        QCheckBox* box = bitBox(text(QString::fromUtf16(submenu.title)), submenu.tag, items,
                                u"bSubMenus%1"_s.arg(bSubMenus.size()));
        // The number of boxes made so far is this box's position, and it fills two columns row by
        // row: the fourth box, position 3, goes to row 3 / 2 = 1 and column 3 % 2 = 1.
        itemsGrid->addWidget(box, int(bSubMenus.size()) / 2, int(bSubMenus.size()) % 2);
        // Appended only now, because the object name and the grid cell above both count the boxes
        // before this one.
        bSubMenus << box;
    }

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(locations);
    layout->addWidget(items);
    layout->addStretch(1);
    return tab;
}

QWidget* PrefsMenuWindow::makeLocationsTab(const Localized& text)
{
    auto* tab = new QWidget;
    // Tag 9 matches the menu-bar bit 0x200, as 1 << 9 is 512. The box sits in this tab but belongs
    // to the menu-bar bits, where no other check box uses 9.
    bTimeGMT = bitBox(text(u"Show the locations' offsets from GMT"_s), 9, tab, u"bTimeGMT"_s);
    // Left as an empty area here; the stretch factor below gives it all the height the check box
    // does not need.
    locationsArea = new QWidget(tab);
    locationsArea->setObjectName(u"locationsArea"_s);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(locationsArea, 1);
    layout->addWidget(bTimeGMT);
    return tab;
}

// The callback runs before the event is accepted, so the controller's work is under way before Qt
// hides the window. Without a callback the window simply closes and nothing is saved from here.
void PrefsMenuWindow::closeEvent(QCloseEvent* event)
{
    // Its controller saves and hides it; the window itself stays. The close
    // is taken all the same, since the application asks its windows to
    // close when it quits and a refusal would keep it running.
    if (m_close)
        m_close();
    event->accept();
}

void PrefsMenuWindow::changeEvent(QEvent* event)
{
    // Qt sends this both when the window becomes active and when it stops being so. The signal
    // does not say which, so a receiver has to ask isActiveWindow().
    if (event->type() == QEvent::ActivationChange)
        emit activationChanged();
    // Every event still goes on to the base class, including the one just announced, so Qt's own
    // handling is kept.
    QMainWindow::changeEvent(event);
}
