// The stopwatch without its window: the digits at each resolution, the
// presets' titles, the packed "swSettings", and runs on a virtual clock
// (pause and resume, the count-down's end, changes while running, the wall
// clock set back and forth, the clock extra's count-down notices).

#include "StopWatchDisplay.h"
#include "StopWatchEngine.h"
#include "StopWatchSettings.h"

#include "TestSupport.h"

#include "time/VirtualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Direction = StopWatchEngine::Direction;

namespace {

TEST(StopWatchDisplayTest, ShowsTheTimeAtEachResolution)
{
    // The hours and minutes are split off first: 3725.4 is 1 h, 2 min and 5.4 s. The padding of
    // the minutes depends on the case: at tenths, 75.3 gives a space before the 1, a time below
    // one minute gives "00", and with hours in front the minutes take a zero. At whole seconds
    // 75.3 has a leading zero too, "01:15".
    const struct {
        double time;
        int resolution;
        const char* want;
    } cases[] = {
        {0.0, StopWatchDisplay::tenths, "00:00.0"},
        {5.4, StopWatchDisplay::tenths, "00:05.4"},
        {75.3, StopWatchDisplay::tenths, " 1:15.3"},
        {75.3, StopWatchDisplay::seconds, "01:15"},
        {75.3, StopWatchDisplay::minutes, "0:01 min."},
        {75.3, 7, "0:01 min."}, // any other tag shows minutes
        {3725.4, StopWatchDisplay::tenths, "1:02:05.4"},
        {3725.4, StopWatchDisplay::seconds, "1:02:05"},
        {3725.4, StopWatchDisplay::minutes, "1:02 min."},
        {7380.0, StopWatchDisplay::minutes, "2:03 min."},
        // Cut to the resolution before splitting: no part ever reads 60.
        {59.96, StopWatchDisplay::tenths, "00:59.9"},
        {59.6, StopWatchDisplay::seconds, "00:59"},
        {119.99, StopWatchDisplay::tenths, " 1:59.9"},
        {3599.96, StopWatchDisplay::tenths, "59:59.9"},
        {3599.7, StopWatchDisplay::seconds, "59:59"},
        {3599.9, StopWatchDisplay::minutes, "0:59 min."},
        {60.0, StopWatchDisplay::tenths, " 1:00.0"},
        {3600.0, StopWatchDisplay::seconds, "1:00:00"},
        // Nothing below zero, and nothing that is no number.
        {-3.0, StopWatchDisplay::tenths, "00:00.0"},
        {std::numeric_limits<double>::quiet_NaN(), StopWatchDisplay::seconds, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " at " << c.resolution);
        EXPECT_EQ(StopWatchDisplay::formatTime(c.time, c.resolution), QString::fromUtf8(c.want));
    }
}

TEST(StopWatchDisplayTest, TitlesPresetsFromTheirNonZeroParts)
{
    // Parts that are zero are left out: 3605 is 1 h and 5 s, with no minutes. The singular "hour"
    // appears for one hour alone, while 3605 keeps "hours". A title with all three parts, as for
    // 3661, is the one marked as not translatable. Zero seconds still needs a title and falls to
    // the seconds form.
    const struct {
        int seconds;
        const char* format;
        QVariantList numbers;
        bool translatable;
    } cases[] = {
        {3661, "%d hours, %d min. %d sec", {1, 1, 1}, false},
        {7260, "%d hours, %d min", {2, 1}, true},
        {3605, "%d hours, %d sec", {1, 5}, true},
        {3600, "%d hour", {1}, true},
        {90, "%d min. %d sec", {1, 30}, true},
        {600, "%d min", {10}, true},
        {45, "%d sec", {45}, true},
        {0, "%d sec", {0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const StopWatchDisplay::PresetTitle title = StopWatchDisplay::presetTitle(c.seconds);
        EXPECT_EQ(title.format, QString::fromUtf8(c.format));
        EXPECT_EQ(title.numbers, c.numbers);
        EXPECT_EQ(title.translatable, c.translatable);
    }
}

TEST(StopWatchSettingsTest, PacksAndScansInTheCLocale)
{
    StopWatchSettings settings;
    settings.resolution = 10;
    settings.direction = 1;
    settings.layer = 0;
    // 90.5 has an exact float value, so the text shows it unrounded and the round trip below can
    // compare whole strings.
    settings.countDown = 90.5f;
    EXPECT_EQ(settings.text(), u"R[10] D[1] W[0] C[90.5]"_s);

    StopWatchSettings read;
    // scan returns the number of fields it read, so 4 means that the whole text was understood.
    EXPECT_EQ(read.scan(settings.text()), 4);
    EXPECT_EQ(read.text(), settings.text());

    // A damaged text keeps what it held from the first field that does not scan.
    StopWatchSettings partial;
    // The scan stops at D[x], so W[0] and C[5] are not taken although they are well formed.
    // Direction, layer and count-down keep the values of a new StopWatchSettings: 0, 1 and 30.
    EXPECT_EQ(partial.scan(u"R[10] D[x] W[0] C[5]"_s), 1);
    EXPECT_EQ(partial.resolution, 10);
    EXPECT_EQ(partial.direction, 0);
    EXPECT_EQ(partial.layer, 1);
    EXPECT_EQ(partial.countDown, 30.0f);
}

class StopWatchEngineTest : public ::testing::Test {
protected:
    // Every test starts from the state for no saved settings: stopped, counting up from 0, at
    // resolution 1.
    StopWatchEngineTest() { engine.load(std::nullopt); }

    // Runs the ticks of span.
    void pass(std::chrono::milliseconds span) { clock.advance(span); }

    // Turns a stopped engine that was loaded to count up into one that counts down from the given
    // seconds. StartClock is left to the test, so the time can be read or changed before the run.
    void countDownFrom(double seconds)
    {
        engine.SetCountDown(seconds);
        engine.SetStartTime(seconds);
    }

    // The engine is built from the clock, so the clock is declared first: members are built in
    // this order and destroyed in reverse.
    tovana::VirtualClock clock{utc(2024, 3, 1, 9, 0)};
    StopWatchEngine engine{clock};
};

TEST_F(StopWatchEngineTest, LoadsTheSavedOptions)
{
    // The saved count-down matters only when D is 1; counting up, C[125] still shows 0. A value
    // outside the range, such as 70000 or -5, is replaced by 30, the same value a field that does
    // not scan is left with. "R[60] oops" keeps its resolution and falls back to counting up for
    // the rest.
    const struct {
        const char* name;
        std::optional<QString> packed;
        Direction direction;
        int resolution;
        double shown;
    } cases[] = {
        {"none saved: counting up from 0", std::nullopt, Direction::Up, 1, 0.0},
        {"first-run settings", u"R[1] D[0] W[1] C[0]"_s, Direction::Up, 1, 0.0},
        {"counting down", u"R[10] D[1] W[0] C[125]"_s, Direction::Down, 10, 125.0},
        {"counting up starts from 0", u"R[1] D[0] W[1] C[125]"_s, Direction::Up, 1, 0.0},
        {"a count-down above 65000 s", u"R[1] D[1] W[1] C[70000]"_s, Direction::Down, 1, 30.0},
        {"a count-down below 0", u"R[1] D[1] W[1] C[-5]"_s, Direction::Down, 1, 30.0},
        {"a count-down that does not scan", u"R[1] D[1] W[1] C[x]"_s, Direction::Down, 1, 30.0},
        {"damaged after the resolution", u"R[60] oops"_s, Direction::Up, 60, 0.0},
    };
    // One engine takes all the cases in turn, so load must also replace what the case before left:
    // the last one has to come back from a count-down of 30 to counting up from 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.load(c.packed);
        EXPECT_FALSE(engine.isRunning());
        EXPECT_EQ(engine.direction(), c.direction);
        EXPECT_EQ(engine.resolution(), c.resolution);
        EXPECT_DOUBLE_EQ(engine.timeCounter(), c.shown);
    }
}

TEST_F(StopWatchEngineTest, CountsUpAndPausesAndResumes)
{
    engine.StartClock();
    // 75.3 s is 1 min 15.3 s. The 10 s spent stopped are not counted, so the next run of 4.7 s
    // ends at 80 s, shown as 1:20.0.
    pass(75300ms);
    engine.StopClock();
    EXPECT_EQ(engine.text(), u" 1:15.3"_s);
    pass(10s);
    EXPECT_EQ(engine.text(), u" 1:15.3"_s) << "stopped, it shows the time of the stop";
    engine.StartClock();
    pass(4700ms);
    EXPECT_EQ(engine.text(), u" 1:20.0"_s) << "the second run goes on from the first";
    engine.ResetClock();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.text(), u"00:00.0"_s);
}

TEST_F(StopWatchEngineTest, PausesAndResumesACountDownAndResetsToTheLastStart)
{
    // The first run leaves 60 - 20 = 40 s, and the 5 s of pause take nothing off. The second
    // StartClock makes 40 the new start value, so after 10 s more, at 30, a reset goes back to 40
    // and not to 60.
    countDownFrom(60);
    engine.StartClock();
    pass(20s);
    engine.StopClock();
    EXPECT_DOUBLE_EQ(engine.timeCounter(), 40.0);
    pass(5s);
    engine.StartClock();
    pass(10s);
    EXPECT_NEAR(engine.timeCounter(), 30.0, 1e-9);
    engine.ResetClock();
    EXPECT_DOUBLE_EQ(engine.timeCounter(), 40.0) << "a reset returns to the start value of the last run";
    EXPECT_DOUBLE_EQ(engine.countDown(), 40.0);
}

TEST_F(StopWatchEngineTest, ACountDownOfTenSecondsEndsOnceAtZero)
{
    // The spy is attached before the run, as it records only signals sent after it exists.
    QSignalSpy finished(&engine, &StopWatchEngine::countDownFinished);
    countDownFrom(10);
    engine.StartClock();
    pass(9900ms);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(engine.text(), u"00:00.1"_s);
    // This takes the run to 10.1 s, past the end by 0.1 s. The counter still reads exactly 0 and
    // the text becomes a word in place of digits, until the reset brings back the start value of
    // 10.
    pass(200ms);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.text(), u"ZERO"_s);
    EXPECT_DOUBLE_EQ(engine.timeCounter(), 0.0);
    pass(30s);
    EXPECT_EQ(finished.count(), 1) << "it rings once";
    engine.ResetClock();
    EXPECT_EQ(engine.text(), u"00:10.0"_s);
}

TEST_F(StopWatchEngineTest, KeepsTheTimeLeftWhenTheWallClockIsSet)
{
    // An hour taken for elapsed time would use up the whole 600 s and end the run, and an hour
    // back would add to the time left. Loading anew in each pass keeps the first jump out of the
    // second.
    for (const auto jump : {1h, -1h}) {
        SCOPED_TRACE(jump.count());
        engine.load(std::nullopt);
        countDownFrom(600);
        engine.StartClock();
        pass(100s);
        clock.simulateJump(jump);
        // A further 100 ms lets the engine tick after the jump before it is read: 600 - 100 - 0.1
        // = 499.9. The 100 s after that show that the run goes on at its normal pace.
        pass(100ms);
        EXPECT_NEAR(engine.timeCounter(), 499.9, 1e-6);
        EXPECT_TRUE(engine.isRunning());
        pass(100s);
        EXPECT_NEAR(engine.timeCounter(), 399.9, 1e-6);
        engine.StopClock();
    }
}

TEST_F(StopWatchEngineTest, CountsTheTimeTheMachineSlept)
{
    engine.StartClock();
    pass(10s);
    // Unlike a change of the wall clock, sleep is real elapsed time: 10 + 30 + 0.1 = 40.1 s.
    clock.simulateSleep(30s);
    pass(100ms);
    EXPECT_NEAR(engine.timeCounter(), 40.1, 1e-6);
}

TEST_F(StopWatchEngineTest, KeepsAChangeOfTimeMadeWhileRunning)
{
    engine.StartClock();
    pass(10s);
    // The 60 s are added to the run without stopping it: 10 + 60 + 5 = 75.
    EXPECT_TRUE(engine.ChangeTime(60));
    pass(5s);
    EXPECT_NEAR(engine.timeCounter(), 75.0, 1e-6) << "counting up, the start moved";

    engine.load(std::nullopt);
    countDownFrom(100);
    engine.StartClock();
    pass(10s);
    // The same call with a negative value shortens a count-down: 100 - 10 - 60 - 5 = 25.
    EXPECT_TRUE(engine.ChangeTime(-60));
    pass(5s);
    EXPECT_NEAR(engine.timeCounter(), 25.0, 1e-6) << "counting down, the end moved";
    engine.SetStartTime(300);
    pass(1s);
    EXPECT_NEAR(engine.timeCounter(), 299.0, 1e-6) << "a preset chosen while running counts on from there";
}

TEST_F(StopWatchEngineTest, ChangeTimeStopsAtZero)
{
    countDownFrom(30);
    // 30 - 60 would be below zero, so the time is held at 0 and the false result tells the caller.
    // The 10 s added next count from that 0 and give 10, not -20.
    EXPECT_FALSE(engine.ChangeTime(-60)) << "the caller beeps";
    EXPECT_DOUBLE_EQ(engine.timeCounter(), 0.0);
    EXPECT_TRUE(engine.ChangeTime(10));
    EXPECT_DOUBLE_EQ(engine.timeCounter(), 10.0);
}

TEST_F(StopWatchEngineTest, FollowsTheClockExtrasCountDownNotices)
{
    enum class Before { Idle, CountingUp, CountingDown };
    // Before says what the engine was doing when the notice came. Counting up has reached 10 s by
    // then, so an ignored notice shows 11 a second later. Counting down from 60 has reached 50, so
    // an ignored notice shows 49 and one that stops it shows 50. A number above zero starts a
    // count-down only from idle: 125 shows 124.
    const struct {
        const char* name;
        Before before;
        std::optional<QString> object;
        bool running;
        Direction direction;
        double shown; // a second after the notice
    } cases[] = {
        {"\"125\" while idle counts it down", Before::Idle, u"125"_s, true, Direction::Down, 124.0},
        {"\"125\" while counting up changes nothing", Before::CountingUp, u"125"_s, true, Direction::Up, 11.0},
        {"\"125\" while counting down changes nothing", Before::CountingDown, u"125"_s, true, Direction::Down, 49.0},
        {"\"0\" while counting down stops it", Before::CountingDown, u"0"_s, false, Direction::Down, 50.0},
        {"\"0\" while counting up changes nothing", Before::CountingUp, u"0"_s, true, Direction::Up, 11.0},
        {"\"0\" while idle sets up an empty count-down", Before::Idle, u"0"_s, false, Direction::Down, 0.0},
        {"\"Open\" changes nothing", Before::Idle, u"Open"_s, false, Direction::Up, 0.0},
        {"\"nan\" changes nothing", Before::Idle, u"nan"_s, false, Direction::Up, 0.0},
        {"\"-5\" changes nothing", Before::Idle, u"-5"_s, false, Direction::Up, 0.0},
        {"no object changes nothing", Before::Idle, std::nullopt, false, Direction::Up, 0.0},
        {"\"297.5\" while idle", Before::Idle, u"297.5"_s, true, Direction::Down, 296.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.load(std::nullopt);
        if (c.before == Before::CountingUp) {
            engine.StartClock();
            pass(10s);
        } else if (c.before == Before::CountingDown) {
            countDownFrom(60);
            engine.StartClock();
            pass(10s);
        }
        engine.StopWatchNotify(c.object);
        // One second passes for every case, which tells a running engine from one that merely
        // holds the right value.
        pass(1s);
        EXPECT_EQ(engine.isRunning(), c.running);
        EXPECT_EQ(engine.direction(), c.direction);
        EXPECT_NEAR(engine.timeCounter(), c.shown, 1e-6);
        // The engine is stopped here so that the next case loads into an idle one.
        engine.StopClock();
    }
}

} // namespace
