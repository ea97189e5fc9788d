/*
 * Puts a view in a real window and checks how it turns Qt mouse events into its own events, how it
 * opens and closes the menu, what it paints and what it tells assistive technology. The fixture
 * builds the extra, its menu and a recording view anew for each test, and send() delivers events
 * with chosen times and places. The recording view keeps what reaches its handlers, and its passOn
 * flag decides whether a press goes on to open the menu. The extra owns the view although the
 * window is its Qt parent, which fixes the order of teardown.
 */
#include "TestSupport.h"

#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraView.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using tovana::MenuExtra;
using tovana::MenuExtraMouseEvent;
using tovana::MenuExtraView;

namespace {

QImage square(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Records what reaches the handlers; passes presses on only when asked.
class RecordingView : public MenuExtraView {
public:
    using MenuExtraView::MenuExtraView;

    // The press is recorded before it is passed on, so the record is complete whatever opening or
    // closing the menu sets off.
    void mouseDown(const MenuExtraMouseEvent& event) override
    {
        downs.push_back(event);
        if (passOn)
            passClickOn();
    }
    void mouseUp(const MenuExtraMouseEvent& event) override { ups.push_back(event); }

    // Off by default, so tests that only count clicks can press repeatedly without opening a menu.
    bool passOn = false;
    std::vector<MenuExtraMouseEvent> downs;
    std::vector<MenuExtraMouseEvent> ups;
};

// An extra with a menu and a recording view, in a window that puts the view
// at a known place.
class ViewFixture : public ::testing::Test {
protected:
    // The view is replaced first and placed in the window afterwards. Both its parent and its
    // position are set before show(), so that it appears together with the window.
    void SetUp() override
    {
        extra = std::make_unique<MenuExtra>(u"/nowhere/Probe.menu"_s);
        extra->setImage(square(Qt::red));
        extra->setAlternateImage(square(Qt::blue));
        auto* menu = new QMenu();
        menu->addAction(u"Open Probe"_s);
        extra->setMenu(menu);
        // Wider than the 16 pixel image, so the view's width shows that a set length is obeyed.
        extra->setLength(30);
        view = new RecordingView(extra.get());
        extra->setView(view);
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 0, 200, MenuExtra::barThickness());
        view->setParent(window.get());
        // Has to follow setParent(), which moves a widget to the origin of its new parent.
        view->move(viewOffset);
        window->show();
    }

    void TearDown() override
    {
        // A test may end, or stop at a failed assertion, with the menu still open; it is closed
        // while the extra is still there to do it.
        extra->closeMenu();
        extra.reset(); // deletes the view before its window goes
        window.reset();
    }

    // A mouse event at `at` in the view, as the platform would deliver it.
    void send(QEvent::Type type, Qt::MouseButton button, ulong time, QPoint at = QPoint(5, 5),
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt reports the buttons held after the event, so a release of the only button leaves
        // none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // The same point is given in view, window and screen coordinates: (5, 5) in the view is
        // (45, 5) in the window.
        QMouseEvent made(type, QPointF(at), QPointF(view->mapTo(window.get(), at)), QPointF(view->mapToGlobal(at)),
                         button, held, modifiers);
        // Click counting depends on these times, so they are set by hand and the tests do not
        // depend on how fast they run.
        made.setTimestamp(time);
        // Goes straight to the view and returns once it has been handled, even when an open menu
        // would otherwise receive the event.
        QApplication::sendEvent(view, &made);
    }

    // Not zero, so that mixing up view and window coordinates changes the result.
    const QPoint viewOffset{40, 0};
    std::unique_ptr<MenuExtra> extra;
    RecordingView* view = nullptr; // owned by the extra
    std::unique_ptr<QWidget> window;
};

using MenuExtraViewMouse = ViewFixture;
using MenuExtraViewDrawing = ViewFixture;
using MenuExtraViewAccessibility = ViewFixture;

// Grabbing paints the widget afresh, so the current state is seen without waiting for a repaint.
// The centre is worked out from the picture's own size in device pixels, so it holds at any screen
// ratio.
QRgb centrePixel(QWidget* widget)
{
    const QImage picture = widget->grab().toImage();
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

} // namespace

TEST_F(MenuExtraViewMouse, PressOpensTheMenuUnderTheViewAndMarksItDown)
{
    view->passOn = true;
    // The spies must exist before the press, because the signal is sent while the press is being
    // handled.
    QSignalSpy willOpen(extra.get(), &MenuExtra::menuWillOpen);
    QSignalSpy didClose(extra.get(), &MenuExtra::menuDidClose);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    // The press returns with the menu still open, so opening must not block until the menu closes.
    ASSERT_TRUE(extra->isMenuDown());
    EXPECT_EQ(willOpen.count(), 1);
    QMenu* menu = extra->menu();
    ASSERT_TRUE(menu->isVisible());
    // The menu hangs from the view's lower left corner.
    EXPECT_EQ(menu->geometry().topLeft(), view->mapToGlobal(QPoint(0, view->height())));
    EXPECT_EQ(didClose.count(), 0);

    // Hidden directly and not through closeMenu(), as happens when the user dismisses it; the
    // extra has to notice by itself.
    menu->hide();
    EXPECT_FALSE(extra->isMenuDown());
    EXPECT_EQ(didClose.count(), 1);
}

TEST_F(MenuExtraViewMouse, PressWhileTheMenuIsDownClosesItAndStillReachesTheView)
{
    view->passOn = true;
    QSignalSpy willOpen(extra.get(), &MenuExtra::menuWillOpen);
    send(QEvent::MouseButtonPress, Qt::LeftButton, 1000);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 1050);
    ASSERT_TRUE(extra->isMenuDown());

    // This press comes 4000 ms after the first, so that it counts as a new click and not as part
    // of a double click.
    send(QEvent::MouseButtonPress, Qt::LeftButton, 5000);
    EXPECT_FALSE(extra->isMenuDown()) << "a press on an open extra closes it, as in any menu bar";
    EXPECT_FALSE(extra->menu()->isVisible());
    // The view passes this press on as well, yet that must not open the menu again right after
    // closing it.
    EXPECT_EQ(willOpen.count(), 1);
    EXPECT_EQ(view->downs.size(), 2u);
}

TEST_F(MenuExtraViewMouse, ASecondClickOnTheOpenMenusWindowReachesTheViewAsADoubleClick)
{
    // With a menu open, the platform gives every press to the menu's window;
    // one that lies over the view is the view's.
    view->passOn = true;
    send(QEvent::MouseButtonPress, Qt::LeftButton, 1000);
    QMenu* menu = extra->menu();
    ASSERT_TRUE(menu->isVisible());

    // The menu starts at the view's lower edge, so in its coordinates this point is (5, 5 - view
    // height), above its top whenever the view is taller than 5.
    const QPoint overView = menu->mapFromGlobal(view->mapToGlobal(QPoint(5, 5)));
    const auto onMenu = [&](QEvent::Type type) {
        // The menu is a window of its own, so the local and the window position are the same.
        QMouseEvent made(type, QPointF(overView), QPointF(overView), QPointF(view->mapToGlobal(QPoint(5, 5))),
                         Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                         Qt::NoModifier);
        // Only 100 ms after the first press at 1000, which makes it the second click of a pair.
        made.setTimestamp(1100);
        QApplication::sendEvent(menu, &made);
    };
    onMenu(QEvent::MouseButtonPress);
    onMenu(QEvent::MouseButtonRelease);

    EXPECT_FALSE(extra->isMenuDown());
    ASSERT_EQ(view->downs.size(), 2u);
    EXPECT_EQ(view->downs[1].clickCount, 2);
    // The first press was never released in this test, so the only release is that of the second
    // click.
    ASSERT_EQ(view->ups.size(), 1u);
    EXPECT_EQ(view->ups[0].clickCount, 2);
    // The event arrived in the menu's coordinates and has to be turned back into those of the
    // view.
    EXPECT_EQ(view->ups[0].location, QPointF(5, 5));
}

TEST_F(MenuExtraViewMouse, CountsTheClicksOfADoubleClick)
{
    // Both limits are read from the platform, so the cases lie just past them everywhere. With an
    // interval of 400 ms the slow case presses again at 1401, which is 401 ms after the first
    // press but only 351 ms after its release, so the time must be measured from press to press.
    const ulong interval = ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // With a distance of 5 the far click lands at x = 11, 6 away from the first.
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    using T = QEvent::Type;
    struct Step {
        T type;
        Qt::MouseButton button;
        ulong time;
        QPoint at;
    };
    const QPoint here(5, 5);
    // The expected lists fix the number of calls as well as their counts. In the first row three
    // events report a press, but the double click repeats the press at 1150, so only two calls
    // with counts 1 and 2 are expected.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> downCounts;
        std::vector<int> upCounts;
    } cases[] = {
        {"double click, repeated as an extra event after the second press",
         {{T::MouseButtonPress, Qt::LeftButton, 1000, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050, here},
          {T::MouseButtonPress, Qt::LeftButton, 1150, here},
          {T::MouseButtonDblClick, Qt::LeftButton, 1150, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1200, here}},
         {1, 2},
         {1, 2}},
        {"double click, delivered in place of the second press",
         {{T::MouseButtonPress, Qt::LeftButton, 1000, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050, here},
          {T::MouseButtonDblClick, Qt::LeftButton, 1150, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1200, here}},
         {1, 2},
         {1, 2}},
        {"triple click",
         {{T::MouseButtonPress, Qt::LeftButton, 1000, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050, here},
          {T::MouseButtonPress, Qt::LeftButton, 1150, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1200, here},
          {T::MouseButtonPress, Qt::LeftButton, 1300, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1350, here}},
         {1, 2, 3},
         {1, 2, 3}},
        {"two clicks slower than the double-click interval",
         {{T::MouseButtonPress, Qt::LeftButton, 1000, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050, here},
          {T::MouseButtonPress, Qt::LeftButton, 1000 + interval + 1, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050 + interval + 1, here}},
         {1, 1},
         {1, 1}},
        {"two clicks of different buttons",
         {{T::MouseButtonPress, Qt::LeftButton, 1000, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050, here},
          {T::MouseButtonPress, Qt::RightButton, 1150, here},
          {T::MouseButtonRelease, Qt::RightButton, 1200, here}},
         {1, 1},
         {1, 1}},
        {"two clicks too far apart",
         {{T::MouseButtonPress, Qt::LeftButton, 1000, here},
          {T::MouseButtonRelease, Qt::LeftButton, 1050, here},
          {T::MouseButtonPress, Qt::LeftButton, 1150, here + QPoint(distance + 1, 0)},
          {T::MouseButtonRelease, Qt::LeftButton, 1200, here + QPoint(distance + 1, 0)}},
         {1, 1},
         {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied so that each case is compared with its own events alone.
        view->downs.clear();
        view->ups.clear();
        for (const Step& step : c.steps)
            send(step.type, step.button, 100000 + step.time, step.at);
        std::vector<int> downs;
        std::vector<int> ups;
        for (const auto& e : view->downs)
            downs.push_back(e.clickCount);
        for (const auto& e : view->ups)
            ups.push_back(e.clickCount);
        // Comparing whole vectors also catches a press that was dropped or reported twice.
        EXPECT_EQ(downs, c.downCounts);
        EXPECT_EQ(ups, c.upCounts);
        // Far apart from the next case, so cases never run together.
        send(T::MouseButtonRelease, Qt::LeftButton, 200000);
    }
}

TEST_F(MenuExtraViewMouse, ALoneDoubleClickEventCountsTwo)
{
    // Qt Test (and some platforms) deliver a double click as that one event.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Reading back() of an empty vector is undefined, so the test stops here if nothing was
    // recorded. Only the last count matters, not how many events led to it.
    ASSERT_FALSE(view->ups.empty());
    EXPECT_EQ(view->ups.back().clickCount, 2);
    ASSERT_FALSE(view->downs.empty());
    EXPECT_EQ(view->downs.back().clickCount, 2);
}

TEST_F(MenuExtraViewMouse, NumbersButtonsAndCarriesModifiersAndLocations)
{
    // The numbers are the view's own: left, right and middle are 0, 1 and 2, and the back and
    // forward buttons follow. They are not the values of the Qt flags.
    const struct {
        Qt::MouseButton button;
        int number;
    } buttons[] = {
        {Qt::LeftButton, 0}, {Qt::RightButton, 1}, {Qt::MiddleButton, 2}, {Qt::BackButton, 3}, {Qt::ForwardButton, 4},
    };
    ulong time = 1000;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.number);
        view->downs.clear();
        view->ups.clear();
        time += 10000; // no double clicks between rows
        // Press and release differ in place and modifiers, so a release that reused the values of
        // its press would fail.
        send(QEvent::MouseButtonPress, b.button, time, QPoint(7, 3), Qt::ControlModifier | Qt::AltModifier);
        send(QEvent::MouseButtonRelease, b.button, time + 10, QPoint(8, 4), Qt::ShiftModifier);
        ASSERT_EQ(view->downs.size(), 1u);
        ASSERT_EQ(view->ups.size(), 1u);
        EXPECT_EQ(view->downs[0].buttonNumber, b.number);
        EXPECT_EQ(view->ups[0].buttonNumber, b.number);
        EXPECT_EQ(view->downs[0].modifiers, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(view->ups[0].modifiers, Qt::ShiftModifier);
        EXPECT_EQ(view->downs[0].location, QPointF(7, 3));
        // With the offset of (40, 0) this is (47, 3).
        EXPECT_EQ(view->downs[0].windowLocation, QPointF(7, 3) + QPointF(viewOffset));
        EXPECT_EQ(view->ups[0].location, QPointF(8, 4));
        // The release at (8, 4) lies at (48, 4) in the window, inside a frame that runs from x =
        // 40 to 70.
        EXPECT_TRUE(view->frameInWindow().contains(view->ups[0].windowLocation));
    }
    // The frame is given in window coordinates, with the length set by the fixture as its width.
    EXPECT_EQ(view->frameInWindow(), QRectF(QPointF(viewOffset), QSizeF(30, MenuExtra::barThickness())));
}

TEST_F(MenuExtraViewDrawing, DrawsTheImageTheAlternateImageWhileDownThenTheTitle)
{
    EXPECT_EQ(centrePixel(view), QColor(Qt::red).rgb());

    // Opened without a click, so the change of image depends on the menu being down and not on a
    // mouse press.
    extra->popUpMenu();
    ASSERT_TRUE(extra->isMenuDown());
    EXPECT_EQ(centrePixel(view), QColor(Qt::blue).rgb());
    // Taken away while the menu is still down, so the view has to choose its image anew each time
    // it paints.
    extra->setAlternateImage(QImage());
    EXPECT_EQ(centrePixel(view), QColor(Qt::red).rgb()) << "without an alternate image the image stays";
    extra->closeMenu();

    extra->setImage(QImage());
    extra->setTitle(u"MMMM"_s);
    // Drops the fixed length of 30, so the view takes the width that the title needs.
    extra->setLength(-1);
    const QImage picture = view->grab().toImage();
    // The corner serves as the background colour, as the title's padding keeps the letters away
    // from the left edge.
    const QRgb background = picture.pixel(0, 0);
    bool inked = false;
    // One pixel that differs is enough, so both loops stop at the first. The test does not depend
    // on the font or the text colour.
    for (int x = 0; x < picture.width() && !inked; ++x) {
        for (int y = 0; y < picture.height() && !inked; ++y)
            inked = picture.pixel(x, y) != background;
    }
    EXPECT_TRUE(inked) << "the title is drawn when there is no image";
}

TEST_F(MenuExtraViewDrawing, FollowsTheExtrasLengthToolTipAndAccessibleName)
{
    EXPECT_EQ(view->size(), QSize(30, MenuExtra::barThickness()));
    // Widget sizes are whole numbers, so a fractional length is rounded up: 41.2 becomes 42, where
    // 41 would cut off the edge.
    extra->setLength(41.2);
    EXPECT_EQ(view->size(), QSize(42, MenuExtra::barThickness()));

    extra->setToolTip(u"Tuesday, 18 June"_s);
    EXPECT_EQ(view->toolTip(), u"Tuesday, 18 June"_s);

    // The extra's fallback from name to title has to reach the widget too, and change with later
    // calls.
    extra->setTitle(u"10:41"_s);
    EXPECT_EQ(view->accessibleName(), u"10:41"_s);
    extra->setAccessibleName(u"Ten forty-one"_s);
    EXPECT_EQ(view->accessibleName(), u"Ten forty-one"_s);
}

TEST_F(MenuExtraViewAccessibility, IsAMenuButtonNamedByWhatItShowsWhosePressOpensItsMenu)
{
    // The image goes first, so that the title is what the view shows and is named by.
    extra->setImage(QImage());
    extra->setTitle(u"10:41 UTC Tue 18 Jun"_s);
    extra->setToolTip(u"Tuesday, 18 June"_s);
    // Qt keeps and owns this interface, so the test does not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ButtonMenu) << "not a filler";
    EXPECT_EQ(accessible->text(QAccessible::Name), u"10:41 UTC Tue 18 Jun"_s);
    EXPECT_EQ(accessible->text(QAccessible::Description), u"Tuesday, 18 June"_s);
    EXPECT_TRUE(accessible->state().hasPopup);
    extra->setTitle(u"10:42 UTC Tue 18 Jun"_s);
    // The interface was obtained before the title changed, so the name must be looked up on each
    // request and not stored.
    EXPECT_EQ(accessible->text(QAccessible::Name), u"10:42 UTC Tue 18 Jun"_s) << "the name follows the clock";

    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The view passes no clicks on (a view with clicks of its own), yet a
    // screen reader's press opens the menu all the same.
    const QStringList opening{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
    for (const QString& action : opening) {
        SCOPED_TRACE(action.toStdString());
        // state() is asked again each time, since it describes only the moment of the call.
        EXPECT_TRUE(accessible->state().collapsed);
        actions->doAction(action);
        ASSERT_TRUE(extra->isMenuDown());
        EXPECT_TRUE(extra->menu()->isVisible());
        EXPECT_TRUE(accessible->state().expanded);
        // Closing the menu brings back the collapsed state that the next action starts from.
        extra->closeMenu();
    }
    // The menu must open without going through mouseDown(), which here would only record the press
    // and open nothing.
    EXPECT_TRUE(view->downs.empty()) << "no click was made up";
}
