/*
 * Checks timers against two clocks: a virtual one that moves when a test advances, jumps or sleeps
 * it, and the real system clock driven by the event loop. The virtual tests share a fixture whose
 * handlers append "name@time" to a log while the clock is still advancing, so one comparison
 * covers order, count and the time seen inside the handler. A timer takes its clock at
 * construction, and its handlers must be connected before the clock moves, or firings go
 * unrecorded. The real-clock tests use signal spies instead, whose waits run the event loop.
 */
#include "time/SystemClock.h"
#include "time/Timer.h"
#include "time/VirtualClock.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::Timer;
using tovana::VirtualClock;

namespace {


// Turns the literals into the list type of the log, so a whole run can be compared with one
// EXPECT_EQ and a failure prints both sequences.
QStringList expected(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

// A virtual clock and a log of what fired, as "name@time" with the time the
// clock showed inside the handler.
class VirtualTimers : public ::testing::Test {
protected:
    // Returns the timer it was given so that creating and logging fit in one expression. The name
    // is captured by value because the handler runs long after this call has returned. This
    // connection is made first, so handlers a test adds later find the entry already in the log.
    Timer* logged(Timer* timer, const QString& name)
    {
        QObject::connect(timer, &Timer::fired, &owner, [this, name] { record(name); });
        return timer;
    }

    // Reads the clock during the call, not after the advance has ended. An alarm due at
    // 23:59:59.500 is therefore logged with that time even if the advance goes on for another day.
    void record(const QString& name)
    {
        log << name + u'@' + clock.now().toString(u"HH:mm:ss.zzz"_s);
    }

    // Two seconds before midnight on New Year's Eve, so that even short advances cross a change of
    // day, month and year.
    VirtualClock clock{utc(2023, 12, 31, 23, 59, 58)};
    QObject owner; // parent of every timer, made after the clock so it goes first
    // Filled by record() in firing order. Tests that loop over cases clear it at the start of a
    // case, since the fixture is made once per test and not once per case.
    QStringList log;
};

// Splits the 1500 ms at the last millisecond: 1499 ms leave the log empty and the timer valid, and
// one more gives 23:59:58 + 1.5 s = 23:59:59.500. The further 24 hours would show a second firing.
TEST_F(VirtualTimers, OneShotFiresOnceAtItsFireDateAndNotAMillisecondEarly)
{
    Timer* alarm = logged(new Timer(clock, clock.now().addMSecs(1500), &owner), u"alarm"_s);

    clock.advance(1499ms);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(alarm->isValid());

    clock.advance(1ms);
    clock.advance(24h);
    EXPECT_EQ(log, expected({"alarm@23:59:59.500"}));
    EXPECT_FALSE(alarm->isValid());
}

// Runs the same check with different intervals and step sizes. The first two cases differ only in
// the step, 3 s against 1 ms, and must give the same three ticks.
TEST_F(VirtualTimers, RepeatingTimerFiresOnEveryFireDateWithNowAtThatInstant)
{
    // However the span is cut up, a timer fires once per fire date, exactly
    // on it: no drift, no doubles at the seams, none skipped.
    const struct {
        const char* name;
        std::chrono::milliseconds interval;
        std::chrono::milliseconds span;
        std::chrono::milliseconds step;
        QStringList fires;
    } cases[] = {
        {"one second across midnight in one go", 1s, 3s, 3s,
         expected({"tick@23:59:59.000", "tick@00:00:00.000", "tick@00:00:01.000"})},
        {"one second across midnight a millisecond at a time", 1s, 3s, 1ms,
         expected({"tick@23:59:59.000", "tick@00:00:00.000", "tick@00:00:01.000"})},
        {"one second in steps that end just before each tick", 1s, 2998ms, 999ms,
         expected({"tick@23:59:59.000", "tick@00:00:00.000"})},
        {"a fast stopwatch", 40ms, 130ms, 7ms,
         expected({"tick@23:59:58.040", "tick@23:59:58.080", "tick@23:59:58.120"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock goes back to the start before the timer is made, because the first fire date
        // counts from the time of construction. The timer lives on the stack of the loop body, so
        // it is gone before the next case moves the clock.
        clock.setNow(utc(2023, 12, 31, 23, 59, 58));
        log.clear();
        Timer timer(clock, c.interval, Timer::Repeat::Repeating);
        logged(&timer, u"tick"_s);
        // The last step is cut to what is left, so the span is met exactly. With 130 ms in steps
        // of 7 ms, 18 steps make 126 ms and the last one is 4 ms. With 2998 ms in steps of 999 ms,
        // the steps end at 999, 1998 and 2997 ms, then 1 ms follows, which stops 2 ms short of the
        // third tick.
        for (auto passed = 0ms; passed < c.span; passed += c.step)
            clock.advance(std::min(c.step, c.span - passed));
        EXPECT_EQ(log, c.fires);
    }
}

// Both cases allow two ticks and then leave eight seconds in which a timer that was still
// scheduled would tick again. The second case stops the timer in the middle of an advance, so the
// clock has to notice the change while it is working through that advance.
TEST_F(VirtualTimers, InvalidateStopsARepeatingTimer)
{
    const struct {
        const char* name;
        bool fromItsOwnHandler;
    } cases[] = {{"between advances", false}, {"from its own handler", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is not set back here, so the second case starts later than the first. That
        // does no harm because the number of entries is compared and not their times.
        log.clear();
        Timer timer(clock, 1s, Timer::Repeat::Repeating);
        logged(&timer, u"tick"_s);
        if (c.fromItsOwnHandler) {
            QObject::connect(&timer, &Timer::fired, &owner, [&] {
                // The logging handler was connected first and Qt calls handlers in connection
                // order, so the current tick is already counted. The size is 2 during the second
                // tick, and the timer stops itself there.
                if (log.size() == 2)
                    timer.invalidate();
            });
            clock.advance(10s);
        } else {
            // An advance includes its end point: 2 s bring the ticks at 1 s and at 2 s, not just
            // the first.
            clock.advance(2s);
            timer.invalidate();
            clock.advance(10s);
        }
        EXPECT_EQ(log.size(), 2);
        EXPECT_FALSE(timer.isValid());
    }
}

// A manual fire() is logged at the current time, 23:59:58. It uses up the one-shot, so neither the
// second alarm.fire() nor the alarm's own date at 00:00:00 adds an entry. The repeating timer
// keeps its schedule: the extra tick is followed by those at 23:59:59, 00:00:00 and 00:00:01.
TEST_F(VirtualTimers, FireSendsAtOnceAndOnlyTheOneShotIsUsedUp)
{
    Timer alarm(clock, clock.now().addSecs(2));
    Timer tick(clock, clock.now().addSecs(1), 1s);
    logged(&alarm, u"alarm"_s);
    logged(&tick, u"tick"_s);

    alarm.fire();
    tick.fire();
    alarm.fire();
    clock.advance(3s);

    EXPECT_EQ(log, expected({"alarm@23:59:58.000", "tick@23:59:58.000", "tick@23:59:59.000",
                             "tick@00:00:00.000", "tick@00:00:01.000"}));
}

// After the moves the fire dates, counted from the start, are third 0.5 s, first and second 2 s,
// fourth 5 s. The order in the log follows these dates, and creation order decides between the two
// that are equal.
TEST_F(VirtualTimers, SetFireDateReordersAndTiesGoInCreationOrder)
{
    const QDateTime start = clock.now();
    Timer* first = logged(new Timer(clock, start.addSecs(1), &owner), u"first"_s);
    logged(new Timer(clock, start.addSecs(2), &owner), u"second"_s);
    Timer* third = logged(new Timer(clock, start.addSecs(3), &owner), u"third"_s);
    Timer* fourth = logged(new Timer(clock, start.addSecs(4), &owner), u"fourth"_s);

    third->setFireDate(start.addMSecs(500)); // earlier
    fourth->setFireDate(start.addSecs(5));   // later
    // Moved onto second's fire date after second was scheduled: still fires
    // first, because it was made first.
    first->setFireDate(start.addSecs(2));

    clock.advance(10s);
    EXPECT_EQ(log, expected({"third@23:59:58.500", "first@00:00:00.000", "second@00:00:00.000",
                             "fourth@00:00:03.000"}));
}

// The clock must look for the earliest timer again after each handler, because a handler can
// change the schedule. From the trigger at 23:59:59.000, the new order is the timer due at that
// instant, the moved one at +100 ms, the waiting one at +200 ms and the new one at +500 ms. A list
// of due timers drawn up before the advance would miss or misplace these.
TEST_F(VirtualTimers, TimersMadeOrMovedByAHandlerFireInTheSameAdvance)
{
    const QDateTime start = clock.now();
    Timer* later = logged(new Timer(clock, start.addSecs(5), &owner), u"later"_s);
    logged(new Timer(clock, start.addMSecs(1200), &owner), u"waiting"_s);
    Timer* trigger = logged(new Timer(clock, start.addSecs(1), &owner), u"trigger"_s);
    QObject::connect(trigger, &Timer::fired, &owner, [&] {
        logged(new Timer(clock, clock.now().addMSecs(500), &owner), u"made"_s);
        // A fire date equal to the present moment counts as due, so this timer fires in the same
        // advance with the clock still at 23:59:59.000.
        logged(new Timer(clock, clock.now(), &owner), u"due at once"_s);
        later->setFireDate(clock.now().addMSecs(100));
    });

    clock.advance(2s);
    EXPECT_EQ(log, expected({"trigger@23:59:59.000", "due at once@23:59:59.000", "later@23:59:59.100",
                             "waiting@23:59:59.200", "made@23:59:59.500"}));
}

// Both timers are due at the same instant and the doomed one goes first, being older. The clock
// must not use the deleted timer to work out its next tick, and must still reach the other one.
TEST_F(VirtualTimers, ATimerDeletedByItsOwnHandlerLetsTheOthersFire)
{
    Timer* doomed = logged(new Timer(clock, clock.now().addSecs(1), 1s, &owner), u"doomed"_s);
    // The pointer is captured by value, so it can be used for the delete. Deleting a QObject takes
    // it off its parent's list of children, so the owner does not delete it a second time.
    QObject::connect(doomed, &Timer::fired, &owner, [doomed] { delete doomed; });
    logged(new Timer(clock, clock.now().addSecs(1), &owner), u"other"_s);

    clock.advance(5s);
    EXPECT_EQ(log, expected({"doomed@23:59:59.000", "other@23:59:59.000"}));
}

// The missed fire dates collapse into one tick at the new time. An hour holds 514 intervals of 7
// s, which is 3598 s, so the next fire date is 3605 s after the start, at 01:00:05. With 1 s the
// hour is itself on the grid, and the next date is the one after it, 01:00:01.
TEST_F(VirtualTimers, AForwardJumpFiresARepeatingTimerOnceAndKeepsItsGrid)
{
    // The next fire date is the first on the timer's own grid after the new
    // now, not the new now plus an interval.
    const struct {
        const char* name;
        std::chrono::milliseconds interval;
        std::chrono::milliseconds jump;
        QDateTime next;
    } cases[] = {
        {"one second, an hour", 1s, 1h, utc(2024, 1, 1, 1, 0, 1)},
        {"seven seconds, an hour", 7s, 1h, utc(2024, 1, 1, 1, 0, 5)},
        {"a night's sleep, quotes every five minutes", 5min, 8h + 17min, utc(2024, 1, 1, 8, 20, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setNow(utc(2024, 1, 1, 0, 0, 0));
        log.clear();
        Timer timer(clock, c.interval, Timer::Repeat::Repeating);
        logged(&timer, u"tick"_s);
        // Serves as the context of the connection below, which therefore ends with this case. The
        // clock outlives the loop, so a handler tied to the fixture would still be there in the
        // next case and log that jump twice.
        QObject jumpListener;
        QObject::connect(&clock, &VirtualClock::wallClockJumped, &jumpListener,
                         [this](qint64 offset) { log << u"jumped %1"_s.arg(offset); });

        clock.simulateJump(c.jump);
        // The jump is announced before the timers fire, with its offset in milliseconds: one hour
        // gives "jumped 3600000". The tick shows the time after the jump, not the fire date that
        // was passed over.
        EXPECT_EQ(log, QStringList({u"jumped %1"_s.arg(c.jump.count()), u"tick@"_s + clock.now().toString(u"HH:mm:ss.zzz"_s)}));
        EXPECT_EQ(timer.fireDate(), c.next);

        // Stops one millisecond before the expected date. The log still has its two entries, the
        // jump and the single tick, so nothing was caught up late.
        clock.advanceTo(c.next.addMSecs(-1));
        EXPECT_EQ(log.size(), 2);
    }
}

TEST_F(VirtualTimers, ABackwardJumpPullsRepeatingTimersBackByWholeIntervals)
{
    // A ticker must not fall silent for the hour the clock lost, a repeating
    // timer set to start later must not start sooner than it would have, and
    // an alarm keeps its wall-clock time.
    clock.setNow(utc(2024, 1, 1, 12, 0, 0));
    Timer ticker(clock, 1s, Timer::Repeat::Repeating);
    Timer quotes(clock, utc(2024, 1, 1, 12, 30, 0), 5min);
    Timer alarm(clock, utc(2024, 1, 1, 12, 30, 0));
    logged(&ticker, u"tick"_s);
    logged(&quotes, u"quotes"_s);
    logged(&alarm, u"alarm"_s);
    // Puts the clock between two ticks. After the jump it reads 11:00:00.300, so the ticker's
    // expected 11:00:01 can come from moving its grid back 3600 intervals, but not from adding an
    // interval to the new time, which would give 11:00:01.300.
    clock.advance(300ms);

    clock.simulateJump(-1h);

    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(ticker.fireDate(), utc(2024, 1, 1, 11, 0, 1));
    // One hour is twelve intervals of five minutes, so 12:30 becomes 11:30. The one-shot has no
    // interval to move by and stays at 12:30.
    EXPECT_EQ(quotes.fireDate(), utc(2024, 1, 1, 11, 30, 0));
    EXPECT_EQ(alarm.fireDate(), utc(2024, 1, 1, 12, 30, 0));

    clock.simulateJump(-2min);
    EXPECT_EQ(quotes.fireDate(), utc(2024, 1, 1, 11, 30, 0)) << "two minutes are no whole interval";
}

// The jump takes the clock from 23:59:58 to 00:00:28, past the alarms at +10 s and +20 s but not
// the one at +40 s. They are created in reverse, which shows that the fire date decides the order.
// The extra second would reveal an alarm sent twice.
TEST_F(VirtualTimers, AlarmsDueDuringAJumpFireOnceInFireDateOrderAtTheNewTime)
{
    const QDateTime start = clock.now();
    logged(new Timer(clock, start.addSecs(20), &owner), u"second"_s);
    logged(new Timer(clock, start.addSecs(10), &owner), u"first"_s);
    logged(new Timer(clock, start.addSecs(40), &owner), u"not yet"_s);

    clock.simulateJump(30s);
    clock.advance(1s);
    EXPECT_EQ(log, expected({"first@00:00:28.000", "second@00:00:28.000"}));
}

// Of three calls, the first counts. The second sets the zone that is already in force, and the
// third passes a zone that does not exist, which leaves Berlin in place and sends nothing.
TEST_F(VirtualTimers, TimeZoneChangesAreSentOnlyWhenTheZoneDiffers)
{
    QSignalSpy changed(&clock, &VirtualClock::systemTimeZoneChanged);
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());

    clock.setSystemTimeZone(berlin);
    clock.setSystemTimeZone(berlin);
    clock.setSystemTimeZone(QTimeZone("No/Such_Zone"));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clock.systemTimeZone(), berlin);
    EXPECT_EQ(clock.localNow().time(), QTime(0, 59, 58)); // 23:59:58 UTC is 00:59:58 in Berlin
    // QDateTime compares instants, so the two are equal although they show different wall times in
    // different zones.
    EXPECT_EQ(clock.localNow(), clock.now());
}

// Covers a null date, a zero interval and attempts to move time backwards. The undated timer is
// invalid from the start. The zero interval is treated as 1 ms, so 3 ms give three ticks. The
// negative advance and the past date leave the clock at 23:59:58.003.
TEST_F(VirtualTimers, BadInputNeverHangsOrFires)
{
    Timer undated(clock, QDateTime());
    logged(&undated, u"undated"_s);
    // Without a positive interval a repeating timer would be due forever.
    Timer zero(clock, 0ms, Timer::Repeat::Repeating);
    logged(&zero, u"zero"_s);

    clock.advance(3ms);
    clock.advance(-1s);
    clock.advanceTo(utc(2000, 1, 1, 0, 0, 0));
    EXPECT_FALSE(undated.isValid());
    EXPECT_EQ(log, expected({"zero@23:59:58.001", "zero@23:59:58.002", "zero@23:59:58.003"}));
    EXPECT_EQ(clock.now(), utc(2023, 12, 31, 23, 59, 58, 3));
}

// What a count-down measures with: the time that passed, asleep or not,
// whatever the wall clock was set to meanwhile.
TEST_F(VirtualTimers, MonotonicTimeCountsPassedAndSleptTimeButNoWallClockChange)
{
    // Later readings are compared with this one, so the test does not depend on where the
    // monotonic clock begins.
    const std::chrono::milliseconds start = clock.monotonicNow();
    std::chrono::milliseconds inHandler{};
    Timer alarm(clock, 1500ms, Timer::Repeat::Once);
    QObject::connect(&alarm, &Timer::fired, &owner, [&] { inHandler = clock.monotonicNow() - start; });

    clock.advance(2s);
    EXPECT_EQ(inHandler, 1500ms) << "inside a handler it reads the timer's fire date";
    EXPECT_EQ(clock.monotonicNow() - start, 2s);

    // Made after the advance and before the changes. It counts three signals for the two jumps and
    // the sleep, so setNow() does not announce itself as a jump.
    QSignalSpy jumped(&clock, &VirtualClock::wallClockJumped);
    clock.simulateJump(1h);
    clock.simulateJump(-3h);
    clock.setNow(utc(2030, 6, 1, 12, 0, 0));
    EXPECT_EQ(clock.monotonicNow() - start, 2s) << "setting the wall clock moves nothing that was measured";

    // Sleep moves both clocks by eight hours: the measured time to 8 h 2 s and the wall clock from
    // 12:00 to 20:00.
    clock.simulateSleep(8h);
    EXPECT_EQ(clock.monotonicNow() - start, 8h + 2s);
    EXPECT_EQ(clock.now(), utc(2030, 6, 1, 20, 0, 0));
    ASSERT_EQ(jumped.count(), 3) << "a wake is a jump of the wall clock to the timers";
    EXPECT_EQ(jumped.at(2).at(0).toLongLong(), qint64(8 * 3600 * 1000));

    // Advancing to a date counts as time passed, here 30 s. The negative sleep adds nothing, which
    // leaves 8 h 32 s.
    clock.advanceTo(utc(2030, 6, 1, 20, 0, 30));
    clock.simulateSleep(-1s);
    EXPECT_EQ(clock.monotonicNow() - start, 8h + 32s);
}

// Destroys the clock while a timer still refers to it. The timer must then report itself invalid,
// and the last two calls, like its destructor, must get by without the clock. They have no
// expectation of their own: the test passes if they return.
TEST(VirtualClock, TimersOutlivingTheirClockAreInvalid)
{
    auto clock = std::make_unique<VirtualClock>();
    Timer timer(*clock, 1s, Timer::Repeat::Repeating);
    clock.reset();
    EXPECT_FALSE(timer.isValid());
    timer.setFireDate(utc(2024, 1, 1, 0, 0, 0));
    timer.invalidate();
}

// On the real clock and event loop: only "not early" and "once", never how
// late, so a loaded machine cannot fail these.
TEST(SystemClockTimer, OneShotFiresOnceAndNotBeforeItsFireDate)
{
    Timer timer(tovana::SystemClock::system(), 30ms, Timer::Repeat::Once);
    // Read before the event loop runs, while the timer is still waiting for this date.
    const QDateTime due = timer.fireDate();
    QSignalSpy spy(&timer, &Timer::fired);
    QDateTime firedAt;
    QObject::connect(&timer, &Timer::fired, &timer, [&] { firedAt = QDateTime::currentDateTimeUtc(); });

    ASSERT_TRUE(spy.wait(5000));
    EXPECT_GE(firedAt, due);
    // Here a timeout is the success. 150 ms is five times the interval, enough for a one-shot that
    // wrongly repeats to show up.
    EXPECT_FALSE(spy.wait(150));
    EXPECT_EQ(spy.count(), 1);
}

// Collects three ticks with the fire date each was due on, then stops the timer from its handler
// and listens a little longer for a fourth.
TEST(SystemClockTimer, RepeatingTimerStaysOnItsGridAndStopsFromItsHandler)
{
    const qint64 interval = 20;
    Timer timer(tovana::SystemClock::system(), std::chrono::milliseconds(interval), Timer::Repeat::Repeating);
    const qint64 first = timer.fireDate().toMSecsSinceEpoch();
    QSignalSpy spy(&timer, &Timer::fired);
    std::vector<std::pair<qint64, qint64>> fires; // (fire date, wall time in the handler)
    // Holds the fire date of the tick to come. Inside the handler the timer already reports the
    // next date, so the handler stores this value first and then replaces it.
    qint64 scheduled = first;
    QObject::connect(&timer, &Timer::fired, &timer, [&] {
        fires.emplace_back(scheduled, QDateTime::currentMSecsSinceEpoch());
        scheduled = timer.fireDate().toMSecsSinceEpoch();
        if (fires.size() == 3)
            timer.invalidate();
    });

    // The waiting is done in the condition. The loop ends after three ticks, or when a wait of
    // five seconds brings none, in which case the size check below fails and the test does not
    // hang.
    while (spy.count() < 3 && spy.wait(5000)) {
    }
    ASSERT_EQ(fires.size(), 3u);
    EXPECT_FALSE(spy.wait(150));
    EXPECT_EQ(spy.count(), 3);
    // One interval before the first date, so that the first pass through the loop meets the same
    // "later than the one before" check as the others.
    qint64 previous = first - interval;
    for (const auto& [fireDate, wall] : fires) {
        EXPECT_GE(wall, fireDate);
        EXPECT_GT(fireDate, previous);
        // Asks for a multiple of the interval and not for the very next tick, because a busy
        // machine may skip some. Dates at +0, +20 and +60 ms are fine, +0, +20 and +45 ms are not.
        EXPECT_EQ((fireDate - first) % interval, 0);
        previous = fireDate;
    }
}

// Brackets the clock's reading between two direct readings of CLOCK_BOOTTIME, the Linux clock that
// goes on counting during suspend. A clock with another starting point or one that leaves out
// suspended time would fall outside as soon as the two differ.
TEST(SystemClock, MonotonicTimeIsTheBootClockThatCountsSuspend)
{
    const auto bootTime = [] {
        timespec reading = {};
        clock_gettime(CLOCK_BOOTTIME, &reading);
        // Adds both parts before cutting to whole milliseconds: 5 s and 1,999,999 ns give 5001 ms.
        // Cutting keeps the order of readings, so the comparisons allow equality.
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(reading.tv_sec)
                                                                     + std::chrono::nanoseconds(reading.tv_nsec));
    };
    const tovana::SystemClock& clock = tovana::SystemClock::system();
    const std::chrono::milliseconds before = bootTime();
    const std::chrono::milliseconds reading = clock.monotonicNow();
    const std::chrono::milliseconds after = bootTime();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
    EXPECT_LE(reading, clock.monotonicNow());
}

TEST(SystemClockTimer, NoticesAChangedTimeZone)
{
    tovana::test::ScopedTimeZone kolkata("Asia/Kolkata");
    tovana::SystemClock& clock = tovana::SystemClock::system();
    // Makes the shared system clock take in the first zone before the spy exists. Otherwise a
    // change from whatever zone it held would be mixed up with the one under test.
    clock.recheck();
    QSignalSpy changed(&clock, &tovana::Clock::systemTimeZoneChanged);

    tovana::test::ScopedTimeZone newYork("America/New_York");
    clock.recheck();
    // The zone is the same as at the previous check, so this call must add no signal.
    clock.recheck();

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clock.systemTimeZone().id(), QByteArray("America/New_York"));
}

} // namespace
