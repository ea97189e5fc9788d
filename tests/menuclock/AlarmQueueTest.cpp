/*
 * Tests the alarm queue by itself on a virtual clock, without menus, files or notifications. The
 * fixture connects to the queue's three signals and keeps what they report, so a test adds or
 * loads alarms, moves the clock or raises an event, and then compares those lists with the queue's
 * own state. Cases cover order and timing, cancelling by serial, recurring and event alarms, clock
 * jumps and stopping.
 */
#include "AlarmQueue.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "AlarmRecord.h"

#include "time/VirtualClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Takes the time as text in UTC, which is also the zone of the clock unless a test changes it.
AlarmRecord oneShot(const char* at, const QString& title)
{
    return {{AlarmKey::RepeatEventType, AlarmRepeat::Once}, {AlarmKey::warnmeat, utc(at)}, {AlarmKey::TimerTitle, title}};
}

// A recurring record of the alarms pane at hh:mm UTC (its date is the day it
// was made, long ago).
AlarmRecord recurring(int type, int hour, int minute, const QString& title)
{
    // Just the time of day is meant to count; the queue is expected to move the alarm to the
    // clock's current date.
    return {{AlarmKey::RepeatEventType, type},
            {AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(hour, minute), QTimeZone::utc())},
            {AlarmKey::TimerTitle, title}};
}

// The queue alone on a virtual clock (in UTC) standing on Monday
// 2024-02-05 at 10:41:13, with what it announced.
class AlarmQueueTest : public ::testing::Test {
protected:
    // Connected before a test adds its first alarm, so no signal is missed.
    AlarmQueueTest()
    {
        QObject::connect(&queue, &AlarmQueue::due, &queue, [this](const AlarmRecord& record, AlarmQueue::Cause cause) {
            // Size and time are read inside the handler, because both may differ by the time a
            // test looks at them.
            went.append({alarmText(record, AlarmKey::TimerTitle), cause, clock.now(), queue.size()});
        });
        QObject::connect(&queue, &AlarmQueue::armed, &queue,
                         [this](const QDateTime& at, double seconds) { armings.append({at, seconds}); });
        QObject::connect(&queue, &AlarmQueue::changed, &queue, [this] { ++changes; });
    }

    // Reads the pending alarms in queue order, so a comparison checks sorting too.
    QStringList titles() const
    {
        QStringList found;
        for (const AlarmRecord& record : queue.records())
            found << alarmText(record, AlarmKey::TimerTitle);
        return found;
    }

    // Reads the alarms that went off, in the order in which they were announced.
    QStringList wentTitles() const
    {
        QStringList found;
        for (const auto& alarm : went)
            found << alarm.title;
        return found;
    }

    // One alarm going off: what it was, why, the virtual time, and how many others were still
    // pending while the handler ran.
    struct Went {
        QString title;
        AlarmQueue::Cause cause;
        QDateTime at;
        qsizetype pendingWhileHandled;
    };
    // One announcement of the timer: the fire date it stands for and the seconds left until then,
    // which can be zero or less for an overdue alarm.
    struct Arming {
        QDateTime at;
        double seconds;
    };

    tovana::test::LogCapture quiet;
    // Has to be declared above the queue, which is built on it: members are constructed in the
    // order of their declaration.
    tovana::VirtualClock clock{utc("2024-02-05T10:41:13Z")};
    AlarmQueue queue{clock};
    QList<Went> went;
    QList<Arming> armings;
    int changes = 0;
};

// The queue runs one timer for its first alarm and sets it again after each firing. Alarms with
// the same time keep the order in which they were added.
TEST_F(AlarmQueueTest, AlarmsGoOffInFireDateOrderEachAtItsTime)
{
    queue.add(oneShot("2024-02-05T11:00:00Z", u"eleven"_s));
    queue.add(oneShot("2024-02-05T10:50:00Z", u"ten to"_s));
    queue.add(oneShot("2024-02-05T11:00:00Z", u"eleven too"_s));
    EXPECT_EQ(titles(), (QStringList{u"ten to"_s, u"eleven"_s, u"eleven too"_s})) << "equal times keep their order";
    EXPECT_EQ(queue.fireDate(), utc("2024-02-05T10:50:00Z")) << "one timer, for the earliest";
    // Each add announces an arming, even the third one, which leaves the earliest alarm as it was.
    // From 10:41:13 to 10:50:00 is 8 min 47 s, or 527 seconds.
    ASSERT_EQ(armings.size(), 3);
    EXPECT_EQ(armings.last().at, utc("2024-02-05T10:50:00Z"));
    EXPECT_DOUBLE_EQ(armings.last().seconds, 527.0);
    EXPECT_EQ(changes, 3);

    clock.advanceTo(utc("2024-02-05T10:59:59Z"));
    ASSERT_EQ(wentTitles(), QStringList{u"ten to"_s});
    EXPECT_EQ(went.first().cause, AlarmQueue::Cause::Time);
    EXPECT_EQ(went.first().at, utc("2024-02-05T10:50:00Z"));
    EXPECT_EQ(went.first().pendingWhileHandled, 2) << "out of the queue when it goes off";
    EXPECT_EQ(queue.fireDate(), utc("2024-02-05T11:00:00Z")) << "the next one armed after it";

    clock.advanceTo(utc("2024-02-05T11:00:00Z"));
    EXPECT_EQ(wentTitles(), (QStringList{u"ten to"_s, u"eleven"_s}));
    // At 11:00:00 one of the two equal alarms goes off. The other is overdue when the timer is set
    // for it and so gets the 100 ms delay.
    clock.advance(100ms);
    EXPECT_EQ(wentTitles(), (QStringList{u"ten to"_s, u"eleven"_s, u"eleven too"_s}))
        << "the one of the same time goes off at once after it";
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.isArmed());
    EXPECT_FALSE(queue.fireDate().isValid());
}

// Past, present and missing times are treated alike, with a timer 100 ms ahead. A record without a
// time is therefore not dropped.
TEST_F(AlarmQueueTest, AnAlarmDueAlreadyGoesOffATenthOfASecondLater)
{
    const struct {
        const char* name;
        AlarmRecord record;
    } cases[] = {
        {"an hour ago", oneShot("2024-02-05T09:41:13Z", u"late"_s)},
        {"now", oneShot("2024-02-05T10:41:13Z", u"now"_s)},
        {"without a time", {{AlarmKey::RepeatEventType, AlarmRepeat::Once}, {AlarmKey::TimerTitle, u"untimed"_s}}},
    };
    // Each round moves the shared clock by 100 ms, so by its turn the "now" alarm is already a
    // tenth of a second late.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        went.clear();
        queue.add(c.record);
        EXPECT_EQ(queue.fireDate(), clock.now().addMSecs(100));
        // The announced seconds are not raised to the 100 ms of the timer, so a listener can still
        // see that the alarm was due.
        EXPECT_LE(armings.last().seconds, 0.0);
        clock.advance(99ms);
        EXPECT_TRUE(went.isEmpty());
        clock.advance(1ms);
        EXPECT_EQ(went.size(), 1);
    }
}

// A serial stays with its alarm while the index shifts. "later" starts at index 0 and is pushed to
// 1 by "sooner"; its serial still finds it, and gives -1 once it is cancelled.
TEST_F(AlarmQueueTest, CancellingBySerialTakesTheAlarmWhereverItMoved)
{
    const AlarmQueue::Serial later = queue.add(oneShot("2024-02-05T11:00:00Z", u"later"_s));
    const AlarmQueue::Serial sooner = queue.add(oneShot("2024-02-05T10:50:00Z", u"sooner"_s));
    ASSERT_EQ(queue.indexOf(later), 1) << "pushed down by the sooner one";
    EXPECT_EQ(queue.serialAt(1), later);
    EXPECT_EQ(queue.indexOf(queue.recordAt(1)), 1);

    EXPECT_TRUE(queue.cancel(later));
    EXPECT_EQ(titles(), QStringList{u"sooner"_s});
    EXPECT_EQ(queue.indexOf(later), -1);
    EXPECT_FALSE(queue.cancel(later)) << "only once";
    EXPECT_EQ(queue.fireDate(), utc("2024-02-05T10:50:00Z"));

    EXPECT_TRUE(queue.cancel(sooner));
    EXPECT_FALSE(queue.isArmed()) << "nothing left to arm for";
    clock.advanceTo(utc("2024-02-05T12:00:00Z"));
    EXPECT_TRUE(went.isEmpty());
}

// Loading a list drops the alarms queued from the last one and keeps the one-shot ones. At
// 10:41:13 on a Monday 07:30 is past and the weekend record does not apply, while 10:41 still
// counts as the current minute.
TEST_F(AlarmQueueTest, TodaysRecurringAlarmsReplaceThoseOfTheLastListAndOneShotAlarmsStay)
{
    queue.add(oneShot("2024-02-05T13:00:00Z", u"one-shot"_s));
    queue.loadRecurring({recurring(AlarmRepeat::Daily, 7, 30, u"past"_s),
                         recurring(AlarmRepeat::Daily, 10, 41, u"this minute"_s),
                         recurring(AlarmRepeat::Weekends, 12, 0, u"weekend"_s),
                         recurring(AlarmRepeat::Weekdays, 12, 0, u"weekday"_s)});
    EXPECT_EQ(titles(), (QStringList{u"this minute"_s, u"weekday"_s, u"one-shot"_s}));
    EXPECT_EQ(alarmFireDate(queue.recordAt(1)), utc("2024-02-05T12:00:00Z")) << "at today's date";
    EXPECT_EQ(queue.fireDate(), clock.now().addMSecs(100)) << "the current minute goes off at once";

    queue.loadRecurring({recurring(AlarmRepeat::Daily, 11, 0, u"new"_s)});
    EXPECT_EQ(titles(), (QStringList{u"new"_s, u"one-shot"_s}));
    EXPECT_EQ(queue.fireDate(), utc("2024-02-05T11:00:00Z"));

    queue.loadRecurring({});
    EXPECT_EQ(titles(), QStringList{u"one-shot"_s});
}

// The record stands for 07:30 in Berlin, saved in January as 06:30 UTC. In July the same wall time
// is 05:30 UTC, so the queue has to convert through the clock's zone and not copy the UTC time.
TEST_F(AlarmQueueTest, RecurringAlarmsKeepTheirWallTimeInTheClocksZone)
{
    const QTimeZone berlin("Europe/Berlin");
    clock.setSystemTimeZone(berlin);
    clock.setNow(utc("2024-07-01T04:00:00Z")); // 06:00 in Berlin, summer time
    AlarmRecord winter = recurring(AlarmRepeat::Daily, 0, 0, u"wake up"_s);
    winter.insert(AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(7, 30), berlin).toUTC());
    queue.loadRecurring({winter});
    EXPECT_EQ(queue.fireDate(), utc("2024-07-01T05:30:00Z")) << "07:30 summer time";
}

// Wake and network alarms are held apart from the timed ones, one of each kind. Going off does not
// use them up, which the second networkChanged() shows, and a new list without them does not
// disarm them.
TEST_F(AlarmQueueTest, TheEventAlarmsGoOffOnTheirEventsUntilCancelled)
{
    queue.loadRecurring({recurring(AlarmRepeat::Wake, 12, 0, u"first wake"_s),
                         recurring(AlarmRepeat::Wake, 12, 0, u"second wake"_s),
                         recurring(AlarmRepeat::NetworkChange, 12, 0, u"network"_s)});
    EXPECT_TRUE(queue.isEmpty()) << "they wait for events, not times";
    ASSERT_TRUE(queue.wakeAlarm().has_value());
    EXPECT_EQ(alarmText(*queue.wakeAlarm(), AlarmKey::TimerTitle), u"second wake"_s) << "the later one wins";

    queue.wake();
    queue.networkChanged();
    queue.networkChanged();
    EXPECT_EQ(wentTitles(), (QStringList{u"second wake"_s, u"network"_s, u"network"_s}));
    EXPECT_EQ(went.at(0).cause, AlarmQueue::Cause::Wake);
    EXPECT_EQ(went.at(1).cause, AlarmQueue::Cause::NetworkChange);

    queue.loadRecurring({});
    EXPECT_TRUE(queue.wakeAlarm().has_value()) << "a list without them leaves them armed";
    queue.cancelWakeAlarm();
    queue.cancelNetworkAlarm();
    went.clear();
    queue.wake();
    queue.networkChanged();
    EXPECT_TRUE(went.isEmpty());
}

// After the jump it is 10:51:13 and both times have passed. The second alarm is armed when the
// first has gone off, so it takes two steps of 100 ms to see both.
TEST_F(AlarmQueueTest, AfterASleepTheAlarmsWhoseTimePassedGoOffInOrder)
{
    queue.add(oneShot("2024-02-05T10:42:13Z", u"first"_s));
    queue.add(oneShot("2024-02-05T10:43:13Z", u"second"_s));
    // Timers stand still while the machine sleeps; the wall clock jumps.
    clock.simulateJump(10min);
    queue.wake();
    clock.advance(100ms);
    clock.advance(100ms);
    EXPECT_EQ(wentTitles(), (QStringList{u"first"_s, u"second"_s}));
}

// The timer has to be set anew on each jump. The clock goes to 10:11:13 and then to 11:01:13,
// still 40 minutes early, so nothing may go off before 11:41:13.
TEST_F(AlarmQueueTest, SettingTheWallClockKeepsAnAlarmAtItsWallTime)
{
    queue.add(oneShot("2024-02-05T11:41:13Z", u"in an hour"_s));
    clock.simulateJump(-30min);
    EXPECT_EQ(queue.fireDate(), utc("2024-02-05T11:41:13Z")) << "not half an hour later";
    clock.simulateJump(50min);
    EXPECT_TRUE(went.isEmpty());
    clock.advanceTo(utc("2024-02-05T11:41:13Z"));
    EXPECT_EQ(wentTitles(), QStringList{u"in an hour"_s});
}

// Stopping is final. A clock jump, a wake event and a newly added alarm would each arm or set off
// something in a running queue, and here none of them may.
TEST_F(AlarmQueueTest, AStoppedQueueNeverGoesOffNorArmsAgain)
{
    queue.loadRecurring({recurring(AlarmRepeat::Wake, 12, 0, u"wake"_s)});
    queue.add(oneShot("2024-02-05T10:45:00Z", u"soon"_s));
    queue.stop();
    EXPECT_FALSE(queue.isArmed());
    clock.simulateJump(1min);
    queue.wake();
    queue.add(oneShot("2024-02-05T10:46:00Z", u"later"_s));
    clock.advanceTo(utc("2024-02-05T11:00:00Z"));
    EXPECT_FALSE(queue.isArmed());
    EXPECT_TRUE(went.isEmpty());
}

} // namespace
