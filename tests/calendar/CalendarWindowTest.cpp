// The calendar window driven as a user does, offscreen: keys, clicks, the
// toolbar, the context menu, the notices and the window's level and frame.

#include "CalendarWindowFixture.h"
#include "MadeUpPeople.h"

#include "CalendarPopupButton.h"
#include "ToolbarCustomizeDialog.h"
#include "WindowFrameString.h"

#include "FakePrograms.h"
#include "LogCapture.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Lets GoogleTest print a date as 2025-07-15 in a failed comparison. It has to be in QDate's own
// namespace, the global one, to be found.
static void PrintTo(const QDate& date, std::ostream* os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

namespace {

// Writes a separator as a dash, so that one comparison covers the titles, their order and the
// breaks between the groups.
QStringList titlesOf(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* item : menu.actions())
        titles << (item->isSeparator() ? u"-"_s : item->text());
    return titles;
}

// Gives null both when no item has the title and when the item has no submenu, so callers assert
// the result before using it.
QMenu* submenuTitled(const QMenu& menu, const QString& title)
{
    for (const QAction* item : menu.actions()) {
        if (item->text() == title)
            return item->menu();
    }
    return nullptr;
}

// Sends real key events to the view and checks three places that must agree after each row: the
// controller's date, the view's date and the month popup.
TEST_F(CalendarWindowTest, KeysStepFromTheEndsOfJanuaryAndFebruaryWithoutOverflowing)
{
    // A cut day stays cut: 31 January becomes 29 February with the first Right and 29 March with
    // the second, not 31 March. In the last row Home returns to the clock's day after two years
    // forwards, by way of 28 February 2026.
    const struct {
        const char* name;
        QDate today;
        QList<int> keys;
        QDate want;
    } cases[] = {
        {"31 January, right: February", {2024, 1, 31}, {Qt::Key_Right}, {2024, 2, 29}},
        {"31 January, right twice: March", {2024, 1, 31}, {Qt::Key_Right, Qt::Key_Right}, {2024, 3, 29}},
        {"31 January, left", {2024, 1, 31}, {Qt::Key_Left}, {2023, 12, 31}},
        {"31 January, page up", {2024, 1, 31}, {Qt::Key_PageUp}, {2025, 1, 31}},
        {"31 January, end", {2024, 1, 31}, {Qt::Key_End}, {2024, 12, 31}},
        {"29 February, up: February 2025", {2024, 2, 29}, {Qt::Key_Up}, {2025, 2, 28}},
        {"29 February, down: February 2023", {2024, 2, 29}, {Qt::Key_Down}, {2023, 2, 28}},
        {"29 February, page down", {2024, 2, 29}, {Qt::Key_PageDown}, {2023, 2, 28}},
        {"29 February, F1", {2024, 2, 29}, {Qt::Key_F1}, {2024, 1, 29}},
        {"29 February, up, up, home", {2024, 2, 29}, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Home}, {2024, 2, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before shown(), because the new window opens on the clock's day. Noon UTC keeps the
        // date away from midnight.
        clock.setNow(QDateTime(c.today, QTime(12, 0), QTimeZone::utc()));
        shown();
        ASSERT_EQ(calendar().currentDate(), c.today);
        for (const int key : c.keys)
            QTest::keyClick(&view(), Qt::Key(key));
        EXPECT_EQ(calendar().currentDate(), c.want);
        EXPECT_EQ(view().getCurDate(), c.want);
        // The popup counts its items from 0, the date its months from 1: February is item 1.
        EXPECT_EQ(calendar().monthPopup()->indexOfSelectedItem(), c.want.month() - 1);
        // The next row needs a controller that starts from its own today.
        dropCalendar();
    }
}

TEST_F(CalendarWindowTest, OctoberInAsuncionStartsOnTheFirstAlthoughItsMidnightNeverCame)
{
    // Paraguay went from 00:00 straight to 01:00 on 1 October 2023.
    tovana::test::ScopedTimeZone asuncion("America/Asuncion");
    const QTimeZone zone("America/Asuncion");
    // The virtual clock gets the same zone as the process, so both agree on which local day an
    // instant falls.
    clock.setSystemTimeZone(zone);
    // Local time is four hours behind UTC before the change and three after it. 03:59 UTC is
    // therefore 23:59 on 30 September, 04:00 UTC is already 01:00 on 1 October, and 02:59 UTC on 1
    // November is 23:59 on 31 October.
    const struct {
        const char* name;
        const char* now;
        QDate today;
    } cases[] = {
        {"the last minute of September", "2023-10-01T03:59:00Z", {2023, 9, 30}},
        {"the first minute of October", "2023-10-01T04:00:00Z", {2023, 10, 1}},
        {"the end of October", "2023-11-01T02:59:00Z", {2023, 10, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setNow(utc(c.now));
        shown();
        QTest::keyClick(&view(), Qt::Key_Home);
        EXPECT_EQ(calendar().currentDate(), c.today);
        dropCalendar();
    }

    // This is 01:30 local time on 1 October, shortly after the midnight that was skipped.
    clock.setNow(utc("2023-10-01T04:30:00Z"));
    storeSettings(1);
    shown();
    QTest::keyClick(&view(), Qt::Key_Left);
    EXPECT_EQ(calendar().currentDate(), QDate(2023, 9, 1));
    // Two steps right go from September through October to November, and the Left further down
    // comes back to October, so the month is entered from both sides.
    QTest::keyClick(&view(), Qt::Key_Right);
    QTest::keyClick(&view(), Qt::Key_Right);
    EXPECT_EQ(calendar().currentDate(), QDate(2023, 11, 1));
    QTest::keyClick(&view(), Qt::Key_Left);
    // The first of October is where a click finds it: the grid's first Sunday.
    const std::optional<QPoint> first = pointOfDay(10, 1);
    ASSERT_TRUE(first);
    // The 2nd is found as well, because the order of the two days shows the column: a first day
    // shifted by one would not stand to the left of the 2nd in the same row.
    const std::optional<QPoint> second = pointOfDay(10, 2);
    ASSERT_TRUE(second);
    EXPECT_LT(first->x(), second->x()) << "Sunday 1 October comes before Monday 2 October in its row";
    EXPECT_NEAR(first->y(), second->y(), view().height() / 8.0);
}

// Presses F8 through a whole round and compares four things after each press: the option, the
// window flags, the visibility and the stored text.
TEST_F(CalendarWindowTest, TheLevelKeyGoesRoundFloatingNormalDesktopWithoutClosingTheCalendar)
{
    // Starts at level 2, floating, so that the first press leads to normal.
    storeSettings(2, 0, 2);
    shown();
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The levels go 2, 1, 0 and back to 2. Level 1 sets neither hint, 0 keeps the window at the
    // bottom, and 2 keeps it on top.
    const struct {
        int level;
        bool above;
        bool below;
    } steps[] = {{1, false, false}, {0, false, true}, {2, true, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        QTest::keyClick(&view(), Qt::Key_F8);
        drain();
        EXPECT_EQ(calendar().options().packed.windowLevel, step.level);
        EXPECT_EQ(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint), step.above);
        EXPECT_EQ(window()->windowFlags().testFlag(Qt::WindowStaysOnBottomHint), step.below);
        // Qt hides a widget when its window flags change, so the window has to be shown again
        // explicitly.
        EXPECT_TRUE(window()->isVisible()) << "the window is shown again after its flags change";
        // Reads the domain afresh, so the check is made on the stored text and not on a value
        // still held in memory.
        suite.refresh();
        EXPECT_TRUE(suite.string(CalendarSettings::key)->contains(u"W[%1]"_s.arg(step.level)));
    }
    // Each change of flags hid the window for a moment, and none of these may be announced as a
    // close.
    EXPECT_EQ(closeNotices(), 0);

    // Reading the options again leaves an unchanged level's window alone.
    int hides = 0;
    // Counts Hide events through an event filter. Checking the visibility afterwards would not do,
    // as a window hidden and shown again looks the same as one left alone.
    struct HideCounter : QObject {
        int& count;
        explicit HideCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                ++count;
            return false;
        }
    } counter(hides);
    window()->installEventFilter(&counter);
    // Nothing in the settings has changed since the last press, so the level is equal and the
    // window must not be rebuilt.
    calendar().UpdateCalChange();
    drain();
    EXPECT_EQ(hides, 0);
    window()->removeEventFilter(&counter);
}

TEST_F(CalendarWindowTest, EveryWayOfHidingSaysSoOnceExceptTheRebuildAndTheAnswerToTheNotice)
{
    // Each row hides the window in its own way and names the number of close notices wanted. The
    // first three are the user's doing and post one; the last three are the program's and post
    // none.
    const struct {
        const char* name;
        std::function<void(MyCal&)> hide;
        qsizetype notices;
    } cases[] = {
        {"the close button", [](MyCal& c) { c.window()->close(); }, 1},
        {"F11", [](MyCal& c) { QTest::keyClick(c.calendarView(), Qt::Key_F11); }, 1},
        {"the context menu's hide",
         [](MyCal& c) {
             // The menu ends with Hide Calendar and Minimize, so the second item from the end is
             // the one that hides.
             const QList<QAction*> items = c.contextMenu()->actions();
             items.at(items.size() - 2)->trigger();
         },
         1},
        {"a rebuild", [](MyCal& c) { c.closeForRebuild(); }, 0},
        {"the answer to the notice", [](MyCal& c) { c.hideAfterCloseNotice(); }, 0},
        {"the level key", [](MyCal& c) { QTest::keyClick(c.calendarView(), Qt::Key_F8); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown();
        // Cleared after showing and right before hiding, so that only the notices caused by this
        // row's action are counted.
        posted.clear();
        c.hide(calendar());
        drain();
        EXPECT_EQ(closeNotices(), c.notices);
        // Dropped and drained, so that events left over from this controller are handled before
        // the next one is made.
        dropCalendar();
        drain();
    }
    // Going with the application is no close either.
    shown();
    posted.clear();
    dropCalendar();
    drain();
    EXPECT_EQ(closeNotices(), 0);
}

// Drags each window type by sending mouse events straight to the window, once by a small step and
// once far above the screen, and then presses a key.
TEST_F(CalendarWindowTest, ClearWindowsMoveByOptionDragNeverAboveTheScreensAndTheBorderlessOneTakesKeys)
{
    // Type 0 does not move even with Option held. Types 2 and 3 do, but only with Option, as the
    // last row shows.
    const struct {
        const char* name;
        int windowType;
        Qt::KeyboardModifiers held;
        bool moves;
    } cases[] = {
        {"titled, Option held", 0, Qt::AltModifier, false},
        {"titled and clear, Option held", 2, Qt::AltModifier, true},
        {"borderless, Option held", 3, Qt::AltModifier, true},
        {"borderless, no Option", 3, Qt::NoModifier, false},
    };
    // The window's own mouse handling, with the pointer where the screen has it.
    const auto send = [this](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        // Worked out again for each event, because the window moves between them and the same
        // point on the screen then lies elsewhere inside it.
        const QPointF local = window()->mapFromGlobal(QPointF(global));
        // The event itself carries no modifier. Option reaches the window through the fake
        // keyboard state alone, which each row sets before the press.
        QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &event);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings(1, c.windowType);
        shown();
        window()->move(200, 150);
        drain();
        // Read back after the move instead of assumed, so the distances below count from where the
        // window really stands.
        const QPoint start = window()->pos();
        keyboard.set(c.held);
        const QPoint grab = start + QPoint(60, 120);
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        // The pointer goes 30 right and 40 down, and the window has to follow by the same amount:
        // from 200, 150 it would come to 230, 190.
        send(QEvent::MouseMove, grab + QPoint(30, 40), Qt::LeftButton);
        EXPECT_EQ(window()->pos(), c.moves ? start + QPoint(30, 40) : start);
        send(QEvent::MouseMove, QPoint(grab.x(), -2000), Qt::LeftButton);
        // The pointer at -2000 would pull the window far out of reach. Its top stops at the top of
        // the whole desktop, taken over all the screens and not just the current one.
        const int screensTop = window()->screen()->virtualGeometry().top();
        EXPECT_EQ(window()->pos().y(), c.moves ? screensTop : start.y()) << "never above the top of the screens";
        send(QEvent::MouseButtonRelease, QPoint(grab.x(), -2000), Qt::NoButton);
        // Option is let go before the key press, so that Right moves by a plain month, from 15
        // June to 15 July.
        keyboard.set(Qt::NoModifier);

        // Keys reach the window also without a frame.
        QTest::keyClick(&view(), Qt::Key_Right);
        EXPECT_EQ(calendar().currentDate(), QDate(2025, 7, 15));
        dropCalendar();
    }
}

TEST_F(CalendarWindowTest, EachMonthKeepsAtLeast64PointsEitherWayWhateverTheLayout)
{
    // Layout 6 shows 4 months across and 3 down, so the smallest view is 4 x 64 = 256 wide and 3 x
    // 64 = 192 high.
    storeSettings(6);
    shown();
    // Much smaller than allowed on purpose: the resize has to stop at the minimum size.
    window()->resize(10, 10);
    drain();
    EXPECT_GE(view().width(), 256) << "4 months across";
    EXPECT_GE(view().height(), 192) << "3 down";

    // A smaller layout lets the window shrink further.
    calendar().SetCalLayout(1);
    drain();
    // The width stays as it is and only the height is pushed down. With one month it may go to 64,
    // and ending below 192 proves that the old minimum is gone.
    window()->resize(window()->width(), 10);
    drain();
    EXPECT_GE(view().height(), 64);
    EXPECT_LT(view().height(), 192);
}

TEST_F(CalendarWindowTest, TheWindowTakesTheStoredTransparencyUnlessNoWindowCouldShowIt)
{
    // An opacity of 0 would leave a window that nobody can see, and 1.5 is no opacity at all; both
    // are replaced by the fallback 0.95. Exactly 1 is still accepted.
    const struct {
        const char* name;
        float stored;
        double shown;
    } cases[] = {
        {"half seen", 0.6f, 0.6},
        {"opaque", 1.0f, 1.0},
        {"invisible", 0.0f, 0.95},
        {"above one", 1.5f, 0.95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarSettings settings = CalendarSettings::windowFallbacks();
        settings.opacity = c.stored;
        suite.setValue(CalendarSettings::key, settings.text());
        shown();
        // Qt keeps a window's opacity in steps of 1/255, so 0.95 comes back as 242/255, about
        // 0.949; hence the tolerance.
        EXPECT_NEAR(window()->windowOpacity(), c.shown, 0.01);
        dropCalendar();
    }
}

// Follows the toolbar through several windows: the default set, a set chosen by the user, a
// damaged stored set, and at last a window type that has no toolbar.
TEST_F(CalendarWindowTest, TheToolbarHasTheDefaultItemsKeepsTheUsersOrderAndIsAbsentWithoutAFrame)
{
    shown();
    WindowToolbar* toolbar = calendar().toolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->itemIdentifiers().first(), u"PrevMonth"_s);
    EXPECT_EQ(toolbar->itemIdentifiers().size(), 18);
    EXPECT_EQ(toolbar->widgetForAction(toolbar->item(u"ChangeMonth"_s)), calendar().monthPopup());
    EXPECT_EQ(toolbar->widgetForAction(toolbar->item(u"Month Layout"_s)), calendar().layoutPopup());

    const QStringList chosen{u"Today"_s, u"NextMonth"_s, WindowToolbar::flexibleSpaceIdentifier, u"ChangeMonth"_s,
                             WindowToolbar::printIdentifier};
    // Choosing the items also stores them, which is what lets the next controller come up with the
    // same set and order.
    toolbar->setItemIdentifiers(chosen);
    dropCalendar();
    shown();
    EXPECT_EQ(calendar().toolbar()->itemIdentifiers(), chosen);
    EXPECT_EQ(calendar().toolbar()->widgetForAction(calendar().toolbar()->item(u"ChangeMonth"_s)),
              calendar().monthPopup())
        << "the popup is shown again by the new window's toolbar";

    // The print item of the user's set carries the calendar's tip and prints.
    ToolbarItem* print = calendar().toolbar()->item(WindowToolbar::printIdentifier);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->toolTip(), u"Print your calendar"_s);
    print->trigger();
    ASSERT_EQ(printing.open().size(), 1);
    EXPECT_FALSE(printing.open().at(0).print) << "the page setup comes first";
    // Answers the open page setup, so no print request is left pending when the controller is
    // dropped.
    printing.answer(tovana::PrintService::Outcome::Cancelled);

    // A damaged configuration gives the default set, and says so.
    suite.setValue(WindowToolbar::configurationKey(MyCal::toolbarIdentifier), u"nonsense"_s);
    dropCalendar();
    // Set up before the window is made, since the damaged set is noticed while the toolbar is
    // being built.
    tovana::test::LogCapture log;
    shown();
    EXPECT_EQ(calendar().toolbar()->itemIdentifiers().size(), 18);
    EXPECT_TRUE(log.containsPart(u"damaged"_s));

    dropCalendar();
    // Type 3 is the borderless window. Without a frame it has no toolbar, so toolbar() is null,
    // and its menu must not offer to customise one.
    storeSettings(2, 3);
    shown();
    EXPECT_EQ(calendar().toolbar(), nullptr);
    const QMenu* style = submenuTitled(*calendar().contextMenu(), u"Calendar Style"_s);
    ASSERT_TRUE(style);
    EXPECT_FALSE(titlesOf(*style).contains(u"Customize Toolbar…"_s));
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window()->testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(CalendarWindowTest, ItemsWorkOnlyInTheKeyWindowAndMonthOffsetNeedsSeveralMonths)
{
    storeSettings(1);
    shown();
    // Items are enabled only while their window is the active one, so the test has to wait for
    // that before it looks at them.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    WindowToolbar* toolbar = calendar().toolbar();
    EXPECT_TRUE(toolbar->item(u"Today"_s)->isEnabled());
    EXPECT_FALSE(toolbar->item(u"Month Offset"_s)->isEnabled()) << "one month has no offset";
    // Seven months now stand side by side, and the item must be enabled at once, without a new
    // window or another event.
    calendar().SetCalLayout(7);
    EXPECT_TRUE(toolbar->item(u"Month Offset"_s)->isEnabled()) << "7 x 1 has";
    EXPECT_EQ(view().cntH(), 7);

    // A second window takes the activation away, after which each toolbar item except the
    // separators has to be disabled.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    drain();
    for (const ToolbarItem* item : toolbar->items()) {
        if (!item->isSeparator()) {
            EXPECT_FALSE(item->isEnabled()) << item->identifier().toStdString();
        }
    }
}

TEST_F(CalendarWindowTest, ToolbarSwitchesChangeTheirPictureAndTheSettings)
{
    shown();
    WindowToolbar* toolbar = calendar().toolbar();
    ToolbarItem* birthdays = toolbar->item(u"Birthday"_s);
    // The cache key identifies an icon's contents, so a different key shows that the picture was
    // exchanged without comparing pixels.
    const qint64 before = birthdays->icon().cacheKey();
    birthdays->trigger();
    EXPECT_EQ(calendar().options().showAddressBDays, 1);
    EXPECT_NE(birthdays->icon().cacheKey(), before);
    // The switch is stored as soon as it is pressed, not only when the window closes.
    EXPECT_EQ(suite.integer(u"showAddressBDays"_s), 1);

    // The day position starts at its fallback 2, so one press gives 1.
    toolbar->item(u"DayPosition"_s)->trigger();
    EXPECT_EQ(calendar().options().dayPosition, 1);
    toolbar->item(u"NextMonth"_s)->trigger();
    EXPECT_EQ(calendar().currentDate(), QDate(2025, 7, 15));
    // With Option held the same item steps by six months: 15 July 2025 becomes 15 January 2026.
    keyboard.set(Qt::AltModifier);
    toolbar->item(u"NextMonth"_s)->trigger();
    EXPECT_EQ(calendar().currentDate(), QDate(2026, 1, 15)) << "six months with Option";
    keyboard.set(Qt::NoModifier);

    // The month popup moves within the shown year.
    calendar().monthPopup()->itemMenu()->actions().at(2)->trigger();
    EXPECT_EQ(calendar().currentDate(), QDate(2026, 3, 15));
    // Items count from 0 and layouts from 1, so item 4 is layout 5, which is 3 months across and 2
    // down.
    calendar().layoutPopup()->itemMenu()->actions().at(4)->trigger();
    EXPECT_EQ(calendar().options().packed.layoutTag, 5);
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(view().cntV(), 2);
}

// Rearranges the toolbar through the panel's own methods and accepts it, then checks the new
// order, what was stored, and the menus that stand in for the popups when only text is shown.
TEST_F(CalendarWindowTest, TheCustomisePanelRearrangesTheToolbarAndTextOnlyShowsThePopupsAsMenus)
{
    shown();
    calendar().myCustomizeToolBar();
    ToolbarCustomizeDialog* palette = calendar().toolbar()->customizationPalette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowModality(), Qt::WindowModal);
    EXPECT_EQ(palette->allowedList()->count(), 17);
    palette->removeToolbarItem(0); // PrevMonth
    // The positions count the list as it stands now: item 0 is the one that followed PrevMonth
    // before its removal.
    palette->moveToolbarItem(0, 2);
    palette->findChild<QComboBox*>()->setCurrentIndex(2); // text only
    // Accepting the panel is the step that applies the display mode and the new set, so the
    // toolbar is read only after this.
    palette->accept();
    drain();
    WindowToolbar* toolbar = calendar().toolbar();
    EXPECT_EQ(toolbar->itemIdentifiers().mid(0, 3), (QStringList{u"NextMonth"_s, u"Today"_s, u"ChangeMonth"_s}));
    EXPECT_EQ(toolbar->displayMode(), WindowToolbar::DisplayMode::LabelOnly);
    // The removed item must also be missing from the stored configuration, or it would return with
    // the next window.
    EXPECT_FALSE(suite.dictionary(WindowToolbar::configurationKey(MyCal::toolbarIdentifier))
                     ->value(u"TB Item Identifiers"_s)
                     .toList()
                     .contains(u"PrevMonth"_s));

    // The popups and the day position stand as menus under their labels.
    const auto menuButton = [&](const QString& label) -> QMenu* {
        // Matches the label and requires a menu, so an action with the same text but no menu is
        // passed over.
        for (QAction* action : toolbar->actions()) {
            if (action->text() == label && action->menu())
                return action->menu();
        }
        return nullptr;
    };
    QMenu* months = menuButton(u"Change Month"_s);
    ASSERT_TRUE(months);
    // It is the popup's own menu and not a copy, so a choice made in either place runs the same
    // items.
    EXPECT_EQ(months, calendar().monthPopup()->itemMenu());
    ASSERT_TRUE(menuButton(u"Month Layout"_s));
    QMenu* positions = menuButton(u"Day position"_s);
    ASSERT_TRUE(positions);
    EXPECT_EQ(titlesOf(*positions), (QStringList{u"Left"_s, u"Center"_s, u"Right"_s}));
    // The titles are in the order of the positions: Left is 0, Center 1 and Right 2.
    positions->actions().at(0)->trigger();
    EXPECT_EQ(calendar().options().dayPosition, 0);
}

TEST_F(CalendarWindowTest, TheContextMenuHoldsTheCommandsAndTheirKeys)
{
    storeSettings(5);
    shown();
    const QMenu& menu = *calendar().contextMenu();
    EXPECT_EQ(menu.title(), u"Year"_s);
    // The order matters beyond this comparison, as the test triggers Today by its position 0 and
    // Next Year by its position 7.
    EXPECT_EQ(titlesOf(menu), (QStringList{u"Today"_s, u"-"_s, u"Calendar Style"_s, u"Print"_s, u"-"_s,
                                           u"Previous Year"_s, u"Previous Month"_s, u"Next Year"_s,
                                           u"Next Month"_s, u"-"_s, u"Hide Calendar"_s, u"Minimize"_s}));
    EXPECT_EQ(menu.actions().at(0)->shortcut(), QKeySequence(Qt::Key_Home));
    const QMenu* style = submenuTitled(menu, u"Calendar Style"_s);
    ASSERT_TRUE(style);
    EXPECT_TRUE(titlesOf(*style).contains(u"12-month"_s));
    EXPECT_TRUE(titlesOf(*style).contains(u"Customize Toolbar…"_s));
    const QMenu* print = submenuTitled(menu, u"Print"_s);
    ASSERT_TRUE(print);
    EXPECT_EQ(titlesOf(*print), (QStringList{u"Print"_s, u"Print 4 months"_s, u"Print 6 months"_s}));

    menu.actions().at(7)->trigger(); // next year
    EXPECT_EQ(calendar().currentDate(), QDate(2026, 6, 15));
    menu.actions().at(0)->trigger(); // today
    EXPECT_EQ(calendar().currentDate(), QDate(2025, 6, 15));
    // The layout item is looked up by its title, so this holds wherever it stands in the submenu.
    for (QAction* item : style->actions()) {
        if (item->text() == u"1-month"_s)
            item->trigger();
    }
    EXPECT_EQ(view().cntH() * view().cntV(), 1);
    EXPECT_EQ(calendar().options().packed.layoutTag, 1);
}

TEST_F(CalendarWindowTest, AShiftClickListsTheBirthdaysOfTheDayOrElseOfTheMonth)
{
    // Ann and Bob share 3 June, Cy has a later day in June, and Di is in August, which leaves July
    // without any birthday.
    addressBook.entries = {madeUpPerson("Ann", "Lee", 6, 3, 1990), madeUpPerson("Bob", "Ray", 6, 3, 1990),
                           madeUpPerson("Cy", "", 6, 25, 1990), madeUpPerson("Di", "Fox", 8, 1, 1990)};
    storeSettings(1);
    shown();
    // The point is looked up with one month shown, so the clicked day can only be the one in June
    // 2025.
    const std::optional<QPoint> third = pointOfDay(6, 3);
    ASSERT_TRUE(third);
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::ShiftModifier, *third);
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_TRUE(alerts.open().at(0).sheet);
    EXPECT_EQ(alerts.open().at(0).window, window());
    // The alert's heading is not the one that birthdaySheet() returns for a day, Birthday for:,
    // while the list below it has the same form as there.
    EXPECT_EQ(alerts.open().at(0).alert.title, u"Birthdays on this day:"_s);
    EXPECT_EQ(alerts.open().at(0).alert.message, u"Ann Lee Sun 03 Jun 1990,\rBob Ray Sun 03 Jun 1990"_s);
    // Closes the sheet, so that the check for no open alert at the end speaks only of the later
    // clicks.
    alerts.answer(tovana::AlertPanel::Answer::First);

    // A plain click lists nothing; a month without birthdays neither.
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, *third);
    QTest::keyClick(&view(), Qt::Key_Right);
    // Looked up again after the step to July, because the old point now lies on a day of another
    // month.
    const std::optional<QPoint> july = pointOfDay(7, 10);
    ASSERT_TRUE(july);
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::ShiftModifier, *july);
    EXPECT_TRUE(alerts.open().isEmpty());
}

TEST_F(CalendarWindowTest, ADoubleClickStartsTheCalendarProgramAndShiftMinimisesFirst)
{
    tovana::test::FakePrograms programs;
    const QString program = programs.install("korganizer");
    // The last argument is action 0, the one that starts the calendar program; the usual 7 would
    // do nothing.
    storeSettings(1, 0, 1, 0);
    shown();
    const std::optional<QPoint> day = pointOfDay(6, 20);
    ASSERT_TRUE(day);
    QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, *day);
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests().at(0).path, program);
    EXPECT_TRUE(window()->isVisible());

    // Cleared so that the one notice expected below can only come from this second double click.
    posted.clear();
    // Option comes with the mouse event here, and the fake keyboard state is left untouched. The
    // window is hidden, with its close notice, and the action still runs, which makes two requests
    // in all.
    QTest::mouseDClick(&view(), Qt::LeftButton, Qt::AltModifier, *day);
    drain();
    EXPECT_FALSE(window()->isVisible()) << "Option hides the window";
    EXPECT_EQ(desktop.requests().size(), 2) << "and still runs the action";
    EXPECT_EQ(closeNotices(), 1);
}

// F5 is a function key without a use: one beep and one line in the log. The letter A is passed on
// silently, so the count stays at 1, and neither key moves the date.
TEST_F(CalendarWindowTest, FunctionKeysWithoutAMeaningBeepAndPassOn)
{
    shown();
    tovana::test::LogCapture log;
    QTest::keyClick(&view(), Qt::Key_F5);
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_TRUE(log.contains(u"function key not supported."_s));
    QTest::keyClick(&view(), Qt::Key_A);
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_EQ(calendar().currentDate(), QDate(2025, 6, 15));
}

TEST_F(CalendarWindowTest, TheNoticesReadTheSettingsAgainAndLoadANewPicture)
{
    storeSettings(1);
    shown();
    // Written while the window is open. It still shows the old layout until a notice tells it to
    // read the settings again.
    storeSettings(6);
    suite.setValue(u"CalDayPosH"_s, 0);
    suite.synchronise();
    // After this distributed notice the events are drained before the view is checked; the local
    // ones further down are checked directly after posting.
    ASSERT_TRUE(notifications->post(TovanaUpdateCalNotification));
    drain();
    EXPECT_EQ(view().cntH(), 4);
    EXPECT_EQ(view().cntV(), 3);
    EXPECT_EQ(calendar().options().dayPosition, 0);

    localNotifications.post(TovanaUpdateCalNotification);
    EXPECT_EQ(view().cntH(), 4);

    QTemporaryDir pictures;
    // The notice carries the path of the new picture. A folder is given here, and the view has to
    // recognise it as one.
    localNotifications.post(TovanaUpdateCalChangeImageNotification, tovana::NotificationObject(pictures.path()));
    EXPECT_TRUE(view().imagePathIsDir());
}

TEST_F(CalendarWindowTest, TheDayChangeNoticeRedrawsTodayAndLeavesTheShownMonths)
{
    // One minute before midnight; the clock is later moved two minutes on, into 16 June.
    clock.setNow(utc(2025, 6, 15, 23, 59));
    storeSettings(2);
    shown();
    QTest::keyClick(&view(), Qt::Key_Right);
    // Lets the repaint caused by the key finish first, because the counter below would otherwise
    // take it for the answer to the notice.
    drain();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    // The filter only counts and returns false, so the view still paints as usual.
    view().installEventFilter(&counter);
    // Today is read from the clock whenever the grid draws: the notice has to
    // have it drawn again.
    clock.setNow(utc(2025, 6, 16, 0, 1));
    ASSERT_TRUE(notifications->post(TovanaUpdateCalNotification));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000)) << "no redraw for the new day";
    // The step to July was the user's choice, and the new day must not throw the window back to
    // June.
    EXPECT_EQ(calendar().currentDate(), QDate(2025, 7, 15)) << "the shown months stay";
    view().removeEventFilter(&counter);
}

TEST_F(CalendarWindowTest, TheWindowKeepsItsFrameUnderItsAutosaveName)
{
    shown();
    // The name is given before the window moves, since the frame is stored under it when the
    // geometry changes.
    calendar().setFrameAutosaveName(MyCal::frameAutosaveName);
    window()->setGeometry(120, 90, 500, 380);
    drain();
    const std::optional<QString> kept = suite.string(WindowFrameString::key(MyCal::frameAutosaveName));
    ASSERT_TRUE(kept);
    EXPECT_EQ(WindowFrameString::scan(*kept), QRect(120, 90, 500, 380));

    dropCalendar();
    shown();
    // The new window takes the stored frame when it gets the same name, so both the place and the
    // size return without being set again.
    calendar().setFrameAutosaveName(MyCal::frameAutosaveName);
    EXPECT_EQ(window()->geometry(), QRect(120, 90, 500, 380));
}

} // namespace
