/*
 * Drives the controller inside the test process and checks that the hot key, the menu command and
 * the notices on the bus all act on one calendar window. SetUp() stores the settings, launches and
 * then clears the recorded notices, so the counts cover only what a test does. The application
 * also hears its own notices, so the tests call drain() before they count, to let such an echo
 * take effect first.
 */
#include "AppFixture.h"

#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "settings/SettingsDomain.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Only the first T field differs between calls, so changing from one string to the other changes
// the window type and nothing else.
QString calendarOfType(int type)
{
    return u"Calendar: S[0] W[1] D[0] M[2] W[0] T[%1] V[0] T[0.950] G[0 1] 0 K[1]"_s.arg(type);
}

class CalendarToggleTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The settings have to be stored before launch(), which is to find the first run done and
        // the hot key switched on.
        suite().setValue(u"WelcomeDisplayed"_s, true);
        suite().setValue(u"MenuItemOptBits"_s, qint64(0x58D9));
        suite().setValue(u"calSettings"_s, calendarOfType(0));
        suite().setValue(u"CalHotKeyEnabled"_s, true);
        suite().synchronise();
        launch();
        posted.clear();
    }

    // There may be no window yet, so the pointer is tested first.
    bool calendarShown() { return controller().calendarWindow() && controller().calendarWindow()->isVisible(); }
    qsizetype closeNotices() const { return posted.names().count(TovanaCalCloseNotification); }
};

TEST_F(CalendarToggleTest, TheHotKeyAndTheMenuCommandShowAndHideTheSameWindow)
{
    ASSERT_TRUE(hotKeys.isRegistered(u"TovanaHotKeyCal"_s));
    ASSERT_TRUE(hotKeys.press(u"TovanaHotKeyCal"_s));
    ASSERT_TRUE(calendarShown());
    // A QPointer becomes null when its widget is deleted, so the comparisons below also notice a
    // window that was destroyed and made again at the same address.
    const QPointer<QWidget> window = controller().calendarWindow();
    for (const bool shownAfter : {false, true, false}) {
        ASSERT_TRUE(hotKeys.press(u"TovanaHotKeyCal"_s));
        drain();
        EXPECT_EQ(calendarShown(), shownAfter);
        EXPECT_EQ(controller().calendarWindow(), window.data()) << "the window was made anew";
    }
    controller().orderCalendar();
    EXPECT_TRUE(calendarShown());
    controller().orderCalendar();
    EXPECT_FALSE(calendarShown());
    // Each hide tells the clock, once, so its calendar item follows; the
    // application's own answer to the notice changes nothing more.
    drain();
    // Two hides by the hot key in the loop and one by the second orderCalendar() make three.
    EXPECT_EQ(closeNotices(), 3);
    EXPECT_FALSE(calendarShown());
    EXPECT_EQ(controller().calendarWindow(), window.data());
}

TEST_F(CalendarToggleTest, ValidatingTheMenuChangesNothing)
{
    controller().orderCalendar();
    const QPointer<QWidget> window = controller().calendarWindow();
    // The answer is false while the calendar is shown and true once it is hidden. Asking several
    // times must neither toggle the window nor send a notice.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(controller().validateMenuItem(u"Calendar Window…"_s));
    drain();
    EXPECT_TRUE(calendarShown());
    EXPECT_EQ(controller().calendarWindow(), window.data());
    EXPECT_EQ(closeNotices(), 0);
    controller().orderCalendar();
    EXPECT_TRUE(controller().validateMenuItem(u"Calendar Window…"_s));
}

TEST_F(CalendarToggleTest, ANewWindowTypeRebuildsTheWindowWithoutClosingTheCalendar)
{
    controller().orderCalendar();
    QPointer<QWidget> old = controller().calendarWindow();
    // An unusual place, so that the check of the top left corner below proves that the position
    // was carried over.
    old->setGeometry(40, 60, 300, 200);

    suite().setValue(u"calSettings"_s, calendarOfType(3));
    suite().synchronise();
    // The calendar is already shown, so this command has only the new type to act on.
    ASSERT_TRUE(notifications->post(TovanaCalOpenCommand));
    drain();
    QWidget* rebuilt = controller().calendarWindow();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, old.data());
    EXPECT_TRUE(rebuilt->isVisible());
    EXPECT_EQ(rebuilt->geometry().topLeft(), QPoint(40, 60));
    // Type 3 has no frame, which shows that the new settings were used and the window was not just
    // made again.
    EXPECT_TRUE(rebuilt->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The rebuild's own close is nobody's business: the clock still sees the
    // calendar open, and no echo hides the new window.
    EXPECT_EQ(closeNotices(), 0);
    EXPECT_TRUE(calendarShown());
}

TEST_F(CalendarToggleTest, ClosingTheWindowTellsEveryoneOnceAndHidesIt)
{
    controller().orderCalendar();
    controller().calendarWindow()->close();
    drain();
    EXPECT_EQ(closeNotices(), 1);
    EXPECT_FALSE(calendarShown());
    // The clock's "close" command hides a shown calendar without a new window.
    controller().orderCalendar();
    const QPointer<QWidget> window = controller().calendarWindow();
    // The notice the application sends when it hides the calendar also works as a command when it
    // comes from elsewhere.
    ASSERT_TRUE(notifications->post(TovanaCalCloseNotification));
    drain();
    EXPECT_FALSE(calendarShown());
    EXPECT_EQ(controller().calendarWindow(), window.data());
}

TEST_F(CalendarToggleTest, AMinimisedCalendarComesBack)
{
    controller().orderCalendar();
    controller().calendarWindow()->showMinimized();
    drain();
    if (!controller().calendarWindow()->isMinimized())
        GTEST_SKIP() << "this platform does not minimise windows";
    // Qt still counts a minimised window as visible, so a toggle that looked at isVisible() alone
    // would hide the calendar here.
    controller().orderCalendar();
    drain();
    EXPECT_FALSE(controller().calendarWindow()->isMinimized());
    EXPECT_TRUE(calendarShown());
}

} // namespace
