// The menu-bar preferences: the window's life, its option bits, the three
// extras' boxes and the quit sheet, and how every change is saved and
// announced. The fonts, colours and toolbar are in PrefsMenuAppearance.cpp,
// the format pop-ups in PrefsMenuFormats.cpp.

#include "PrefsMenuDelegate.h"

#include "AppLog.h"
#include "MenuBarOptions.h"
#include "MenuExtraDelegate.h"
#include "PrefsLocationsPane.h"
#include "PrefsMenuWindow.h"
#include "SuiteExtras.h"
#include "SuiteSettings.h"

#include "ColourString.h"
#include "CustomDatePanel.h"
#include "ToolbarItemDictionary.h"
#include "TovanaLoadFonts.h"
#include "TovanaNotifications.h"
#include "Tovanatsv.h"
#include "WindowFrameString.h"
#include "kelApplHelp.h"

#include "notify/DistributedNotificationCenter.h"
#include "notify/Notification.h"
#include "notify/NotificationCenter.h"
#include "notify/WindowCloseNotices.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "text/FormatText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using tovana::Notification;

namespace {

const QString MenuBarOptBitsKey = u"MenuBarOptBits"_s;
const QString MenuItemOptBitsKey = u"MenuItemOptBits"_s;
// Part of the settings key for the window's frame, so another name here would lose the stored
// position.
const QString frameAutosaveName = u"Tovana Pref Menu Bar"_s;

void setBox(QCheckBox* box, int flags)
{
    // The box's tag is a bit number. With flags 10, binary 1010, a box with tag 3 gives 10 >> 3 =
    // 1 and is ticked, while tag 2 gives 10 >> 2 = 2, whose lowest bit is 0, and is cleared.
    box->setChecked((flags >> box->property("tag").toInt()) & 1);
}

} // namespace

// The order of the steps counts. The locations pane needs the window whose area it fills, and
// LoadMenuBarOptions needs the pane, which it reaches through GMTvsLTDToggle. The controls are
// connected last, so a colour set while they are being filled cannot come back through changeColor
// as a user's choice.
PrefsMenuDelegate::PrefsMenuDelegate(const Tovana2Services& services, MenuExtraDelegate& extras, QObject* parent)
    : QObject(parent), m_services(services), m_extras(extras),
      m_switches(extras, services.bundle, services.settings.standard(), services.clock, services.alerts,
                 services.keyboard, services.desktop),
      m_userFormats(tovana::UserDateFormats::fromLocale(QLocale())),
      m_toolbarItems(std::make_unique<ToolbarItemDictionary>())
{
    prefWin = new PrefsMenuWindow(services.colourPanel, [this](const QString& key) { return localized(key); });
    prefWin->setCloseHandler([this] { windowShouldClose(); });
    m_locations = std::make_unique<PrefsLocationsPane>(services, prefWin->locationsArea, prefWin,
                                                       [this] { GMTvsLTDToggle(true); });

    const tovana::Bundle& bundle = m_services.bundle;
    prefWin->versionStr->setText(tovana::fillFormat(
        localized(u"Version: %@ (%@)"_s),
        {bundle.infoValue(u"CFBundleShortVersionString"_s).toString(), bundle.infoValue(u"CFBundleVersion"_s).toString()}));

    LoadDateFormatMenu();
    LoadMenuBarOptions();

    // Only a stored frame that can be read is applied; otherwise the window keeps the geometry it
    // was made with.
    if (const std::optional<QString> frame = suite().string(WindowFrameString::key(frameAutosaveName))) {
        if (const std::optional<QRect> saved = WindowFrameString::scan(*frame))
            prefWin->setGeometry(*saved);
    }

    // Every window of the application: the font panel's close is a change.
    m_services.localNotifications.addObserver(this, tovana::WindowCloseNotices::WindowWillCloseNotification,
                                              [this](const Notification& n) { windowWillClose(n); });
    // Removed at quitting as well as in the destructor, so windows that close after this signal no
    // longer reach windowWillClose and save again.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { m_services.localNotifications.removeObserver(this); });

    SetupToolBarItems();
    connectControls();
}

PrefsMenuDelegate::~PrefsMenuDelegate()
{
    m_services.localNotifications.removeObserver(this);
    // The pane goes before the window, because its destructor still calls the table, which was
    // created inside the window's locations area.
    m_locations.reset();
    delete prefWin.data();
}

PrefsMenuWindow& PrefsMenuDelegate::window() const { return *prefWin; }

tovana::SettingsDomain& PrefsMenuDelegate::suite() const { return m_services.settings.standard(); }

QString PrefsMenuDelegate::localized(const QString& key) const { return m_services.bundle.localizedString(key); }

void PrefsMenuDelegate::SaveColorToDefaults(tovana::SettingsDomain& domain, const QColor& colour, const QString& key)
{
    domain.setValue(key, ColourString::format(colour));
}

void PrefsMenuDelegate::connectControls()
{
    PrefsMenuWindow& w = *prefWin;
    // The clicked and activated signals do not fire for setChecked or setCurrentIndex, so the
    // controls can be filled from the settings without saving them back. With toggled or
    // currentIndexChanged, loading would trigger a save for each control.
    for (QCheckBox* box : {w.bTimeShow, w.bShowDate, w.bFlashSeparator, w.bShowClockICON, w.bDropShadowTBar,
                           w.bDropShadowDBar, w.bShowLeftOfTime, w.bTimeGMT, w.ShowNetInfo, w.bShowHotkeyWarning})
        connect(box, &QCheckBox::clicked, this, [this, box] { SetMenuBarOptions(box); });
    for (QComboBox* popUp : {w.dateFormat, w.timeFormat, w.StartupAction})
        connect(popUp, &QComboBox::activated, this, [this, popUp] { SetMenuBarOptions(popUp); });

    QList<QCheckBox*> itemBoxes{w.bShowLocation, w.DropShadowItems, w.LocShowCountry};
    itemBoxes << w.bSubMenus;
    for (QCheckBox* box : itemBoxes)
        connect(box, &QCheckBox::clicked, this, [this, box] { SetMenuItemsOptions(box); });
    for (QComboBox* popUp : {w.LocFormat, w.timeLocFormat})
        connect(popUp, &QComboBox::activated, this, [this, popUp] { SetMenuItemsOptions(popUp); });

    for (QCheckBox* box : {w.bShowTovana, w.bShowASM, w.bShowTodo, w.bShowInDock})
        connect(box, &QCheckBox::clicked, this, [this, box] { ShowHideMenuExtra(box); });
    for (QPushButton* button : {w.dateFontButton, w.timeFontButton, w.locFontButton})
        connect(button, &QPushButton::clicked, this, [this, button] { SetFont(button); });
    for (tovana::ColourWell* well : {w.ColorDateBar, w.ColorTimeBar, w.ColorLocation})
        connect(well, &tovana::ColourWell::colourChanged, this, [this, well] { changeColor(well); });

    connect(w.theTabs, &QTabWidget::currentChanged, this, &PrefsMenuDelegate::tabViewWillSelect);
    connect(w.aboutButton, &QPushButton::clicked, this, &PrefsMenuDelegate::About);
    connect(w.helpButton, &QPushButton::clicked, this, &PrefsMenuDelegate::ShowHelp);
    connect(w.quitButton, &QPushButton::clicked, this, &PrefsMenuDelegate::QuitTovana);
}

// --- Showing and hiding -----------------------------------------------------

void PrefsMenuDelegate::showPanel()
{
    // Asked again on each showing, so the boxes follow what is loaded now and not what was loaded
    // when the window was made.
    refreshExtraBoxes();
    prefWin->show();
    // show() keeps a minimised window minimised, so that state is undone separately.
    if (prefWin->isMinimized())
        prefWin->showNormal();
    prefWin->raise();
    prefWin->activateWindow();
}

void PrefsMenuDelegate::refreshExtraBoxes()
{
    PrefsMenuWindow& w = *prefWin;
    // The to-do list needs nothing of the desktop that might be missing.
    w.bShowTodo->setEnabled(true);
    // The answers may arrive after this function has returned, so the three callbacks share the
    // count. An answer still counts when its box is gone, and m_extrasKnown turns true with the
    // third. Each call has a count of its own, so overlapping calls do not mix.
    auto pending = std::make_shared<int>(3);
    const auto ask = [this, pending](const QString& identifier, QCheckBox* box) {
        m_extras.isExtraLoaded(identifier, this, [this, pending, box = QPointer<QCheckBox>(box)](bool loaded) {
            if (box)
                box->setChecked(loaded);
            if (--*pending == 0)
                m_extrasKnown = true;
        });
    };
    ask(SuiteExtras::clockIdentifier, w.bShowTovana);
    ask(SuiteExtras::switcherIdentifier, w.bShowASM);
    ask(SuiteExtras::todoIdentifier, w.bShowTodo);
}

void PrefsMenuDelegate::windowShouldClose()
{
    tovana::debugLine(lcApp(), u"- (BOOL)windowShouldClose: %1 %2"_s.arg(prefWin->objectName()).arg(0));
    // Closing only hides the window; the destructor deletes it. The frame and the search text are
    // set before SaveSettings, so the flush started there takes them along.
    if (const QScreen* screen = prefWin->screen())
        suite().setValue(WindowFrameString::key(frameAutosaveName),
                         WindowFrameString::format(prefWin->geometry(), screen->availableGeometry()));
    prefWin->hide();
    m_locations->saveABSearchOption();
    SaveSettings();
}

void PrefsMenuDelegate::windowWillClose(const Notification& notification)
{
    tovana::debugLine(lcApp(), u"windowWillClose: %1, obj=%2, UserInfo=%3"_s.arg(
                                   notification.name,
                                   notification.object.isIdentity() ? u"window"_s : u"(null)"_s, u"(null)"_s));
    QWidget* fontPanel = m_services.fontPanel.window();
    // The panel's window may be null, and the test for it keeps a notice without an object from
    // being taken for the font panel's.
    if (fontPanel && notification.object.identity() == fontPanel)
        SaveMenuBarSettings();
}

void PrefsMenuDelegate::tabViewWillSelect(int)
{
    // changeFont picks its target by the tab in front, so a panel left open across a switch would
    // set the font of the wrong tab.
    m_services.fontPanel.orderOut();
    prefWin->theTabs->setFocus();
}

// --- Filling the controls ---------------------------------------------------

void PrefsMenuDelegate::LoadMenuBarOptions()
{
    PrefsMenuWindow& w = *prefWin;
    tovana::SettingsDomain& settings = suite();
    settings.refresh();

    // The colours come before the fonts, because showFont below takes each label's colour from its
    // well.
    w.ColorDateBar->setColour(myGetColorFromDefaults(settings, u"TextColorDate"_s, QColor(Qt::blue)));
    w.ColorTimeBar->setColour(myGetColorFromDefaults(settings, u"TextColorTime"_s, QColor(Qt::red)));
    w.ColorLocation->setColour(myGetColorFromDefaults(settings, u"TextColorLoc"_s, QColor(Qt::blue)));

    // An assignment inside the condition, not a comparison. A font that does not load leaves the
    // member empty, and the save methods then skip it, so the stored value is not overwritten.
    if ((DateFont = TovanaLoadFonts::TovanaLoadFont(settings, u"DateFont"_s, 14.0f, u"LucidaGrande"_s)))
        showFont(w.MyFontDateInfo, DateFont, w.ColorDateBar->colour());
    if ((TimeFont = TovanaLoadFonts::TovanaLoadFont(settings, u"TimeFont"_s, 14.0f, u"LucidaGrande"_s)))
        showFont(w.MyFontTimeInfo, TimeFont, w.ColorTimeBar->colour());
    if ((LocFont = TovanaLoadFonts::TovanaLoadFont(settings, u"LocFont"_s, 14.0f, u"Helvetica"_s)))
        showFont(w.MyFontItemInfo, LocFont, w.ColorLocation->colour());

    w.ShowNetInfo->setChecked(SuiteSettings::boolForKey(settings, u"NetInfoEnabled"_s));
    // Has to be set before SetMenuItemsOptions is called below, which takes the layout bits from
    // this pop-up.
    w.LocFormat->setCurrentIndex(
        MenuBarOptions::locationLayoutSelection(settings.integer(u"LocFormatIndex"_s), w.LocFormat->count()));
    // Until the format lists are complete, the three format pop-ups keep the selection they have.
    if (m_lists && m_lists->complete()) {
        w.timeLocFormat->setCurrentIndex(m_lists->selectionFor(List::LocationTime, formatOf(List::LocationTime)));
        w.dateFormat->setCurrentIndex(m_lists->selectionFor(List::Date, formatOf(List::Date)));
        w.timeFormat->setCurrentIndex(m_lists->selectionFor(List::Time, formatOf(List::Time)));
    }
    w.bShowHotkeyWarning->setChecked(SuiteSettings::boolForKey(settings, u"bShowHotkeyWarning"_s));
    w.bShowInDock->setChecked(SuiteSettings::boolForKey(settings, u"bShowInDock"_s));
    // The setting holds the entry's data and not its position, so entries may be reordered. A
    // value that no entry carries selects the first one.
    const int action = w.StartupAction->findData(SuiteSettings::integerForKey(settings, u"StartupAction"_s));
    w.StartupAction->setCurrentIndex(action >= 0 ? action : 0);

    // The menu-bar bits come first, so that the layout step below announces
    // them as they are and not as nothing.
    bool defaulted = false;
    if (settings.contains(MenuBarOptBitsKey)) {
        m_menuFlags = int(SuiteSettings::integerForKey(settings, MenuBarOptBitsKey));
    } else {
        m_menuFlags = MenuBarOptions::defaultMenuFlags;
        defaulted = true;
    }
    if (settings.contains(MenuItemOptBitsKey)) {
        m_menuItemFlags = int(SuiteSettings::integerForKey(settings, MenuItemOptBitsKey));
    } else {
        tovana::logLine(lcApp(), u"MenuItemFlags... default loaded."_s);
        m_menuItemFlags = MenuBarOptions::defaultMenuItemFlags;
        defaulted = true;
    }
    // Until the extras have answered, the saved bits stand in for them. This must come before the
    // layout step, since that may call SaveMenuItemSettings, which sets the switcher bit from the
    // bShowASM box; an unfilled box would clear it.
    if (!m_extrasKnown) {
        w.bShowASM->setChecked(m_menuItemFlags & MenuBarOptions::switcherBit);
        w.bShowTodo->setChecked(m_menuFlags & SuiteExtras::todoWantedBit);
    }
    // Folds the layout selection into m_menuItemFlags. It saves and announces only if that changes
    // the flags.
    SetMenuItemsOptions(w.LocFormat);

    w.LocShowCountry->setChecked(m_menuItemFlags & MenuBarOptions::countryInToolTipBit);
    // The boxes are filled after the layout step, so they show the flags as that step left them.
    for (QCheckBox* box : QList<QCheckBox*>{w.bShowLocation, w.DropShadowItems} + w.bSubMenus)
        setBox(box, m_menuItemFlags);
    for (QCheckBox* box : {w.bTimeShow, w.bShowDate, w.bFlashSeparator, w.bShowClockICON, w.bDropShadowTBar,
                           w.bDropShadowDBar, w.bShowLeftOfTime})
        setBox(box, m_menuFlags);
    GMTvsLTDToggle(false);

    // Left to the end because SaveMenuBarSettings reads the controls as well as the flags, and all
    // of them are filled by now.
    if (defaulted)
        SaveMenuBarSettings();
}

// With fromSender the bit is turned over first; without it, the box and the table are only brought
// in line with the bit. Nothing is saved here, so a double click in the locations table reaches
// the settings with the next SaveMenuBarSettings, at the latest when the window is closed.
void PrefsMenuDelegate::GMTvsLTDToggle(bool fromSender)
{
    constexpr int gmtBit = 1 << MenuBarOptions::gmtOffsetsTag;
    if (fromSender)
        m_menuFlags ^= gmtBit;
    prefWin->bTimeGMT->setChecked(m_menuFlags & gmtBit);
    m_locations->showOffsetsFromGMT(m_menuFlags & gmtBit);
}

// --- The controls' actions --------------------------------------------------

void PrefsMenuDelegate::SetMenuBarOptions(QObject* sender)
{
    PrefsMenuWindow& w = *prefWin;
    // Neither of these boxes goes through the option bits. SaveMenuBarSettings reads ShowNetInfo
    // directly, and the hotkey warning is stored here.
    if (sender == w.ShowNetInfo || sender == w.bShowHotkeyWarning) {
        if (sender == w.bShowHotkeyWarning)
            suite().setValue(u"bShowHotkeyWarning"_s, w.bShowHotkeyWarning->isChecked());
        SaveMenuBarSettings();
        return;
    }
    if (sender == w.StartupAction) {
        suite().setValue(u"StartupAction"_s, qint64(w.StartupAction->currentData().toInt()));
        // The startup action is flushed without an announcement, hence the empty callback.
        SuiteSettings::synchroniseThen(suite(), m_services.clock, this, [] {});
        return;
    }
    if (sender == w.dateFormat || sender == w.timeFormat) {
        auto* popUp = static_cast<QComboBox*>(sender);
        // The last entry is the custom one, whatever the length of the list: with eight entries it
        // is index 7. A new format must therefore be added before it.
        if (popUp->currentIndex() == popUp->count() - 1)
            chooseCustomDate(popUp);
        SaveMenuBarSettings();
        return;
    }
    auto* box = qobject_cast<QCheckBox*>(sender);
    // Without this test a box that has no tag would read as tag 0 and change the lowest bit.
    if (box && box->property("tag").isValid()) {
        const int tag = box->property("tag").toInt();
        m_menuFlags = MenuBarOptions::withTaggedBit(m_menuFlags, tag, box->isChecked());
        // The line above has already put the bit as the box shows it; passing true would turn it
        // back.
        if (tag == MenuBarOptions::gmtOffsetsTag)
            GMTvsLTDToggle(false);
    }
    SaveMenuBarSettings();
}

void PrefsMenuDelegate::SetMenuItemsOptions(QObject* sender)
{
    PrefsMenuWindow& w = *prefWin;
    // Kept for the comparison at the end: a control that leaves the flags as they were costs
    // neither a save nor an announcement. The time format is not among the bits, so it is saved
    // whenever its pop-up is used.
    const int before = m_menuItemFlags;
    if (sender == w.LocShowCountry) {
        // This constant is a mask and is set or cleared directly, while withTaggedBit below takes
        // a bit number from the box's tag.
        m_menuItemFlags = w.LocShowCountry->isChecked() ? m_menuItemFlags | MenuBarOptions::countryInToolTipBit
                                                        : m_menuItemFlags & ~MenuBarOptions::countryInToolTipBit;
    } else if (sender == w.timeLocFormat) {
        if (w.timeLocFormat->currentIndex() == w.timeLocFormat->count() - 1)
            chooseCustomDate(w.timeLocFormat);
    } else if (sender == w.LocFormat) {
        m_menuItemFlags = MenuBarOptions::withLocationLayout(m_menuItemFlags, w.LocFormat->currentIndex());
    } else if (auto* box = qobject_cast<QCheckBox*>(sender); box && box->property("tag").isValid()) {
        m_menuItemFlags = MenuBarOptions::withTaggedBit(m_menuItemFlags, box->property("tag").toInt(), box->isChecked());
    }
    if (m_menuItemFlags != before || sender == w.timeLocFormat) {
        // Stored first, because the flush that SendMenuBarItemFlags starts covers only what has
        // been set before it.
        SaveMenuItemSettings();
        SendMenuBarItemFlags();
    }
}

void PrefsMenuDelegate::ShowHideMenuExtra(QCheckBox* sender)
{
    PrefsMenuWindow& w = *prefWin;
    using Sender = MenuExtraSwitches::Sender;
    std::optional<Sender> kind;
    if (sender == w.bShowTovana)
        kind = Sender::ShowClock;
    else if (sender == w.bShowASM)
        kind = Sender::ShowSwitcher;
    else if (sender == w.bShowTodo)
        kind = Sender::ShowTodo;
    else if (sender == w.bShowInDock)
        kind = Sender::ShowInDock;
    if (!kind)
        return;
    if (*kind == Sender::ShowInDock) {
        // Kept for whoever reads it; nothing in the suite does yet.
        suite().setValue(u"bShowInDock"_s, sender->isChecked());
        SuiteSettings::synchroniseThen(suite(), m_services.clock, this, [] {});
        return;
    }
    std::function<void()> done = [] {};
    if (*kind == Sender::ShowSwitcher) {
        // SaveMenuItemSettings takes the switcher bit from the box, so the stored bit follows the
        // box as it stands when m_switches calls back.
        done = [this] {
            SaveMenuItemSettings();
            SuiteSettings::synchroniseThen(suite(), m_services.clock, this, [] {});
        };
    }
    // Both flag words go in and both come back, since one switch may change either. The result
    // must be kept in the members, from which later saves are written.
    const MenuExtraSwitches::Flags flags =
        m_switches.ShowHideMenuExtra(*kind, sender->isChecked(), {m_menuFlags, m_menuItemFlags}, this, done);
    m_menuFlags = int(flags.menuFlags);
    m_menuItemFlags = int(flags.MenuItemFlags);
}

void PrefsMenuDelegate::QuitTovana()
{
    // The second callback is the ordinary close, so whenever it is used the frame and all settings
    // are stored as on any other close.
    m_switches.QuitTovana(
        prefWin, [this] { emit terminateRequested(); }, [this] { windowShouldClose(); });
}

void PrefsMenuDelegate::About() { emit aboutRequested(); }

void PrefsMenuDelegate::ShowHelp()
{
    kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaMenu.html"_s);
}

void PrefsMenuDelegate::ReloadDefaultsLocations() { m_locations->ReloadDefaultsLocations(); }

// Goes by position, so the number must change with the order of the tabs.
void PrefsMenuDelegate::SelectLocationTab() { prefWin->theTabs->setCurrentIndex(2); }

// --- Saving and announcing --------------------------------------------------

void PrefsMenuDelegate::SaveMenuBarSettings()
{
    // Stores all the menu-bar settings, whichever control changed, so the callers need not say
    // which one it was.
    PrefsMenuWindow& w = *prefWin;
    tovana::SettingsDomain& settings = suite();
    settings.setValue(u"NetInfoEnabled"_s, w.ShowNetInfo->isChecked());
    settings.setValue(u"LaunchAtStartUp"_s, w.bShowTovana->isChecked());
    if (DateFont)
        TovanaLoadFonts::TovanaSaveFont(settings, u"DateFont"_s, DateFont);
    if (TimeFont)
        TovanaLoadFonts::TovanaSaveFont(settings, u"TimeFont"_s, TimeFont);
    settings.setValue(MenuBarOptBitsKey, qint64(m_menuFlags));
    // An empty result leaves the stored format as it is; the time below follows the same rule.
    if (const std::optional<QString> date = SaveDateFormats())
        settings.setValue(DateFormatLists::key(List::Date), *date);
    if (const std::optional<QString> time = SaveTimeFormats())
        settings.setValue(DateFormatLists::key(List::Time), *time);
    SaveColorToDefaults(settings, w.ColorDateBar->colour(), u"TextColorDate"_s);
    SaveColorToDefaults(settings, w.ColorTimeBar->colour(), u"TextColorTime"_s);
    tovana::debugLine(lcApp(), u"End Menu Bar Setting updated"_s);
    // Comes last, so that its flush covers everything set above. Callers get the announcement with
    // the save and need not post one.
    SendMenuBarItemFlags();
}

void PrefsMenuDelegate::SaveMenuItemSettings()
{
    PrefsMenuWindow& w = *prefWin;
    tovana::SettingsDomain& settings = suite();
    SaveColorToDefaults(settings, w.ColorLocation->colour(), u"TextColorLoc"_s);
    if (LocFont)
        TovanaLoadFonts::TovanaSaveFont(settings, u"LocFont"_s, LocFont);
    if (const std::optional<QString> locationTime = SaveLocTimeFormats())
        settings.setValue(DateFormatLists::key(List::LocationTime), *locationTime);
    settings.setValue(u"LocFormatIndex"_s, qint64(w.LocFormat->currentIndex()));
    // The box has the last word on the switcher bit, just before the flags are stored, so it must
    // be filled before this method is called. Nothing is flushed or posted here; that is left to
    // the caller.
    m_menuItemFlags = w.bShowASM->isChecked() ? m_menuItemFlags | MenuBarOptions::switcherBit
                                              : m_menuItemFlags & ~MenuBarOptions::switcherBit;
    settings.setValue(MenuItemOptBitsKey, qint64(m_menuItemFlags));
    tovana::debugLine(lcApp(), u"End Save MenuItems.. %1 - %2"_s.arg(m_menuItemFlags)
                                   .arg(m_menuItemFlags & MenuBarOptions::switcherBit));
}

void PrefsMenuDelegate::SaveSettings()
{
    // Leads to two announcements: the menu-bar one that this call queues, and the general one
    // queued below once the item settings are stored.
    SaveMenuBarSettings();
    SaveMenuItemSettings();
    flushThenPost(TovanaUpdateNotification, std::nullopt);
}

void PrefsMenuDelegate::SendMenuBarItemFlags()
{
    tovana::debugLine(lcApp(), u"sending menuBar %1 menuItem %2"_s.arg(m_menuFlags).arg(m_menuItemFlags));
    // The text is built now and not when the flush ends, so each announcement carries the flags of
    // the moment it was asked for, even if another change follows meanwhile.
    flushThenPost(TovanaMenuBarPrefsChangeNotification,
                  MenuBarOptions::menuBarPrefsText(m_menuFlags, m_menuItemFlags, prefWin->ShowNetInfo->isChecked()));
}

void PrefsMenuDelegate::flushThenPost(const QString& name, const std::optional<QString>& object)
{
    // Queued before the flush starts, so there is something to post even if the flush ends at
    // once. Name and object are copied, because the caller's strings may be gone by then. Two
    // quick changes queue A and B and start two flushes; the first to end posts A, the second
    // posts B.
    m_posts.push_back([this, name, object] {
        if (const tovana::Status posted = m_services.notifications.post(name, object); !posted)
            tovana::logLine(lcApp(), u"%1 is not announced: %2"_s.arg(name, posted.error()));
    });
    // Each flush that ends posts the oldest announcement waiting: every
    // flush covers what was set before it began, so no announcement goes out
    // before what it announces is in the file, and none overtakes another.
    SuiteSettings::synchroniseThen(suite(), m_services.clock, this, [this] { postNext(); });
}

void PrefsMenuDelegate::postNext()
{
    if (m_posts.empty())
        return;
    // Taken off the queue before it runs, so a post that leads to another flushThenPost finds the
    // queue already in order.
    const std::function<void()> post = std::move(m_posts.front());
    m_posts.pop_front();
    post();
}
