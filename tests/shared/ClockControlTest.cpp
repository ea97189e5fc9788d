/*
 * Drives a clock control in a window of its own by mouse, keys, accessibility calls and context
 * menu, and checks the time it ends up with. The fixture stands at 08:20 on a virtual clock, and
 * input is delivered synchronously, so a test can read the time back on its next line. The steps
 * of a test build on each other: each expected time is counted from the one before. Where editing
 * is switched off, the same kinds of input must leave 08:20 alone.
 */
#include "ClockControl.h"
#include "ClockControlAccessible.h"
#include "ClockFaceResources.h"

#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "calendar/TimeZones.h"
#include "input/FakeKeyboardState.h"
#include "time/VirtualClock.h"

#include <QAccessible>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A 100-point clock on a clock standing at 2024-06-14 08:20 in Berlin, in a
// window of its own.
class ClockControlTest : public ::testing::Test {
protected:
    ClockControlTest()
    {
        clock.setSystemTimeZone(berlin);
        control.setTimeZone(berlin);
        control.setTime(control.time().at(clock.now()));
        // The mouse positions in the tests rest on this size: it puts the dial's centre at (50,
        // 50) and makes its radius 50.
        control.resize(100, 100);
        control.show();
    }

    // QTime compares more than hours and minutes, so expecting QTime(3, 0) also checks that the
    // seconds are zero.
    QTime shown() const { return control.time().timeOfDay(); }

    // Sends a mouse event straight to the control and says whether it took it.
    bool mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held = Qt::LeftButton)
    {
        // No single button causes a move, so Qt wants NoButton here and the buttons still down in
        // held. A release has to pass held as NoButton, or the event would claim that the left
        // button is still down.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, control.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &event);
        return event.isAccepted();
    }

    // Qt's accessibility cache owns the interface; callers must not delete it.
    QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&control); }

    // The order of these members matters: clock is built from berlin, and control from clock,
    // keyboard and resources. Being last, control is also destroyed before the objects it was
    // given.
    const QTimeZone berlin = tovana::TimeZones::zoneNamed(u"Europe/Berlin").value();
    tovana::VirtualClock clock{tovana::TimeZones::atLocalTime(QDate(2024, 6, 14), QTime(8, 20), berlin)};
    tovana::FakeKeyboardState keyboard;
    ClockFaceResources resources{tovana::Bundle()};
    ClockControl control{clock, keyboard, resources, nullptr};
};

} // namespace

TEST_F(ClockControlTest, DraggingTheHourHandSetsTheTimeAtEveryStep)
{
    QSignalSpy changes(&control, &ClockControl::timeChanged);
    // The press itself is the first step: 3 o'clock.
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {80, 50}));
    // (80, 50) lies straight to the right of the centre, at 90 degrees; with 30 degrees to the
    // hour that is 3:00. It stays in the morning because the time was 08:20.
    EXPECT_EQ(shown(), QTime(3, 0));
    EXPECT_TRUE(mouse(QEvent::MouseMove, {50, 80}));
    EXPECT_EQ(shown(), QTime(6, 0));
    // At the very centre the pointer has no direction: the time stays.
    EXPECT_TRUE(mouse(QEvent::MouseMove, {50, 50}));
    EXPECT_EQ(shown(), QTime(6, 0));
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton));
    // The press and the first move each changed the time; the move to the centre and the release
    // must not emit the signal.
    EXPECT_EQ(changes.count(), 2);
    // After the release a move changes nothing.
    mouse(QEvent::MouseMove, {20, 50}, Qt::NoButton);
    EXPECT_EQ(shown(), QTime(6, 0));
}

TEST_F(ClockControlTest, APressOutsideTheDialSwitchesAmAndPmOnceAndDoesNotDrag)
{
    // (3, 3) is 47 points from the centre on both axes, about 66 in all, and so beyond the dial.
    // The press turns 08:20 into 20:20, and the move that follows, with the button still down,
    // must not become a drag to 3 o'clock.
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {3, 3}));
    EXPECT_EQ(shown(), QTime(20, 20));
    mouse(QEvent::MouseMove, {80, 50});
    mouse(QEvent::MouseButtonRelease, {80, 50}, Qt::NoButton);
    EXPECT_EQ(shown(), QTime(20, 20));
}

TEST_F(ClockControlTest, ArrowKeysMoveAMinuteOrAQuarterAndSpaceSwitchesAmPm)
{
    QTest::keyClick(&control, Qt::Key_Right);
    EXPECT_EQ(shown(), QTime(8, 21));
    // The fake keyboard is not touched in this test, so the quarter of an hour comes from the
    // modifier in the key event: 08:21 becomes 08:36.
    QTest::keyClick(&control, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(shown(), QTime(8, 36));
    QTest::keyClick(&control, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(shown(), QTime(8, 20));
    QTest::keyClick(&control, Qt::Key_Space);
    EXPECT_EQ(shown(), QTime(20, 20));
}

TEST_F(ClockControlTest, AClockThatCannotBeEditedLeavesPressesAndKeysAlone)
{
    control.setChangeTime(false);
    QSignalSpy changes(&control, &ClockControl::timeChanged);
    // Not taken, so the window under it sees the press (the floating
    // clocks' window is dragged by it).
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, {80, 50}));
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, {3, 3}));
    QTest::keyClick(&control, Qt::Key_Right);
    QTest::keyClick(&control, Qt::Key_Space);
    EXPECT_FALSE(control.performClick());
    EXPECT_EQ(shown(), QTime(8, 20));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ClockControlTest, ScreenReadersSeeAClockWhoseValueIsItsTime)
{
    QAccessibleInterface* clockFace = accessible();
    ASSERT_NE(clockFace, nullptr);
    EXPECT_EQ(clockFace->role(), QAccessible::Clock);
    EXPECT_EQ(clockFace->text(QAccessible::Name), u"Analog Clock"_s);
    EXPECT_EQ(clockFace->text(QAccessible::Value), u"08:20:00"_s);
    ASSERT_NE(clockFace->textInterface(), nullptr);
    EXPECT_EQ(clockFace->textInterface()->text(0, clockFace->textInterface()->characterCount()), u"08:20:00"_s);
    EXPECT_FALSE(clockFace->state().readOnly);

    control.setAccessibleName(u"Alarm time"_s);
    // The interface fetched before the renaming is asked again, so the name has to be looked up at
    // each call and not kept from the start.
    EXPECT_EQ(clockFace->text(QAccessible::Name), u"Alarm time"_s);

    auto* ours = dynamic_cast<ClockControlAccessible*>(clockFace);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->appleSynthesis(),
              u"At the tone, the time will be 08:20:00, [[inpt phon]] b1IY IY IY IY IY IY IY"_s);
}

TEST_F(ClockControlTest, AScreenReaderSetsQuarterToEightInTheEvening)
{
    QAccessibleInterface* clockFace = accessible();
    ASSERT_NE(clockFace, nullptr);
    // As AT-SPI's SetTextContents does: the whole text replaced.
    QAccessibleEditableTextInterface* editable = clockFace->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // The range covers all eight characters of "08:20:00". The new text has no seconds, so they
    // become zero, and PM turns 7:45 into 19:45.
    editable->replaceText(0, clockFace->textInterface()->characterCount(), u"7:45 PM"_s);
    EXPECT_EQ(shown(), QTime(19, 45));
    EXPECT_EQ(clockFace->text(QAccessible::Value), u"19:45:00"_s);

    clockFace->setText(QAccessible::Value, u"7:45 AM"_s);
    EXPECT_EQ(shown(), QTime(7, 45));
    // A text that is no time changes nothing.
    clockFace->setText(QAccessible::Value, u"noon"_s);
    EXPECT_EQ(shown(), QTime(7, 45));
}

TEST_F(ClockControlTest, IncreaseAndDecreaseMoveTheTimeAsTheArrowKeysDo)
{
    QAccessibleActionInterface* actions = accessible()->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()), u"Increment"_s);
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::decreaseAction()), u"Decrement"_s);

    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(shown(), QTime(8, 21));
    // An accessibility action carries no modifiers, so Shift can only come from the keyboard state
    // given to the constructor. With it held, a step is fifteen minutes: 08:21 to 08:36 and back.
    keyboard.set(Qt::ShiftModifier);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(shown(), QTime(8, 36));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(shown(), QTime(8, 21));
}

TEST_F(ClockControlTest, AClockThatCannotBeEditedOffersNoActionAndTakesNoText)
{
    control.setChangeTime(false);
    QAccessibleInterface* clockFace = accessible();
    ASSERT_NE(clockFace, nullptr);
    EXPECT_TRUE(clockFace->state().readOnly);
    EXPECT_EQ(clockFace->editableTextInterface(), nullptr);
    QAccessibleActionInterface* actions = clockFace->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));

    // A client can call an action without looking at the names first, so leaving them out of the
    // list is not enough: the calls must do nothing too.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    clockFace->setText(QAccessible::Value, u"7:45 PM"_s);
    EXPECT_EQ(shown(), QTime(8, 20));
    EXPECT_EQ(clockFace->text(QAccessible::Value), u"08:20:00"_s);
}

TEST_F(ClockControlTest, TheContextMenuShowsTheTimeAndTheZone)
{
    const std::unique_ptr<QMenu> menu = control.menuForEvent();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), u"08:20:00"_s);
    EXPECT_FALSE(items.at(0)->isEnabled());
    EXPECT_TRUE(items.at(1)->isSeparator());
    // The abbreviation depends on the date: in the middle of June Berlin is on summer time, hence
    // CEST and not CET.
    EXPECT_EQ(items.at(2)->text(), u"Time Zone - CEST"_s);
    EXPECT_FALSE(items.at(2)->isEnabled());
}
