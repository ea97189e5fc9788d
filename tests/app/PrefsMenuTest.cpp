// The menu-bar preferences window driven as the user drives it: what each
// control writes to the suite domain and what it announces to the clock.

#include "FirstRunSettings.h"
#include "PrefsHarness.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "ColourString.h"
#include "FontSetting.h"
#include "ToolbarItemDictionary.h"
#include "TovanaNotifications.h"

#include "panels/ColourWell.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The names and keys other processes use, spelled out on purpose.
const QString menuBarChange = u"TovanaMenuBarPrefsChangeNotification"_s;
// Sent with the object "defaultsChanged" when the locations' colour or font changes, and with no
// object when the window closes.
const QString update = u"TovanaUpdateNotification"_s;

// The window of an application whose settings are those of its first run
// (time and date, 0x58D9, network information on), or others the test sets
// before it opens the window.
class PrefsWindow : public PrefsHarness {
public:
    // With firstRun false the suite domain gets no settings here, so a test can put its own there
    // before the first call that opens the window.
    explicit PrefsWindow(bool firstRun = true)
    {
        if (firstRun) {
            FirstRunSettings::writeMyDefaults(suite());
            suite().synchronise();
        }
    }

    // What was announced so far under name: the objects, "(none)" for none.
    QStringList objectsOf(const QString& name) const
    {
        // Keeps the order of arrival and any duplicates, because tests compare the whole list to
        // check both the order and the number of announcements.
        QStringList objects;
        for (const tovana::Notification& notification : posted.notifications()) {
            if (notification.name == name)
                objects << notification.object.text().value_or(u"(none)"_s);
        }
        return objects;
    }

    // Runs the event loop until count announcements have arrived, and a
    // little longer so that one too many would show.
    bool announced(qsizetype count)
    {
        // Counts everything recorded since the last posted.clear(), under whatever name. If enough
        // has already arrived the condition holds at once, so announced(0), or a repeated
        // announced(1), amounts to just the quiet wait below.
        const bool arrived = settle([&] { return posted.count() >= count; }, 2s);
        // The condition is never true, so this runs for the full 200 ms. The result still tells
        // only that enough arrived; a surplus shows up when the caller compares posted.count() or
        // the objects afterwards.
        settle([] { return false; }, 200ms);
        return arrived;
    }
};

// One action on an opened window and its expected effect: the value stored under key in the suite
// file, and the name and object of the single announcement that follows.
struct ControlCase {
    const char* label;
    std::function<void(PrefsWindow&)> change;
    QString key;
    QVariant stored;
    QString notification;
    QString object;
};

// Expected colours go through the same formatter type the application's headers offer, so the
// table checks which colour lands under which key and not how the text is spelled.
QString colourText(const QColor& colour) { return ColourString::format(colour); }

// A menu-bar announcement carries three decimal numbers: MenuBarOptBits, MenuItemOptBits and 1 or
// 0 for network information. The first-run settings give "3 22745 1", 22745 being 0x58D9. Turning
// the date off clears 0x2 of the 3 and gives "1 22745 1"; the analog icon adds 0x40, and 0x43 is
// announced as 67. Changes to a format, a colour or a font leave all three numbers as they were.
const ControlCase controlCases[] = {
    {"the date off", [](PrefsWindow& w) { w.window().bShowDate->click(); }, u"MenuBarOptBits"_s, qint64(0x1),
     menuBarChange, u"1 22745 1"_s},
    {"flashing separators", [](PrefsWindow& w) { w.window().bFlashSeparator->click(); }, u"MenuBarOptBits"_s,
     qint64(0x7), menuBarChange, u"7 22745 1"_s},
    {"the analog icon", [](PrefsWindow& w) { w.window().bShowClockICON->click(); }, u"MenuBarOptBits"_s,
     qint64(0x43), menuBarChange, u"67 22745 1"_s},
    {"the time's shadow", [](PrefsWindow& w) { w.window().bDropShadowTBar->click(); }, u"MenuBarOptBits"_s,
     qint64(0x83), menuBarChange, u"131 22745 1"_s},
    {"the date's shadow", [](PrefsWindow& w) { w.window().bDropShadowDBar->click(); }, u"MenuBarOptBits"_s,
     qint64(0x103), menuBarChange, u"259 22745 1"_s},
    {"the date left of the time", [](PrefsWindow& w) { w.window().bShowLeftOfTime->click(); }, u"MenuBarOptBits"_s,
     qint64(0x403), menuBarChange, u"1027 22745 1"_s},
    {"offsets from GMT", [](PrefsWindow& w) { w.window().bTimeGMT->click(); }, u"MenuBarOptBits"_s, qint64(0x203),
     menuBarChange, u"515 22745 1"_s},
    {"network information off", [](PrefsWindow& w) { w.window().ShowNetInfo->click(); }, u"NetInfoEnabled"_s, false,
     menuBarChange, u"3 22745 0"_s},
    {"a time format of the list", [](PrefsWindow& w) { w.choose(w.window().timeFormat, 4); }, u"CustomTime"_s,
     u"%H:%M"_s, menuBarChange, u"3 22745 1"_s},
    {"a date format of the list", [](PrefsWindow& w) { w.choose(w.window().dateFormat, 5); }, u"CustomDate"_s,
     u"%A %1d %B"_s, menuBarChange, u"3 22745 1"_s},
    {"the hot key warning", [](PrefsWindow& w) { w.window().bShowHotkeyWarning->click(); }, u"bShowHotkeyWarning"_s,
     true, menuBarChange, u"3 22745 1"_s},
    {"the locations off", [](PrefsWindow& w) { w.window().bShowLocation->click(); }, u"MenuItemOptBits"_s,
     qint64(0x58D8), menuBarChange, u"3 22744 1"_s},
    {"the locations' shadow", [](PrefsWindow& w) { w.window().DropShadowItems->click(); }, u"MenuItemOptBits"_s,
     qint64(0x58DB), menuBarChange, u"3 22747 1"_s},
    {"the clipboard submenus", [](PrefsWindow& w) { w.window().bSubMenus[0]->click(); }, u"MenuItemOptBits"_s,
     qint64(0x58DD), menuBarChange, u"3 22749 1"_s},
    {"no web links", [](PrefsWindow& w) { w.window().bSubMenus[1]->click(); }, u"MenuItemOptBits"_s, qint64(0x58D1),
     menuBarChange, u"3 22737 1"_s},
    {"the screen effects", [](PrefsWindow& w) { w.window().bSubMenus[2]->click(); }, u"MenuItemOptBits"_s,
     qint64(0x5CD9), menuBarChange, u"3 23769 1"_s},
    {"no calendar item", [](PrefsWindow& w) { w.window().bSubMenus[3]->click(); }, u"MenuItemOptBits"_s,
     qint64(0x50D9), menuBarChange, u"3 20697 1"_s},
    {"no stopwatch item", [](PrefsWindow& w) { w.window().bSubMenus[4]->click(); }, u"MenuItemOptBits"_s,
     qint64(0x48D9), menuBarChange, u"3 18649 1"_s},
    {"no floating clocks item", [](PrefsWindow& w) { w.window().bSubMenus[5]->click(); }, u"MenuItemOptBits"_s,
     qint64(0x18D9), menuBarChange, u"3 6361 1"_s},
    {"the country in the tool tip", [](PrefsWindow& w) { w.window().LocShowCountry->click(); }, u"MenuItemOptBits"_s,
     qint64(0x59D9), menuBarChange, u"3 23001 1"_s},
    {"a location layout", [](PrefsWindow& w) { w.choose(w.window().LocFormat, 5); }, u"LocFormatIndex"_s, qint64(5),
     menuBarChange, u"3 22761 1"_s},
    {"a location time format", [](PrefsWindow& w) { w.choose(w.window().timeLocFormat, 2); }, u"CustomLocTime"_s,
     u"%a %H:%M"_s, menuBarChange, u"3 22745 1"_s},
    {"the time's colour",
     [](PrefsWindow& w) {
         // The pick below names no well, so this click is what ties the panel's colour to the
         // time's colour.
         w.window().ColorTimeBar->click();
         w.colourPanel.pick(QColor::fromRgbF(0.0f, 0.5f, 0.0f, 0.75f));
     },
     u"TextColorTime"_s, colourText(QColor::fromRgbF(0.0f, 0.5f, 0.0f, 0.75f)), menuBarChange, u"3 22745 1"_s},
    {"the locations' colour",
     [](PrefsWindow& w) {
         // Unlike the time's colour, this one is announced under the general update name, without
         // any option bits.
         w.window().ColorLocation->click();
         w.colourPanel.pick(QColor(Qt::magenta));
     },
     u"TextColorLoc"_s, colourText(QColor(Qt::magenta)), update, u"defaultsChanged"_s},
    {"the date's font",
     [](PrefsWindow& w) {
         // The font panel serves several buttons and choose() does not say which is meant, so the
         // button has to be clicked first.
         w.window().dateFontButton->click();
         w.fontPanel.choose(QFont(u"DejaVu Serif"_s, 20));
     },
     u"DateFontTraits"_s, u"Size: 20.000 Trait:0 Weight:5"_s, menuBarChange, u"3 22745 1"_s},
    {"the locations' font",
     [](PrefsWindow& w) {
         // The tab comes first for two reasons: a location font is accepted while tab 1 is
         // current, and changing tabs puts an open font panel away.
         w.window().theTabs->setCurrentIndex(1);
         w.window().locFontButton->click();
         w.fontPanel.choose(QFont(u"DejaVu Serif"_s, 11));
     },
     u"LocFontTraits"_s, u"Size: 11.000 Trait:0 Weight:5"_s, update, u"defaultsChanged"_s},
};

TEST(PrefsMenu, EachControlWritesItsKeyAndAnnouncesTheChange)
{
    // A fresh window for each case puts the settings back to those of the first run, so the
    // expected numbers do not depend on the cases before.
    for (const ControlCase& c : controlCases) {
        SCOPED_TRACE(c.label);
        PrefsWindow w;
        w.prefs().showPanel();
        // Waits out the quiet time after opening. With first-run settings nothing may be announced
        // yet, or the count of one below could not be put down to the control.
        ASSERT_TRUE(w.announced(0));
        ASSERT_EQ(w.posted.count(), 0) << "opening the window announced " << w.posted.names().join(u' ').toStdString();

        c.change(w);
        ASSERT_TRUE(w.announced(1));
        // Read from the file and not through suite(), so that a value set in memory but not yet
        // written out fails the test.
        EXPECT_EQ(w.suiteFileOnDisk().value(c.key), c.stored);
        // Has to be an ASSERT: constFirst() below must not be called on an empty list.
        ASSERT_EQ(w.posted.count(), 1) << w.posted.names().join(u' ').toStdString();
        EXPECT_EQ(w.posted.notifications().constFirst().name, c.notification);
        EXPECT_EQ(w.posted.notifications().constFirst().object.text(), c.object);
    }
}

// Without option bits the window shows and announces the defaults at once;
// of the two only the menu-bar bits are written then. A domain with nothing
// at all also takes the third layout from the end, which changes the
// location bits: every announcement carries the menu-bar bits all the same.
TEST(PrefsMenu, MissingOptionBitsAreShownSavedAndAnnouncedAsTheDefaults)
{
    // An empty locFormatIndex leaves that key out of the domain, and an empty storedItemFlags
    // means MenuItemOptBits must be absent from the file. Both objects end in 0, as neither domain
    // turns network information on. In the second case layout 4 turns bits 4 to 7 from 0xD into
    // 0xA, so 0x58D9 becomes 0x58A9, which is 22697.
    const struct {
        const char* label;
        std::optional<qint64> locFormatIndex;
        QStringList announced;
        std::optional<qint64> storedItemFlags;
    } cases[] = {
        {"no option bits, the first layout", qint64(3), {u"3 22745 0"_s}, std::nullopt},
        {"an empty domain", std::nullopt, {u"3 22697 0"_s, u"3 22697 0"_s}, qint64(22697)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PrefsWindow w(false);
        if (c.locFormatIndex) {
            w.suite().setValue(u"LocFormatIndex"_s, *c.locFormatIndex);
            w.suite().synchronise();
        }
        // Calling prefs() is enough to load the settings and cause the announcements; the panel
        // does not have to be shown.
        w.prefs();
        ASSERT_TRUE(w.announced(c.announced.size()));
        EXPECT_EQ(w.objectsOf(menuBarChange), c.announced);
        const QVariantMap file = w.suiteFileOnDisk();
        EXPECT_EQ(file.value(u"MenuBarOptBits"_s), QVariant(qint64(3)));
        // Tests for the key itself, since value() alone would not tell a missing key from an
        // invalid value.
        EXPECT_EQ(file.contains(u"MenuItemOptBits"_s), c.storedItemFlags.has_value());
        if (c.storedItemFlags) {
            EXPECT_EQ(file.value(u"MenuItemOptBits"_s), QVariant(*c.storedItemFlags));
        }
        EXPECT_TRUE(w.window().bTimeShow->isChecked());
        EXPECT_TRUE(w.window().bShowDate->isChecked());
        EXPECT_TRUE(w.window().bShowLocation->isChecked());
    }
}

TEST(PrefsMenu, TurningTheDateOnAndTheTimeOffAnnouncesBothInOrder)
{
    PrefsWindow w;
    // Starts with the time alone, bit 0x1. The date's click adds 0x2 and gives 3, then the time's
    // click removes 0x1 and leaves 2.
    w.suite().setValue(u"MenuBarOptBits"_s, qint64(1));
    w.suite().synchronise();
    w.prefs().showPanel();
    w.window().bShowDate->click();
    w.window().bTimeShow->click();
    // Both clicks come before this wait, so each object must hold the bits as they were at its own
    // click and not the final state twice.
    ASSERT_TRUE(w.announced(2));
    EXPECT_EQ(w.objectsOf(menuBarChange), (QStringList{u"3 22745 1"_s, u"2 22745 1"_s}));
    EXPECT_EQ(w.suiteFileOnDisk().value(u"MenuBarOptBits"_s), QVariant(qint64(2)));
}

TEST(PrefsMenu, AFontAbove99PointsIsStoredAt99ButShownAsAskedFor)
{
    PrefsWindow w;
    w.prefs().showPanel();
    w.window().timeFontButton->click();
    const QFont huge(u"DejaVu Sans"_s, 144);
    w.fontPanel.choose(huge);
    ASSERT_TRUE(w.announced(1));

    const QVariantMap file = w.suiteFileOnDisk();
    // The first 12 characters are exactly "Size: 99.000"; the trait and weight that follow are
    // left out of the comparison.
    EXPECT_EQ(file.value(u"TimeFontTraits"_s).toString().left(12), u"Size: 99.000"_s);
    // The stored name is written without the space that the family name has.
    EXPECT_EQ(file.value(u"TimeFontName"_s).toString(), u"DejaVuSans"_s);
    // The limit also goes back to the panel, which now holds 99 points, while the label in the
    // window keeps the 144 that was asked for.
    EXPECT_EQ(w.fontPanel.panelFont().pointSizeF(), 99.0);
    EXPECT_EQ(w.fontPanel.panelFont().family(), huge.family());
    EXPECT_TRUE(w.window().MyFontTimeInfo->text().startsWith(u"144 - DejaVu Sans"_s))
        << w.window().MyFontTimeInfo->text().toStdString();
    EXPECT_EQ(w.objectsOf(menuBarChange), QStringList{u"3 22745 1"_s});
}

TEST(PrefsMenu, TheLocationFontGoesOnlyToItsTabAndIsAnnouncedAsAGeneralChange)
{
    PrefsWindow w;
    w.prefs().showPanel();
    w.window().theTabs->setCurrentIndex(1);
    w.window().locFontButton->click();
    w.fontPanel.choose(QFont(u"DejaVu Sans"_s, 90));
    ASSERT_TRUE(w.announced(1));
    EXPECT_EQ(w.objectsOf(update), QStringList{u"defaultsChanged"_s});
    EXPECT_TRUE(w.objectsOf(menuBarChange).isEmpty());
    // The locations have a lower limit than the time's font: the 90 points chosen are stored as
    // 72.
    EXPECT_EQ(w.suiteFileOnDisk().value(u"LocFontTraits"_s).toString().left(12), u"Size: 72.000"_s);

    // On any other tab a font change only beeps.
    w.window().theTabs->setCurrentIndex(2);
    // Taken just before the call, so that the check below sees the one beep changeFont() adds,
    // whatever sounded earlier.
    const qsizetype beeps = w.sound.beeps().size();
    tovana::test::LogCapture log;
    w.prefs().changeFont(QFont(u"DejaVu Sans"_s, 12));
    // The announcement of the location font is still recorded, so this returns after the quiet
    // wait; the count staying at 1 shows that nothing was added.
    EXPECT_TRUE(w.announced(1));
    EXPECT_EQ(w.posted.count(), 1);
    EXPECT_EQ(w.sound.beeps().size(), beeps + 1);
    EXPECT_TRUE(log.contains(u"Font change bug 2"_s));
}

TEST(PrefsMenu, TheLayoutPopUpWritesItsFourBitsAndNothingWhenUnchanged)
{
    PrefsWindow w;
    // Clears bits 4 to 7 of 0x58D9 and puts 0x30 there, giving 0x5839, which does not agree with
    // layout 0 set below. Loading the window settles this in favour of the layout: the bits become
    // 0x5809, announced as 22537.
    w.suite().setValue(u"MenuItemOptBits"_s, qint64(0x58D9 & ~0xF0) | 0x30);
    w.suite().setValue(u"LocFormatIndex"_s, qint64(0));
    w.suite().synchronise();
    w.prefs().showPanel();
    // The layout stored is applied as the window loads.
    ASSERT_TRUE(w.announced(1));
    EXPECT_EQ(w.objectsOf(menuBarChange), QStringList{u"3 22537 1"_s});
    // Without this the announcement made on loading would satisfy the next wait before the choice
    // had any effect.
    w.posted.clear();
    w.choose(w.window().LocFormat, 3);
    ASSERT_TRUE(w.announced(1));
    // Layout 3 stands for 0xD0 in these four bits, which brings the value back to 0x58D9; the
    // other bits are untouched.
    EXPECT_EQ(w.suiteFileOnDisk().value(u"MenuItemOptBits"_s), QVariant(qint64(0x58D9)));
    EXPECT_EQ(w.suiteFileOnDisk().value(u"LocFormatIndex"_s), QVariant(qint64(3)));
    EXPECT_EQ(w.objectsOf(menuBarChange), QStringList{u"3 22745 1"_s});

    // Choosing the current layout again must stay silent, so the count remains at the one
    // announcement made since clear().
    w.choose(w.window().LocFormat, 3);
    EXPECT_TRUE(w.announced(1));
    EXPECT_EQ(w.posted.count(), 1);
}

TEST(PrefsMenu, ARememberedLayoutOutsideThePopUpSelectsTheThirdFromTheEnd)
{
    // One value past the end and one below zero. Third from the end is index 4, as the pop-up has
    // seven layouts and 7 - 3 = 4.
    for (const qint64 stored : {qint64(12), qint64(-1)}) {
        PrefsWindow w;
        w.suite().setValue(u"LocFormatIndex"_s, stored);
        w.suite().synchronise();
        EXPECT_EQ(w.window().LocFormat->currentIndex(), 4) << stored;
    }
}

TEST(PrefsMenu, EveryToolbarItemAsksTheApplicationForItsWindow)
{
    const struct {
        QString label;
        QString request;
    } items[] = {
        {u"Calendar"_s, u"TovanaOpen-CalPrefsNotification"_s},
        {u"Stocks Portfolio"_s, u"TovanaEditStockPortfolioNotification"_s},
        {u"Alarms & Chimes"_s, u"TovanaOpen-TimerPrefsNotification"_s},
        {u"Floating Clocks"_s, u"TovanaOpen-FloatingClockPrefsNotification"_s},
        {u"Stop Watch"_s, u"Tovana-Start-StopWatchNotification"_s},
    };
    PrefsWindow w;
    w.prefs().showPanel();
    QApplication::setActiveWindow(&w.window());
    // Activation takes a while to come through the event loop, so the window is waited for before
    // the items are examined and triggered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    for (const auto& item : items) {
        SCOPED_TRACE(item.label.toStdString());
        // All items share one window and one record of announcements; clearing it makes names()
        // hold just this item's request.
        w.posted.clear();
        ToolbarItem* button = w.prefs().toolbarItems().item(item.label);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->icon().isNull()) << "no picture";
        button->trigger();
        ASSERT_TRUE(w.announced(1));
        ASSERT_EQ(w.posted.names(), QStringList{item.request});
        EXPECT_TRUE(w.posted.notifications().constFirst().object.isNone());
    }
}

TEST(PrefsMenu, ClosingSavesAnnouncesAndHidesAndReopeningKeepsTheControls)
{
    PrefsWindow w;
    w.prefs().showPanel();
    w.window().bShowDate->click();
    ASSERT_TRUE(w.announced(1));
    w.posted.clear();

    // What another process writes meanwhile is not shown.
    w.suite().setValue(u"MenuBarOptBits"_s, qint64(0x43));
    w.window().close();
    // Closing saves what the controls show, which puts 1 over the 0x43, then announces the
    // menu-bar change followed by the general update.
    ASSERT_TRUE(w.announced(2));
    EXPECT_FALSE(w.window().isVisible());
    EXPECT_EQ(w.posted.names(), (QStringList{menuBarChange, update}));
    EXPECT_EQ(w.objectsOf(update), QStringList{u"(none)"_s});
    EXPECT_EQ(w.suiteFileOnDisk().value(u"MenuBarOptBits"_s), QVariant(qint64(1)));

    // Opens the same window again without reading the settings into it: the date stays off and the
    // analog icon too.
    w.prefs().showPanel();
    EXPECT_TRUE(w.window().isVisible());
    EXPECT_TRUE(w.window().bTimeShow->isChecked());
    EXPECT_FALSE(w.window().bShowDate->isChecked());
    EXPECT_FALSE(w.window().bShowClockICON->isChecked());
}

TEST(PrefsMenu, TheFontPanelClosingSavesTheMenuBarAndChangingTabsPutsItAway)
{
    PrefsWindow w;
    w.prefs().showPanel();
    w.window().dateFontButton->click();
    // The pointer is kept and used again below, which relies on the panel reusing its window when
    // it is opened a second time.
    QWidget* panel = w.fontPanel.window();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    panel->close();
    ASSERT_TRUE(w.announced(1));
    EXPECT_EQ(w.posted.names(), QStringList{menuBarChange});

    w.window().dateFontButton->click();
    ASSERT_TRUE(panel->isVisible());
    w.window().theTabs->setCurrentIndex(1);
    EXPECT_FALSE(panel->isVisible());
    // Put away, not closed: nothing more is saved.
    EXPECT_TRUE(w.announced(1));
    EXPECT_EQ(w.posted.count(), 1);
}

TEST(PrefsMenu, TheExtrasBoxesFollowTheMenuBarAndLoadOrRemoveTheirExtras)
{
    PrefsWindow w;
    // Must be set before the window opens, because the boxes take their state from what the menu
    // bar reports as loaded.
    w.menuBar.loaded = {SuiteExtras::clockIdentifier, SuiteExtras::todoIdentifier};
    w.prefs().showPanel();
    // The menu bar's answer comes later through the event loop; the to-do box turning on shows
    // that it has arrived, so the other boxes can be checked.
    ASSERT_TRUE(w.settle([&] { return w.window().bShowTodo->isChecked(); }));
    EXPECT_TRUE(w.window().bShowTovana->isChecked());
    EXPECT_FALSE(w.window().bShowASM->isChecked());
    EXPECT_TRUE(w.window().bShowTodo->isEnabled());

    w.window().bShowASM->click();
    ASSERT_TRUE(w.settle([&] { return w.menuBar.loaded.contains(SuiteExtras::switcherIdentifier); }));
    // The switcher's bit is 0x2000, and 0x58D9 with it is 0x78D9. Loading and saving both finish
    // some time after the click, hence the separate waits.
    ASSERT_TRUE(w.settle([&] { return w.suiteFileOnDisk().value(u"MenuItemOptBits"_s) == QVariant(qint64(0x78D9)); }));
    EXPECT_EQ(w.prefs().MenuItemFlags(), 0x78D9);

    w.window().bShowTodo->click();
    ASSERT_TRUE(w.settle([&] { return !w.menuBar.loaded.contains(SuiteExtras::todoIdentifier); }));
    // The to-do extra has its bit, 0x8, in the menu-bar flags and not in the item flags where the
    // switcher's is.
    EXPECT_EQ(w.prefs().menuFlags() & 0x8, 0);
}

// Before the menu bar has answered, a save keeps the extras the settings ask
// for: the switcher's bit is not dropped because its box was never set.
TEST(PrefsMenu, ASaveBeforeTheMenuBarAnsweredKeepsTheSwitchersBit)
{
    PrefsWindow w;
    w.suite().setValue(u"MenuItemOptBits"_s, qint64(0x78D9));
    w.suite().synchronise();
    // Called straight after the settings are written, with no run of the event loop in between
    // that would let the menu bar answer.
    w.prefs().SaveMenuItemSettings();
    w.suite().synchronise();
    EXPECT_EQ(w.suiteFileOnDisk().value(u"MenuItemOptBits"_s), QVariant(qint64(0x78D9)));
    EXPECT_TRUE(w.window().bShowASM->isChecked());
}

TEST(PrefsMenu, TheQuitSheetEitherQuitsAllOrHidesTheWindow)
{
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "Quit" : "Close");
        PrefsWindow w;
        w.menuBar.loaded = {SuiteExtras::clockIdentifier, SuiteExtras::switcherIdentifier, SuiteExtras::todoIdentifier};
        bool terminated = false;
        // The request to quit is just recorded here, so the test process itself goes on running.
        QObject::connect(&w.prefs(), &PrefsMenuDelegate::terminateRequested, [&] { terminated = true; });
        w.prefs().showPanel();
        w.window().quitButton->click();
        ASSERT_EQ(w.alerts.open().size(), 1);
        EXPECT_EQ(w.alerts.open().constFirst().alert.title, u"Quit Tovana"_s);
        // The first button of the sheet quits and the second merely closes the window.
        w.alerts.answer(quit ? tovana::AlertPanel::Answer::First : tovana::AlertPanel::Answer::Second);
        // The result is left unused on purpose: after Close the condition stays false and the full
        // three seconds pass, which gives an unwanted request time to show.
        w.settle([&] { return terminated; }, 3s);
        EXPECT_EQ(terminated, quit);
        // Quitting takes all three extras out of the menu bar, while closing leaves them loaded.
        EXPECT_EQ(w.menuBar.loaded.isEmpty(), quit);
        EXPECT_FALSE(w.window().isVisible());
    }
}

} // namespace
