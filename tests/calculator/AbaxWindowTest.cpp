// The floating calculator window on a virtual clock: where it goes, how it
// fades, when it hides, and what its view does with keys, clicks and the
// clipboard.

#include "WindowScene.h"

#include "AbaxView.h"
#include "AbaxViewEngine.h"
#include "AbaxWindow.h"
#include "AbaxWindowRules.h"
#include "Abaxulator.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The ASCII code of escape, for tests that hand the key to the engine directly.
constexpr char16_t escapeKey = 27;

// The real window and its engine on the scene's virtual clock. type() goes to the engine and past
// the view, so key events are tested apart, with QTest.
struct FloatingCalculator : WindowScene {
    void type(const char* keys)
    {
        for (const char16_t key : keystrokes(keys))
            engine.addCharacter(key);
    }

    AbaxViewEngine engine{services};
    // Refers to the engine, so it is declared after it and destroyed before it.
    AbaxWindow window{engine, abaxServices};
};

TEST(AbaxWindowRules, PlacesTheWindowByItsCornerInTopDownCoordinates)
{
    const QSize window(480, 100);
    const QRect screen(0, 0, 1024, 768);
    // A second screen right of the first: the corner is on that screen.
    const QRect right(1024, 0, 1280, 1024);
    // With a window of 480 by 100 and a margin of 20 at the sides, the right corner gives x = 1024
    // - 480 - 20 = 524 and the bottom y = 768 - 80 - 100 = 588. On the second screen its left edge
    // is added: 1024 + 1280 - 480 - 20 = 1804. An unknown or empty location falls back to the
    // centre, (1024 - 480) / 2 = 272.
    const struct {
        const char* location;
        QRect screen;
        QPoint want;
    } cases[] = {
        // The window's top lies its height plus 10 below the screen's top.
        {"top right", screen, {524, 110}},
        {"top left", screen, {20, 110}},
        // Its bottom lies 80 above the screen's bottom.
        {"bottom left", screen, {20, 588}},
        {"bottom right", screen, {524, 588}},
        {"center", screen, {272, 334}},
        {"somewhere", screen, {272, 334}},
        {"", screen, {272, 334}},
        {"top left", right, {1044, 110}},
        {"bottom right", right, {1804, 844}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(abaxWindowOrigin(QString::fromUtf8(c.location), c.screen, window), c.want);
    }
}

TEST(AbaxWindowRules, HidesWhenIdleTooLongEscapedOrLeftForAnotherProgram)
{
    const struct {
        const char* name;
        // The values are, in order, the seconds idle, the hide delay, locked, another program in
        // front, and the hide key pressed.
        AbaxTickState tick;
        bool hides;
    } cases[] = {
        {"just typed", {0, 5, false, false, false}, false},
        {"idle exactly the delay", {5, 5, false, false, false}, false},
        {"idle past the delay", {5.01, 5, false, false, false}, true},
        {"idle past the delay, locked", {60, 5, true, false, false}, false},
        {"a delay of 10 is never", {600, 10, false, false, false}, false},
        {"another program in front", {0, 10, true, true, false}, true},
        {"the hide key", {0, 10, true, false, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Idleness hides only past the delay, not at it, and a lock or a delay of 10 switches it
        // off. Another program in front and the hide key override both.
        EXPECT_EQ(abaxShouldHide(c.tick), c.hides);
    }
}

TEST(AbaxWindow, FadesInAndOutAsTheFadeSettingSays)
{
    const struct {
        int fade;
        bool fadesIn;
        bool fadesOut;
    } cases[] = {
        {kFadeNever, false, false},
        {kFadeOnShow, true, false},
        {kFadeOnHide, false, true},
        {kFadeAlways, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fade);
        FloatingCalculator scene;
        scene.settings.setValue(AbaxFadeKey, c.fade);
        QSignalSpy hidden(&scene.window, &AbaxWindow::hidden);

        scene.window.activateAbax();
        ASSERT_TRUE(scene.window.isVisible());
        if (c.fadesIn) {
            EXPECT_NEAR(scene.window.opacity(), 0.01, 1e-9);
            EXPECT_EQ(scene.window.state(), AbaxWindow::State::FadingIn);
            // 0.04 a tick of 30 ms: about 25 ticks to full opacity.
            scene.clock.advance(600ms);
            // 600 ms are 20 ticks, so the opacity is about 0.01 + 20 * 0.04 = 0.81. The 200 ms
            // after that complete the 25 ticks, and the opacity must stop at exactly 1.
            EXPECT_LT(scene.window.opacity(), 1.0);
            scene.clock.advance(200ms);
        }
        EXPECT_EQ(scene.window.opacity(), 1.0);
        EXPECT_EQ(scene.window.state(), AbaxWindow::State::Shown);

        // Puts something on the display, so that the check for an empty one after hiding means
        // something.
        scene.type("2*3");
        scene.engine.addCharacter(escapeKey);
        if (c.fadesOut) {
            scene.clock.advance(600ms);
            EXPECT_TRUE(scene.window.isVisible());
            // A fading window still counts as visible; it is hidden only when the fade has run
            // out, within the next 300 ms.
            EXPECT_EQ(scene.window.state(), AbaxWindow::State::FadingOut);
            EXPECT_LT(scene.window.opacity(), 0.5);
            scene.clock.advance(300ms);
        } else {
            // At the next tick.
            scene.clock.advance(30ms);
        }
        EXPECT_FALSE(scene.window.isVisible()) << "hidden, not an invisible window that takes clicks";
        EXPECT_EQ(scene.window.state(), AbaxWindow::State::Hidden);
        EXPECT_EQ(hidden.count(), 1);
        // Cleared once out of sight, with "Clear On Hide".
        EXPECT_EQ(scene.engine.displayText(), u""_s);

        // Hidden it does not tick: nothing comes of more time.
        scene.clock.advance(10s);
        EXPECT_EQ(hidden.count(), 1);
    }
}

TEST(AbaxWindow, HidesAfterTheIdleDelayUnlessLockedOrToldNever)
{
    // The lock key toggles, so "1ll" ends unlocked and the idle delay applies again.
    const struct {
        const char* name;
        int hideDelay;
        const char* keys;
        bool shownAfterAMinute;
    } cases[] = {
        {"the default five seconds", 5, "1", false},
        {"a delay of ten is never", 10, "1", true},
        {"locked", 5, "1l", true},
        {"locked and unlocked", 5, "1ll", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingCalculator scene;
        scene.settings.setValue(AbaxHideDelayKey, c.hideDelay);
        scene.window.activateAbax();
        scene.type(c.keys);
        // Five seconds without a key are not yet too many.
        scene.clock.advance(5s);
        EXPECT_EQ(scene.window.state(), AbaxWindow::State::Shown);
        // Makes a full minute since the showing, which leaves ample time for the delay and a
        // fade-out.
        scene.clock.advance(55s);
        EXPECT_EQ(scene.window.isVisible(), c.shownAfterAMinute);
    }
}

TEST(AbaxWindow, TheHideKeyAndAnotherProgramStillHideALockedWindow)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "the hide key" : "another program in front");
        FloatingCalculator scene;
        // Ten means never, and the window is locked as well, so idleness cannot be what hides it
        // here.
        scene.settings.setValue(AbaxHideDelayKey, 10);
        scene.window.activateAbax();
        scene.type("l");
        ASSERT_TRUE(scene.engine.locked());
        if (byKey)
            scene.engine.addCharacter(escapeKey);
        else
            scene.window.applicationDeactivated();
        scene.clock.advance(1s);
        EXPECT_FALSE(scene.window.isVisible());

        // The next showing starts unlocked and stays until hidden again.
        scene.window.activateAbax();
        EXPECT_FALSE(scene.engine.locked());
        // Both reasons for hiding must be forgotten by the new showing; a leftover one would hide
        // the window again at the next tick.
        scene.clock.advance(30s);
        EXPECT_TRUE(scene.window.isVisible());
    }
}

TEST(AbaxWindow, AKeyWhileFadingOutForWantOfOneBringsItBack)
{
    FloatingCalculator scene;
    scene.window.activateAbax();
    // Runs past the idle delay of five seconds and stops partway through the fade-out.
    scene.clock.advance(5s + 300ms);
    ASSERT_EQ(scene.window.state(), AbaxWindow::State::FadingOut);
    scene.type("7");
    scene.clock.advance(30ms);
    // One tick is enough: the key ends the idleness, and the window returns to full opacity
    // without fading in. It was never hidden, so the 7 is not cleared.
    EXPECT_EQ(scene.window.state(), AbaxWindow::State::Shown);
    EXPECT_EQ(scene.window.opacity(), 1.0);
    EXPECT_EQ(scene.engine.displayText(), u"7"_s);
}

TEST(AbaxWindow, ShowingAgainRestartsWhereverTheWindowWas)
{
    FloatingCalculator scene;
    scene.settings.setValue(AbaxFadeKey, kFadeAlways);
    // Without clearing, the expression shows whether the interrupted hiding touched it.
    scene.settings.setValue(AbaxClearOnHideKey, u"No"_s);
    scene.window.activateAbax();
    scene.clock.advance(1s);
    scene.type("42");
    scene.engine.addCharacter(escapeKey);
    scene.clock.advance(300ms);
    ASSERT_EQ(scene.window.state(), AbaxWindow::State::FadingOut);

    scene.window.activateAbax();
    EXPECT_EQ(scene.window.state(), AbaxWindow::State::FadingIn);
    // The fade-in starts from the beginning, not from the opacity the fade-out had reached.
    EXPECT_NEAR(scene.window.opacity(), 0.01, 1e-9);
    scene.clock.advance(1s);
    EXPECT_EQ(scene.window.state(), AbaxWindow::State::Shown);
    EXPECT_EQ(scene.engine.displayText(), u"42"_s) << "kept without \"Clear On Hide\"";
    // Three seconds after the second showing the idle delay of five has not passed, so a window
    // gone by now would have been hidden by a fade-out left running.
    scene.clock.advance(2s);
    EXPECT_TRUE(scene.window.isVisible()) << "one tick timer, not two";
}

TEST(AbaxWindow, GoesToTheCornerOfItsScreen)
{
    FloatingCalculator scene;
    scene.settings.setValue(AbaxScreenLocationKey, u"bottom right"_s);
    scene.window.activateAbax();
    const QRect screen = scene.window.screen()->geometry();
    // Computes the expected corner from the screen the window really is on, whatever its size; the
    // rule itself is checked with fixed numbers above.
    EXPECT_EQ(scene.window.pos(), abaxWindowOrigin(u"bottom right"_s, screen, AbaxWindow::windowSize));
    EXPECT_EQ(scene.window.size(), AbaxWindow::windowSize);
}

TEST(AbaxView, KeysGoToTheCalculatorLowerCasedAndCommandsStayCommands)
{
    FloatingCalculator scene;
    scene.window.activateAbax();
    AbaxView& view = scene.window.view();
    QTest::keyClicks(&view, u"3*4="_s);
    EXPECT_EQ(scene.engine.displayText(), u"12"_s);
    // The letter must be handled as a command before it reaches the calculator, where a plain c
    // would clear the display.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(scene.clipboard.texts, QStringList{u"12"_s});
    EXPECT_EQ(scene.engine.displayText(), u"12"_s) << "a copy is no \"c\"";
    QTest::keyClick(&view, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(scene.engine.displayText(), u""_s) << "\"C\" clears as \"c\" does";
}

TEST(AbaxView, PastesOnlyTextThatIsAnExpressionAndBeepsOtherwise)
{
    const struct {
        const char* clipboard;
        bool taken;
        const char* display;
    } cases[] = {
        // Folded as typed, the left side shows its six decimals.
        {"2/3*3", true, "0.666667*3"},
        {"(1+2", true, "(1+2"},
        {"", false, "5"},
        {"c", false, "5"},
        {"1,200*2", false, "5"},
        {"12 apples", false, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard);
        FloatingCalculator scene;
        scene.window.activateAbax();
        scene.type("5");
        // An accepted text would be joined to the 5, turning 2/3*3 into 52/3*3, so the display is
        // cleared first. For a refused text the 5 stays, to show that nothing was changed.
        if (c.taken)
            scene.type("c");
        scene.clipboard.held = QString::fromUtf8(c.clipboard);
        QTest::keyClick(&scene.window.view(), Qt::Key_V, Qt::ControlModifier);
        // An empty clipboard beeps as well, since there is nothing to take.
        EXPECT_EQ(scene.sound.beeps().size(), c.taken ? 0 : 1);
        // The display shows what was typed in, spaced as the calculator spaces it.
        QString display = scene.engine.displayText();
        // Lets the table hold expressions without the display's spacing.
        display.remove(u' ');
        EXPECT_EQ(display, QString::fromUtf8(c.display));
    }
}

TEST(AbaxView, CutLeavesAnEmptyExpressionAndACopyHidesWhenAsked)
{
    FloatingCalculator scene;
    scene.settings.setValue(AbaxHideOnCopyKey, u"Yes"_s);
    // Rules out the idle delay, so that the hiding below can come only from the cut, which counts
    // as a copy for this setting.
    scene.settings.setValue(AbaxHideDelayKey, 10);
    scene.window.activateAbax();
    scene.type("8-3");
    scene.window.view().cut();
    EXPECT_EQ(scene.clipboard.texts, QStringList{u"8 - 3"_s});
    EXPECT_EQ(scene.engine.displayText(), u""_s);
    scene.clock.advance(1s);
    EXPECT_FALSE(scene.window.isVisible());
}

TEST(AbaxView, AClickOnThePreferencesLabelAsksForThePreferences)
{
    FloatingCalculator scene;
    scene.window.activateAbax();
    AbaxView& view = scene.window.view();
    QSignalSpy asked(&view, &AbaxView::preferencesRequested);
    // The label's area: 65 by 12 at 405 from the left, 4 above the bottom.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(440, view.height() - 10));
    EXPECT_EQ(asked.count(), 1);
    // The label spans x from 405 to 470 and lies 4 to 16 above the bottom. The first point misses
    // it by 5 on the left, the second is too high and the third is far to the left.
    for (const QPoint elsewhere : {QPoint(400, view.height() - 10), QPoint(440, 20), QPoint(20, view.height() - 10)})
        QTest::mouseClick(&view, Qt::LeftButton, {}, elsewhere);
    EXPECT_EQ(asked.count(), 1);
}

// Whether any pixel of the rectangle is nearly black (the memory mark) or
// nearly white (the display's type).
bool anyPixel(const QImage& image, const QRect& area, bool black)
{
    // QRect's bottom() and right() are the last row and column inside it, so both loops include
    // them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // A transparent pixel can have a brightness of zero and would pass for black, so only
            // nearly opaque ones count.
            if (colour.alpha() > 200 && (black ? colour.value() < 40 : colour.value() > 240))
                return true;
        }
    return false;
}

TEST(AbaxView, DrawsTheMemoryMarkAndShrinksALongExpression)
{
    FloatingCalculator scene;
    scene.settings.setValue(AbaxTransparencyKey, 1.0);
    // Makes s the key that stores the displayed value in the memory, whatever the default is.
    scene.settings.setValue(AbaxStoreMemoryKeyKey, int(u's'));
    scene.preferencesSaved();
    scene.window.activateAbax();
    AbaxView& view = scene.window.view();
    const QRect mark(view.width() - 25, 3, 12, 12);

    scene.type("7");
    // Without this check before storing, a dark background in the mark's place would pass for the
    // mark.
    EXPECT_FALSE(anyPixel(view.grab().toImage(), mark, true));
    scene.type("s");
    EXPECT_TRUE(anyPixel(view.grab().toImage(), mark, true)) << "\"M\" while the memory holds a value";

    // Just above the large type's base line: below the small type, drawn 18
    // lower, altogether.
    const QFontMetrics large(view.largeFont());
    const QFontMetrics small(view.smallFont());
    // Six rows that end just above the large type's base line, where its glyphs leave pixels and
    // the small type does not reach.
    const QRect lowBand(12, large.ascent() - 8, view.width() - 24, 6);
    // The fonts depend on the system. If the small type reached into the band, the checks below
    // could not tell the sizes apart, so the test stops here.
    ASSERT_LT(18 + small.ascent(), lowBand.top());
    const QRect smallBand(12, 18, view.width() - 24, small.ascent());

    scene.type("c1");
    EXPECT_TRUE(anyPixel(view.grab().toImage(), lowBand, false)) << "large while it fits";
    // Appended to the 1, this makes sixteen digits; the next line makes sure that they are really
    // too wide for the large type.
    scene.type("234567890123456");
    ASSERT_GT(large.horizontalAdvance(scene.engine.displayText()), view.width() - 20);
    const QImage longOne = view.grab().toImage();
    EXPECT_FALSE(anyPixel(longOne, lowBand, false)) << "small once too wide";
    // Needed beside the empty band: a display that drew nothing would pass the check before it.
    EXPECT_TRUE(anyPixel(longOne, smallBand, false));
}

} // namespace
