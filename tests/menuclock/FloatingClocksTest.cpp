/*
 * Drives the clock extra on a virtual clock through the life of its floating clocks: built by the
 * start-up actions, shown or hidden by notification, menu item or toggle, set by the tick and
 * closed on unloading. These tests first store locations and settings, then load the menu and move
 * the time forward, because nothing is shown before the start-up actions have run. The tests of
 * the window alone need no menu; they check how it snaps to the screen's edges and how its frame
 * is kept in the settings and read back.
 */
#include "ClockExtraFixture.h"

#include "ClockControl.h"
#include "FloatingClocks.h"
#include "TimeZoneWindow.h"
#include "WindowFrameString.h"

#include "TovanaNotifications.h"

#include "input/FakeKeyboardState.h"
#include "menubar/MenuItemTag.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The last of the twelve values decides whether the place gets a floating clock; the tests vary it
// and leave the rest of the record's shape alone.
QVariantList location(const QString& city, const QString& country, const QString& zone, bool floating)
{
    return {QString(), city, QString(), country, zone, 0.0, QString(), QString(), QString(), QString(), true, floating};
}

// The clock extra with four locations, three of them floating, and the
// floating clocks' settings of the test.
class FloatingClocksTest : public ClockExtraFixture {
protected:
    // Everything is stored and synchronised before the menu is loaded, so that the extra finds it
    // at its start. The call at the end names the base class because this load() hides the
    // inherited one and would otherwise be looked up instead. The default start is 10:41:13, two
    // seconds before the start-up actions build the clocks.
    TovanaMenu& load(const QString& states, bool floater, const char* at = "2024-02-05T10:41:13Z")
    {
        writeLocations({QVariant(location(u"Paris"_s, u"France"_s, u"Europe/Paris"_s, true)),
                        QVariant(location(u"London"_s, u"UK"_s, u"Europe/London"_s, false)),
                        QVariant(location(u"Tokyo"_s, u"Japan"_s, u"Asia/Tokyo"_s, true)),
                        QVariant(location(u"New York"_s, u"USA"_s, u"America/New_York"_s, true))});
        suite().setValue(u"WelcomeDisplayed"_s, true);
        suite().setValue(u"MenuItemOptBits"_s, 0x4000);
        suite().setValue(u"FloatingStates"_s, states);
        suite().setValue(u"Floater"_s, floater);
        EXPECT_TRUE(suite().synchronise().ok());
        return ClockExtraFixture::load(at);
    }

    const FloatingClocks& floating() const { return extra->floatingClocks(); }

    // Reads the zones from the clock controls themselves, in their order, so a comparison checks
    // which places were chosen and how they were sorted at once.
    QStringList zones() const
    {
        QStringList names;
        for (const ClockControl* clock : floating().clocks())
            names << QString::fromUtf8(clock->time().zone.id());
        return names;
    }

    // Needs a window, so call it only once the clocks have been built. The labels are found as
    // children of the window, at any depth.
    QStringList labels() const
    {
        QStringList texts;
        for (const QLabel* label : floating().window()->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    // Gives "(none)" when the menu has no such item, so that a missing item shows up as a failed
    // comparison and not as a crash.
    QString menuItem() const
    {
        const QAction* item = tovana::itemWithTag(extra->menu(), TovanaMenu::floatingClocksItemTag);
        return item ? item->text() : u"(none)"_s;
    }
};

// London is the one record not marked as floating and has to be left out. Three clocks in two
// columns need two rows, the second half filled.
TEST_F(FloatingClocksTest, ShowsOneClockPerFloatingLocationInTheListsOrder)
{
    load(u"Floating: 1 1 1 1 1 0 1 1 72.000 2.000 0.750 1 1"_s, true);
    EXPECT_FALSE(extra->floatingClocksShown()) << "not before the start-up actions";
    EXPECT_EQ(menuItem(), u"Show Floating Clocks"_s);
    advanceTo("2024-02-05T10:41:15.100Z");
    ASSERT_TRUE(extra->floatingClocksShown());
    EXPECT_EQ(zones(), (QStringList{u"Europe/Paris"_s, u"Asia/Tokyo"_s, u"America/New_York"_s}));
    EXPECT_EQ(labels(), (QStringList{u"Paris, France"_s, u"Tokyo, Japan"_s, u"New York, USA"_s}));
    const FloatingClockLayout& layout = floating().layout();
    EXPECT_EQ(layout.columns, 2);
    EXPECT_EQ(layout.rows, 2);
    const TimeZoneWindow* window = floating().window();
    // In eight bits 0.75 becomes 191 of 255, about 0.749, so an exact comparison would fail.
    EXPECT_NEAR(window->windowOpacity(), 0.75, 0.01) << "kept in eight bits";
    EXPECT_EQ(window->level(), TimeZoneWindow::Normal);
    // The content size has fractions and a window has whole pixels; rounding up keeps the last row
    // and column from being cut off.
    EXPECT_EQ(window->size(), QSize(qCeil(layout.contentSize.width()), qCeil(layout.contentSize.height())));
    for (const ClockControl* clock : floating().clocks()) {
        // The clocks only display: neither the control nor its cell may let a click change the
        // time.
        EXPECT_FALSE(clock->isEnabled());
        EXPECT_FALSE(clock->cell().changeTime());
        EXPECT_EQ(clock->cell().clockType(), 1);
    }
    EXPECT_EQ(menuItem(), u"Hide Floating Clocks"_s);
}

// The cases run one after another on the same menu, so each also proves that nothing of the one
// before lingers. The first number of the text says shown or hidden, yet the stored Floater
// setting wins over it. The second sets the level: 0 is kept below, 1 normal, 2 kept above. The
// seventh is the column count less one, so 4 asks for five columns.
TEST_F(FloatingClocksTest, TheNotificationShowsOrHidesThemAsFloaterSays)
{
    load(u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s, true);
    advanceTo("2024-02-05T10:41:15.100Z");
    ASSERT_TRUE(extra->floatingClocksShown());

    const struct {
        const char* name;
        bool floater;
        std::optional<QString> object;
        bool shown;
        bool digital;
        int columns;
        TimeZoneWindow::Level level;
    } cases[] = {
        {"the text says shown, Floater says no", false, u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s,
         false, false, 1, TimeZoneWindow::Normal},
        {"the text says hidden, Floater says yes", true, u"Floating: 0 2 0 0 0 1 4 3 48.000 4.000 0.500 0 0"_s,
         true, true, 3, TimeZoneWindow::KeptAbove},
        {"no object: the stored text", true, std::nullopt, true, false, 1, TimeZoneWindow::Normal},
        {"kept below", true, u"Floating: 1 0 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s, true, false, 1,
         TimeZoneWindow::KeptBelow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().setValue(u"Floater"_s, c.floater);
        // The setting has to be written out before the notification goes off, since the answer to
        // it depends on Floater.
        ASSERT_TRUE(suite().synchronise().ok());
        post(TovanaFloatingClockPrefsChangeNotification, c.object);
        EXPECT_EQ(extra->floatingClocksShown(), c.shown);
        EXPECT_EQ(menuItem(), c.shown ? u"Hide Floating Clocks"_s : u"Show Floating Clocks"_s);
        // With the clocks hidden there is no layout or level worth comparing.
        if (!c.shown)
            continue;
        EXPECT_EQ(floating().layout().columns, c.columns) << "five columns for three clocks become three";
        EXPECT_EQ(floating().window()->level(), c.level);
        for (const ClockControl* clock : floating().clocks())
            EXPECT_EQ(clock->cell().digitalTime(), c.digital);
    }
    // The last case stored true, and it must still be there: the notification acts on Floater but
    // does not write it.
    EXPECT_EQ(suite().boolean(u"Floater"_s), std::optional<bool>(true));
}

// Both roads flip what is shown, and the menu item is also seen to store the new state in Floater.
// The item is looked up afresh for each trigger, so the test does not rely on the same action
// staying in the menu.
TEST_F(FloatingClocksTest, TheMenuItemAndTheShiftClickShowAndHideThem)
{
    load(u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s, false);
    advanceTo("2024-02-05T10:41:15.100Z");
    EXPECT_FALSE(extra->floatingClocksShown()) << "Floater is off";
    tovana::itemWithTag(extra->menu(), TovanaMenu::floatingClocksItemTag)->trigger();
    EXPECT_TRUE(extra->floatingClocksShown());
    EXPECT_EQ(suite().boolean(u"Floater"_s), std::optional<bool>(true));
    tovana::itemWithTag(extra->menu(), TovanaMenu::floatingClocksItemTag)->trigger();
    EXPECT_FALSE(extra->floatingClocksShown());
    EXPECT_EQ(suite().boolean(u"Floater"_s), std::optional<bool>(false));
    extra->ToggleFloating();
    EXPECT_TRUE(extra->floatingClocksShown());
    extra->ToggleFloating();
    EXPECT_FALSE(extra->floatingClocksShown());
    EXPECT_EQ(menuItem(), u"Show Floating Clocks"_s);
}

// Floater stays on throughout. What hides the window is the new list, whose only place is not a
// floating one.
TEST_F(FloatingClocksTest, NoFloatingLocationHidesTheWindow)
{
    load(u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s, true);
    advanceTo("2024-02-05T10:41:15.100Z");
    ASSERT_TRUE(extra->floatingClocksShown());
    writeLocations({QVariant(location(u"London"_s, u"UK"_s, u"Europe/London"_s, false))});
    post(TovanaFloatingClockPrefsChangeNotification);
    EXPECT_FALSE(extra->floatingClocksShown());
}

// Ticks come 20 ms after each full second, hence the .020 in the expected times. At 10:41:40.500 a
// clock without seconds still holds 10:41:15.020, while one that shows them, by its format or by
// its hand, holds 10:41:40.020. At 10:42:00.020 all three cases agree again.
TEST_F(FloatingClocksTest, TheTickSetsThemToTheTimeAtSecondZeroUnlessTheyShowSeconds)
{
    const struct {
        const char* name;
        int secondHand;
        const char* format;
        const char* shownAt1041_40;
    } cases[] = {
        {"minutes only: still the time of the first refresh", 0, "%a %d, %1I:%M %p", "2024-02-05T10:41:15.020Z"},
        {"seconds in the format", 0, "%H:%M:%S", "2024-02-05T10:41:40.020Z"},
        {"the second hand", 1, "%a %d, %1I:%M %p", "2024-02-05T10:41:40.020Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().setValue(u"CustomFloatTime"_s, QString::fromLatin1(c.format));
        // arg() fills in the last number of the states text only. The %1I inside a format is
        // stored through its own setting beforehand and is left as it is.
        load(u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 %1"_s.arg(c.secondHand), true);
        // The start-up actions build them at 15.000 and ask the next tick for
        // a full refresh.
        advanceTo("2024-02-05T10:41:15.500Z");
        ASSERT_TRUE(extra->floatingClocksShown());
        // value(0) gives null for an empty list, which the next line catches. The pointer is then
        // kept across the ticks, so a tick has to set the existing controls and must not replace
        // them.
        const ClockControl* paris = floating().clocks().value(0);
        ASSERT_NE(paris, nullptr);
        EXPECT_EQ(paris->time().instant, utc("2024-02-05T10:41:15.020Z"));
        advanceTo("2024-02-05T10:41:40.500Z");
        EXPECT_EQ(paris->time().instant, utc(c.shownAt1041_40));
        advanceTo("2024-02-05T10:42:00.500Z");
        EXPECT_EQ(paris->time().instant, utc("2024-02-05T10:42:00.020Z")) << "second 0";
        // Thirteen characters are just the length of the lead-in; the time that follows it is not
        // compared.
        EXPECT_EQ(paris->toolTip().left(13), u"System time: "_s);
    }
}

TEST_F(FloatingClocksTest, UnloadingClosesTheWindow)
{
    load(u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s, true);
    advanceTo("2024-02-05T10:41:15.100Z");
    // A QPointer turns null when its object is destroyed, so this tells a closed and deleted
    // window from one that is merely hidden. The check comes straight after willUnload(), with no
    // event loop between, so the deletion cannot be put off.
    QPointer<TimeZoneWindow> window = floating().window();
    ASSERT_TRUE(window);
    extra->willUnload();
    EXPECT_FALSE(window);
}

// The window alone, on the offscreen screen, with its frame kept in a
// settings domain of the test's own.
class TimeZoneWindowTest : public ::testing::Test {
protected:
    // Waits until the window is really exposed, since moves made before that need not behave like
    // those of a window on the screen.
    std::unique_ptr<TimeZoneWindow> shown(const QPoint& at)
    {
        auto window = std::make_unique<TimeZoneWindow>(keyboard, host(), QRect(at, QSize(157, 150)));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    tovana::SettingsDomain& host() { return store.domain(u"tovana-menubar"_s); }

    // Moves window to `to` and lets the moves it causes settle.
    static QPoint moved(TimeZoneWindow& window, const QPoint& to)
    {
        // The window may answer this move with one of its own to snap to an edge. The wait lets
        // that happen, so pos() gives the place where it came to rest.
        window.move(to);
        QTest::qWait(30);
        return window.pos();
    }

    // The store needs the folder and the clock, so both are declared before it and destroyed after
    // it.
    QTemporaryDir folder;
    tovana::VirtualClock clock{utc("2024-02-05T10:41:13Z")};
    tovana::SettingsStore store{folder.path(), clock};
    tovana::FakeKeyboardState keyboard;
};

// Snapping works at 10 points from an edge and no longer at 31. With Option held the window stays
// where it was put, even 40 points past the edge. All places are counted from the usable area's
// corner, so the test does not depend on the size of the screen or its panels.
TEST_F(TimeZoneWindowTest, SnapsToTheEdgesOfTheUsableAreaUnlessOptionIsHeld)
{
    const std::unique_ptr<TimeZoneWindow> window = shown(QPoint(300, 200));
    const QRect visible = window->visibleFrame();
    ASSERT_TRUE(visible.isValid());
    const struct {
        const char* name;
        Qt::KeyboardModifiers held;
        QPoint to;
        QPoint lands;
    } cases[] = {
        {"10 from the left", Qt::NoModifier, visible.topLeft() + QPoint(10, 200),
         visible.topLeft() + QPoint(0, 200)},
        {"31 from the left", Qt::NoModifier, visible.topLeft() + QPoint(31, 200),
         visible.topLeft() + QPoint(31, 200)},
        {"10 from the top", Qt::NoModifier, visible.topLeft() + QPoint(200, 10), visible.topLeft() + QPoint(200, 0)},
        {"10 from the left with Option", Qt::AltModifier, visible.topLeft() + QPoint(10, 200),
         visible.topLeft() + QPoint(10, 200)},
        {"31 from the left with Option", Qt::AltModifier, visible.topLeft() + QPoint(31, 200),
         visible.topLeft() + QPoint(31, 200)},
        {"past the left edge with Option", Qt::AltModifier, visible.topLeft() + QPoint(-40, 200),
         visible.topLeft() + QPoint(-40, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the move, because the window looks at the keys while it is being moved.
        keyboard.set(c.held);
        EXPECT_EQ(moved(*window, c.to), c.lands);
    }
}

// German writes a decimal comma, which would spoil numbers formatted by the locale. The locale
// stays set to the end, so writing and reading are both tested under it.
TEST_F(TimeZoneWindowTest, KeepsItsFrameInTheHostsSettingsWhateverTheLocale)
{
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const QString key = WindowFrameString::key(TimeZoneWindow::autosaveName);
    QRect frame;
    {
        const std::unique_ptr<TimeZoneWindow> window = shown(QPoint(300, 200));
        window->resize(157, 150);
        moved(*window, QPoint(240, 180));
        frame = window->geometry();
        window->hide();
    }
    EXPECT_EQ(frame, QRect(240, 180, 157, 150));
    // Written to the file, where the next start of the bar finds it.
    tovana::SettingsStore later(folder.path(), clock);
    const std::optional<QString> kept = later.domain(u"tovana-menubar"_s).string(key);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->startsWith(u"240 180 157 150 "_s)) << kept->toStdString();
    // The stored frame wins over the rectangle passed in, which only serves when there is none to
    // use.
    EXPECT_EQ(TimeZoneWindow(keyboard, later.domain(u"tovana-menubar"_s), QRect(0, 0, 10, 10)).geometry(), frame);

    // A frame written with decimal points by another program reads too.
    host().setValue(key, u"120.4 80.6 157.0 150.0 0 0 800 600"_s);
    // Rounded to the nearest whole: 120.4 becomes 120 and 80.6 becomes 81. Only the first four
    // numbers make up the geometry.
    EXPECT_EQ(TimeZoneWindow(keyboard, host(), QRect(0, 0, 10, 10)).geometry(), QRect(120, 81, 157, 150));
    // A damaged one is not used.
    host().setValue(key, u"120,4 80,6 157,0 150,0"_s);
    // Commas inside the numbers make the text unreadable, so the window takes the given rectangle
    // and not a half-read frame.
    EXPECT_EQ(TimeZoneWindow(keyboard, host(), QRect(5, 6, 10, 10)).geometry(), QRect(5, 6, 10, 10));
}

} // namespace
