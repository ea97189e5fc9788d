#include "TestSupport.h"

#include "ChildProcess.h"
#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;
using tovana::test::PrivateDisplay;

namespace {

// Real key grabs on an X server of the test's own, pressed from outside with
// xdotool (through XTEST, as a keyboard would), in probe programs that hold
// hot keys through HotKeyCenter::system().
class HotKeyGrab : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << display.error().toStdString();
    }

    std::unique_ptr<ChildProcess> startProbe()
    {
        auto probe = std::make_unique<ChildProcess>(QStringLiteral(TOVANA_HOTKEY_PROBE), QStringList(),
                                                    display.environment());
        EXPECT_TRUE(probe->waitForOutput(u"ready\n"_s)) << probe->errors().toStdString();
        return probe;
    }

    // Sends a command and waits for the line that answers it.
    static QString command(ChildProcess& probe, const QString& line, const QString& answerStart)
    {
        const qsizetype before = probe.output().size();
        probe.write((line + u'\n').toUtf8());
        QString answer;
        (void)QTest::qWaitFor([&] {
            const QString fresh = probe.output().mid(before);
            const qsizetype at = fresh.indexOf(answerStart);
            if (at < 0 || fresh.indexOf(u'\n', at) < 0)
                return false;
            answer = fresh.mid(at, fresh.indexOf(u'\n', at) - at);
            return true;
        });
        return answer;
    }

    bool press(const QString& keys) { return display.run(u"xdotool"_s, {u"key"_s, keys}); }

    static qsizetype presses(ChildProcess& probe, const QString& name)
    {
        return probe.output().count(u"pressed "_s + name + u'\n');
    }

    // Waits until name has been pressed count times in all, and a little
    // longer for a press too many.
    static bool waitForPresses(ChildProcess& probe, const QString& name, qsizetype count)
    {
        const bool reached = QTest::qWaitFor([&] { return presses(probe, name) >= count; }, 5000);
        return reached && presses(probe, name) == count;
    }

    PrivateDisplay display;
};

TEST_F(HotKeyGrab, APressOfTheCombinationFiresItsActionWhateverTheLocks)
{
    auto probe = startProbe();
    // The calendar's first-run combination: C with Command, Shift and Option.
    ASSERT_EQ(command(*probe, u"register calendar 8 0xB00"_s, u"registered"_s), u"registered calendar"_s);

    const struct {
        const char* what;
        const char* lock; // toggled on before the press and off after it
    } cases[] = {{"no lock", nullptr}, {"Caps Lock on", "Caps_Lock"}, {"Num Lock on", "Num_Lock"}};
    qsizetype expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lock) {
            ASSERT_TRUE(press(QString::fromLatin1(c.lock)));
        }
        // Other combinations of the key are not the hot key.
        ASSERT_TRUE(press(u"super+shift+c"_s));
        ASSERT_TRUE(press(u"c"_s));
        ASSERT_TRUE(press(u"super+shift+alt+c"_s));
        EXPECT_TRUE(waitForPresses(*probe, u"calendar"_s, ++expected)) << probe->output().toStdString();
        if (c.lock) {
            ASSERT_TRUE(press(QString::fromLatin1(c.lock)));
        }
    }

    // Unregistered, the key goes back to whoever has the focus.
    ASSERT_EQ(command(*probe, u"unregister calendar"_s, u"unregistered"_s), u"unregistered calendar"_s);
    ASSERT_EQ(command(*probe, u"register floater 3 0xB00"_s, u"registered"_s), u"registered floater"_s);
    ASSERT_TRUE(press(u"super+shift+alt+c"_s));
    ASSERT_TRUE(press(u"super+shift+alt+f"_s));
    EXPECT_TRUE(waitForPresses(*probe, u"floater"_s, 1));
    EXPECT_EQ(presses(*probe, u"calendar"_s), expected);
}

TEST_F(HotKeyGrab, AKeyHeldDownFiresOnceWhileItRepeats)
{
    auto probe = startProbe();
    ASSERT_EQ(command(*probe, u"register calendar 8 0xB00"_s, u"registered"_s), u"registered calendar"_s);
    // Held past the server's auto-repeat delay, the key repeats some twenty
    // times a second; the calendar must not flicker open and shut.
    ASSERT_TRUE(display.run(u"xdotool"_s, {u"keydown"_s, u"super+shift+alt+c"_s, u"sleep"_s, u"1.5"_s, u"keyup"_s,
                                           u"super+shift+alt+c"_s}));
    ASSERT_TRUE(press(u"super+shift+alt+c"_s));
    EXPECT_TRUE(waitForPresses(*probe, u"calendar"_s, 2)) << probe->output().toStdString();
}

TEST_F(HotKeyGrab, ACombinationAnotherClientHoldsIsRefusedUntilItLetsGo)
{
    auto holder = startProbe();
    auto latecomer = startProbe();
    ASSERT_EQ(command(*holder, u"register calendar 8 0xB00"_s, u"registered"_s), u"registered calendar"_s);

    EXPECT_EQ(command(*latecomer, u"register calendar 8 0xB00"_s, u"refused"_s),
              u"refused calendar: another program holds it (BadAccess)"_s);
    EXPECT_TRUE(latecomer->errors().contains(
        u"The hot key \"calendar\" (Super+Shift+Alt+c) is refused: another program holds it (BadAccess)"_s))
        << latecomer->errors().toStdString();
    // The refused registration left no grab of its own behind: the holder
    // still gets every press, the latecomer none.
    ASSERT_TRUE(press(u"super+shift+alt+c"_s));
    EXPECT_TRUE(waitForPresses(*holder, u"calendar"_s, 1));
    EXPECT_EQ(presses(*latecomer, u"calendar"_s), 0);

    // Once the holder lets go, the combination is free.
    ASSERT_EQ(command(*holder, u"unregister calendar"_s, u"unregistered"_s), u"unregistered calendar"_s);
    ASSERT_EQ(command(*latecomer, u"register calendar 8 0xB00"_s, u"registered"_s), u"registered calendar"_s);
    ASSERT_TRUE(press(u"super+shift+alt+c"_s));
    EXPECT_TRUE(waitForPresses(*latecomer, u"calendar"_s, 1));
    EXPECT_EQ(presses(*holder, u"calendar"_s), 1);
}

TEST_F(HotKeyGrab, RefusesAKeyCodeWithNoKeyAndASecondNameForOneCombination)
{
    auto probe = startProbe();
    EXPECT_EQ(command(*probe, u"register shift 56 0x100"_s, u"refused"_s),
              u"refused shift: key code 56 names no key of a PC keyboard"_s);
    ASSERT_EQ(command(*probe, u"register calendar 8 0xB00"_s, u"registered"_s), u"registered calendar"_s);
    EXPECT_EQ(command(*probe, u"register twin 8 0xB00"_s, u"refused"_s),
              u"refused twin: it is registered already as \"calendar\""_s);
    ASSERT_TRUE(press(u"super+shift+alt+c"_s));
    EXPECT_TRUE(waitForPresses(*probe, u"calendar"_s, 1));
}

} // namespace
