// What the calculator view does with keys, the pasteboard and text other
// programs hand over, without its window.

#include "CalculatorScene.h"

#include "AbaxService.h"
#include "AbaxViewEngine.h"
#include "Abaxulator.h"
#include "PastedText.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The view with a stand-in for the window: showing it starts typing, as the
// window's activateAbax does.
struct ViewScene : CalculatorScene {
    // Counts the requests to be shown and answers them at once. Without initiateTyping() the view
    // would keep its escaped state and old expression, since no real window is there to restart
    // it.
    ViewScene()
    {
        QObject::connect(&view, &AbaxViewEngine::showRequested, &view, [this] {
            ++shown;
            view.initiateTyping();
        });
    }

    // Feeds the keys one by one straight into addCharacter(), past the lower-casing of keyDown().
    // Names in braces, such as {esc}, stand for single keys.
    void type(const char* keys)
    {
        for (const char16_t key : keystrokes(keys))
            view.addCharacter(key);
    }

    AbaxViewEngine view{services};
    // Holds on to the view, so it must be declared after it.
    AbaxService service{view};
    int shown = 0;
};

TEST(AbaxViewEngine, LowerCasesKeyPressesBeforeTheModelSeesThem)
{
    ViewScene scene;
    scene.view.keyDown(u"12"_s);
    // Of a key press with several characters only the first is used, so "12" types a 1.
    EXPECT_EQ(scene.view.displayText(), u"1"_s);
    scene.view.keyDown(u"C"_s);
    EXPECT_EQ(scene.view.displayText(), u""_s);
    scene.view.keyDown(QString());
    EXPECT_EQ(scene.view.displayText(), u""_s);
}

TEST(AbaxViewEngine, KeepsTheHideAndLockKeysForItself)
{
    ViewScene scene;
    QSignalSpy redraws(&scene.view, &AbaxViewEngine::displayChanged);
    scene.type("12");
    EXPECT_EQ(redraws.count(), 2);

    scene.clock.advance(3s);
    scene.type("l");
    EXPECT_TRUE(scene.view.locked());
    // Locking counts as activity: the three seconds that had passed are back to zero.
    EXPECT_EQ(scene.view.secondsSinceLastActivity(), 0.0);
    EXPECT_EQ(scene.view.displayText(), u"12"_s);

    // Escape hides at the next tick: no redraw, no activity, and unlocked.
    scene.clock.advance(2s);
    scene.type("{esc}");
    EXPECT_TRUE(scene.view.escaped());
    EXPECT_FALSE(scene.view.locked());
    // The two seconds since the lock key still stand, so the hide key did not count as activity.
    EXPECT_EQ(scene.view.secondsSinceLastActivity(), 2.0);
    // Two digits and the lock key make three; the hide key added none.
    EXPECT_EQ(redraws.count(), 3);

    // Showing again starts unlocked, not escaped, with the expression cleared.
    scene.view.showAbax();
    EXPECT_FALSE(scene.view.escaped());
    EXPECT_EQ(scene.view.displayText(), u""_s);

    // Other keys once the preferences say so.
    scene.settings.setValue(AbaxHideKeyKey, int(u'h'));
    scene.settings.setValue(AbaxLockKeyKey, 0);
    scene.preferencesSaved();
    scene.type("l{esc}1");
    EXPECT_FALSE(scene.view.locked());
    EXPECT_FALSE(scene.view.escaped());
    scene.type("h");
    EXPECT_TRUE(scene.view.escaped());
}

TEST(AbaxViewEngine, ClearsOnShowingOnlyWhenTheSettingSays)
{
    ViewScene scene;
    scene.settings.setValue(AbaxClearOnHideKey, u"No"_s);
    scene.type("12");
    scene.view.showAbax();
    EXPECT_EQ(scene.view.displayText(), u"12"_s);
}

TEST(AbaxViewEngine, CopiesTheDisplayAndCutLeavesItEmpty)
{
    ViewScene scene;
    scene.type("1+2*3");
    EXPECT_EQ(scene.view.copy(), u"1 + 2 * 3"_s);
    EXPECT_FALSE(scene.view.escaped());
    EXPECT_EQ(scene.view.cut(), u"1 + 2 * 3"_s);
    EXPECT_EQ(scene.view.displayText(), u""_s);

    // Takes effect at the next copy without preferencesSaved() in between, unlike the key settings
    // above, which the test announces first.
    scene.settings.setValue(AbaxHideOnCopyKey, u"Yes"_s);
    scene.type("4");
    EXPECT_EQ(scene.view.copy(), u"4"_s);
    EXPECT_TRUE(scene.view.escaped());
}

TEST(AbaxViewEngine, TakesPastedTextWholeOrNotAtAll)
{
    // A null display means that the outcome is not compared, for texts too long to write out. The
    // bracket cases sit on both sides of the limit: 64 open ones pass and 65 do not, while a
    // hundred closed pairs never nest deeper than one. The length cases work alike, since a plus
    // sign and one digit fewer than the limit fill it exactly.
    const struct {
        const char* name;
        QString text;
        bool taken;
        const char* display; // after "12" was typed and the text pasted
    } cases[] = {
        {"an expression goes on from what is there", u"+3*4"_s, true, "12 + 3 * 4"},
        {"the display's own text", u" + 1 * 2 ^ 3"_s, true, "12 + 1 * 2 ^ 3"},
        {"white space and a line end are left out", u"\t+ 3\r\n"_s, true, "12 + 3"},
        {"nothing to paste", QString(), false, "12"},
        {"a c is no clear key", u"c"_s, false, "12"},
        {"a letter anywhere refuses it all", u"+3c"_s, false, "12"},
        {"a comma may be a thousands separator", u"1,200*2"_s, false, "12"},
        {"an = is no key either", u"+3="_s, false, "12"},
        {"Return is no key either", u"+3\u000D5"_s, true, "12 + 35"},
        {"arrows are no keys", u"\uF700"_s, false, "12"},
        {"backspace is no key", u"\u007F"_s, false, "12"},
        {"another minus sign", u"\u22123"_s, false, "12"},
        {"brackets as deep as the tree takes them", u"*"_s + QString(64, u'('), true, nullptr},
        {"brackets deeper than that", u"*"_s + QString(65, u'('), false, "12"},
        {"closed brackets do not count", u"*(1)"_s + QString(u"+(1)"_s).repeated(99), true, nullptr},
        {"a hundred thousand brackets", QString(100000, u'('), false, "12"},
        {"the longest text taken", u"+"_s + QString(AbaxMaximumPastedLength - 1, u'1'), true, nullptr},
        {"one character longer", u"+"_s + QString(AbaxMaximumPastedLength, u'1'), false, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewScene scene;
        tovana::test::LogCapture log;
        scene.type("12");
        // Connected after the typing, so it counts the paste alone. A taken text redraws once
        // however long it is, and a refused one does not redraw at all.
        QSignalSpy redraws(&scene.view, &AbaxViewEngine::displayChanged);
        EXPECT_EQ(scene.view.readStringFromPasteboard(c.text), c.taken);
        if (c.display) {
            EXPECT_EQ(scene.view.displayText(), QString::fromUtf8(c.display));
        }
        EXPECT_EQ(redraws.count(), c.taken ? 1 : 0);
        // An empty pasteboard is not taken either, but it is no refusal worth a log line.
        EXPECT_EQ(log.containsPart(u"Pasted text refused"_s), !c.taken && !c.text.isEmpty());
    }
}

TEST(AbaxViewEngine, PastedTextNeverQuotesTheTextInTheLog)
{
    ViewScene scene;
    tovana::test::LogCapture log;
    EXPECT_FALSE(scene.view.readStringFromPasteboard(u"secret42"_s));
    // A refused paste does write to the log, as the cases above show, so there is a line to look
    // through.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(u"secret"_s)) << qPrintable(line);
}

TEST(AbaxService, CalculatesSelectedText)
{
    ViewScene scene;
    EXPECT_TRUE(scene.service.showSelection(u"3*4"_s));
    EXPECT_EQ(scene.shown, 1);
    EXPECT_EQ(scene.view.displayText(), u"3 * 4"_s);

    // Leaves 3 * 4 + 1 on the display. The next selection must replace it, or the result would not
    // be 12.
    scene.type("+1");
    EXPECT_TRUE(scene.service.calculateSelection(u"3*4"_s));
    EXPECT_EQ(scene.shown, 2);
    EXPECT_EQ(scene.view.displayText(), u"12"_s);

    // The quotient is kept in full precision: the six decimals of the display, 0.666667, times 3
    // would give 2.000001.
    EXPECT_EQ(scene.service.calculateSelectionAndReturn(u"2/3*3"_s), u"2"_s);
    EXPECT_EQ(scene.service.calculateSelectionAndReturn(u"1 + 2 * 3\n"_s), u"7"_s);
    EXPECT_EQ(scene.service.calculateSelectionAndReturn(u"10/4"_s), u"2.5"_s);
    // Still two, so returning a result never asked for the window.
    EXPECT_EQ(scene.shown, 2);
}

TEST(AbaxService, ReturnsASelectionThatGivesNoResultUnchanged)
{
    // Besides malformed text, this covers a lone number, which has nothing to calculate, the root
    // of a negative number, and 10^400, which is beyond the range of a double.
    const QString selections[] = {
        u"abc"_s, u"2*"_s, u"(1+2"_s, u"42"_s, u"1,200*2"_s, u"7/0"_s, u"7/0+5"_s, u"-8^0.5"_s, u"10^400"_s,
        u""_s, QString(100000, u'('), u"c"_s,
    };
    for (const QString& selection : selections) {
        // Cut to 20 characters so that the hundred thousand brackets do not flood a failure
        // message.
        SCOPED_TRACE(selection.left(20).toStdString());
        ViewScene scene;
        tovana::test::LogCapture log;
        EXPECT_EQ(scene.service.calculateSelectionAndReturn(selection), selection);
        EXPECT_EQ(scene.shown, 0);
    }
}

TEST(AbaxService, ShowsAnEmptyCalculatorForTextItCannotTake)
{
    ViewScene scene;
    tovana::test::LogCapture log;
    scene.type("12");
    EXPECT_FALSE(scene.service.calculateSelection(u"1,200*2"_s));
    // The window is asked for even though the text is refused, and showing it clears the 12 typed
    // before.
    EXPECT_EQ(scene.shown, 1);
    EXPECT_EQ(scene.view.displayText(), u""_s);
}

TEST(AbaxService, StartsAfreshWhileTheHistoryIsBrowsed)
{
    ViewScene scene;
    // Return calculates and the up key brings the expression back from the history. The new
    // selection must neither be appended to it nor be lost to the browsing.
    scene.type("2*3{ret}{up}");
    ASSERT_EQ(scene.view.displayText(), u"2 * 3"_s);
    EXPECT_EQ(scene.service.calculateSelectionAndReturn(u"5+5"_s), u"10"_s);
}

} // namespace
