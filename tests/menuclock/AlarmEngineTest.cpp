/*
 * Runs a loaded clock extra through its alarm work on a virtual clock, with fakes for the menu
 * bar, question panel, sleep and network sources. A test writes the settings, duration list or
 * recurring alarms file it depends on, calls load() with a start time, then adds alarms through
 * the menu or a posted notification. It moves the clock or raises an event and checks the pending
 * list, the armed fire date, the status item and the notifications seen by recorders. A recorder
 * counts from the moment it is made, so its place among the steps matters.
 */
#include "ClockExtraFixture.h"
#include "TovanaMenu.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "AlarmRecord.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "input/FakeKeyboardState.h"
#include "menubar/MenuItemTag.h"
#include "menubar/StatusBar.h"
#include "network/FakeNetworkChangeSource.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "power/FakeSleepWakeSource.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::DistributedNotificationCenter;
using tovana::QuestionPanel;
using tovana::SettingsDomain;

namespace {

// Adds to the shared fixture the lookups these tests repeat: finding a duration in the menu,
// choosing it, saving recurring alarms, and reading titles back from the queue and from the status
// item's menu.
class AlarmEngineTest : public ClockExtraFixture {
protected:
    // The "Warn me in" item of `seconds`.
    QAction* durationItem(int seconds)
    {
        // Returns null both without a menu and without a match, so a caller that dereferences the
        // result must know the duration is listed.
        QMenu* menu = extra->warnMenu();
        if (!menu)
            return nullptr;
        // The last one: "Cancel Timer" carries 0 too.
        QAction* found = nullptr;
        // The scan goes on after a match and so keeps the last one. With 0 it passes over "Cancel
        // Timer" near the top and ends on a "0 sec" entry further down, if the list has one;
        // otherwise it returns "Cancel Timer" itself. Separators and entries with a submenu are
        // skipped whatever their tag.
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && !item->menu() && tovana::menuTag(item) == seconds)
                found = item;
        return found;
    }

    // Adds an alarm the way a user does, by choosing the menu entry, so the alarm takes its title
    // and options from the stored settings.
    void warnMeIn(int seconds)
    {
        QAction* item = durationItem(seconds);
        // A fatal assertion in a helper leaves the helper only; the calling test runs on with no
        // alarm added.
        ASSERT_NE(item, nullptr) << seconds;
        item->trigger();
        // Callers check the queue or a recorder straight after this returns, so the flush belongs
        // here and not in each test.
        flush();
    }

    // Saves the list without telling the extra. Before load() that is enough; afterwards a test
    // must also post TovanaWarnmeAtdateNotification without a record to have the file read again.
    void writeRecurring(const QList<AlarmRecord>& records) { ASSERT_TRUE(writeRecurringAlarms(records)); }

    // Titles follow the order of the queue, earliest fire date first, so comparing the list checks
    // the order as well as the contents.
    QStringList pendingTitles() const
    {
        QStringList titles;
        for (const AlarmRecord& record : extra->pendingAlarms())
            titles << alarmText(record, AlarmKey::TimerTitle);
        return titles;
    }

    // Gives an empty list when there is no status item or it has no menu, which a comparison with
    // an expected list then reports instead of crashing.
    QStringList statusMenuTitles() const
    {
        QStringList titles;
        if (tovana::StatusItem* item = extra->alertStatusItem())
            if (QMenu* menu = item->menu())
                for (QAction* entry : menu->actions())
                    titles << entry->text();
        return titles;
    }
};

// A recurring record of the alarms pane, at hh:mm of the clock's zone.
AlarmRecord recurring(int type, int hour, int minute, const QString& title, const QTimeZone& zone = QTimeZone::utc())
{
    // The date is a fixed winter day and the extra is expected to use just the time of day from
    // it. The zone matters because the moment is stored in UTC: 07:30 in Berlin in January becomes
    // 06:30 UTC, and has to be read back in the clock's zone to give 07:30 again.
    return {{AlarmKey::RepeatEventType, type},
            {AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(hour, minute), zone).toUTC()},
            {AlarmKey::Days, QString()},
            {AlarmKey::TimerShowDialog, true},
            {AlarmKey::TimerTitle, title},
            {AlarmKey::TimerMessages, u"msg"_s},
            {AlarmKey::TimerPlaySound, true}};
}

AlarmRecord oneShot(const QDateTime& at, const QString& title)
{
    // Type 7 marks an alarm that goes off once, at the exact moment given, and is not tied to the
    // recurring alarms file.
    return {{AlarmKey::RepeatEventType, 7}, {AlarmKey::warnmeat, at}, {AlarmKey::TimerShowDialog, true},
            {AlarmKey::TimerTitle, title}, {AlarmKey::TimerMessages, u"msg"_s}};
}

// Follows one alarm through its whole life: stored options, menu choice, pending record, status
// item and count-down, then firing and the removal of everything it had set up.
TEST_F(AlarmEngineTest, AnAlarmFromWarnMeInIsShownArmedAndHandedOverWithItsRecord)
{
    // The options are stored before load() and then show up in the record: title, dialog flag and
    // sound count are taken over, while what was not set here appears with a default, such as
    // "alert" for the message.
    suite().setValue(u"TimerTitle"_s, u"Tea"_s);
    suite().setValue(u"TimerShowDialog"_s, true);
    suite().setValue(u"TimerOpenThis"_s, true); // no path: nothing to open
    suite().setValue(u"TimerPlaySoundxTimes"_s, 2);
    suite().synchronise();
    load("2024-02-05T10:41:13Z");
    EXPECT_EQ(extra->alertStatusItem(), nullptr) << "no alarm, no status item";
    // Made after load(), so the first entry in it is the start caused by the menu choice.
    tovana::test::NotificationRecorder countdown(*centre, TovanaStartStopWatchCommand);
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);

    warnMeIn(300);
    const QList<AlarmRecord> pending = extra->pendingAlarms();
    ASSERT_EQ(pending.size(), 1);
    // The whole record is compared, so an added or dropped key fails the test too. The time is the
    // start plus 300 seconds, 10:41:13 to 10:46:13. TimerOpenThis comes out false although the
    // setting is true, because the path is empty.
    const AlarmRecord expected{
        {AlarmKey::RepeatEventType, 7},
        {AlarmKey::warnmeat, utc("2024-02-05T10:46:13Z")},
        {AlarmKey::TimerMessages, u"alert"_s},
        {AlarmKey::TimerTitle, u"Tea"_s},
        {AlarmKey::TSpeakAlarm, false},
        {AlarmKey::TimerShowDialog, true},
        {AlarmKey::TimerOpenThis, false},
        {AlarmKey::TimerPlaySoundxTimes, 2},
        {AlarmKey::TimerOpenThisPath, QString()},
        {AlarmKey::CustomSoundPath, QString()},
    };
    EXPECT_EQ(pending.first(), expected);
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-05T10:46:13Z"));
    EXPECT_TRUE(durationItem(300)->isChecked());
    EXPECT_TRUE(tovana::itemWithTag(extra->warnMenu(), TovanaMenu::cancelTimerItemTag)->isEnabled());

    tovana::StatusItem* item = extra->alertStatusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->image().isNull()) << "the red alarm icon";
    EXPECT_EQ(item->title(), QString()) << "no count for one alarm";
    EXPECT_EQ(statusMenuTitles(), QStringList{u"10:46 UTC - Tea"_s});
    EXPECT_EQ(item->toolTip(), u"Alarm pending at:\nMon 10:46:13 AM"_s);
    EXPECT_EQ(extra->toolTip(), item->toolTip());
    ASSERT_EQ(countdown.count(), 1);
    // The duration travels twice, as text in the object and as a number under "time". Listeners
    // may read either, so both are pinned.
    EXPECT_EQ(countdown.notifications().first().object.text(), u"300"_s);
    EXPECT_EQ(countdown.notifications().first().userInfo.toMap().value(u"time"_s), QVariant(300.0));

    // Stops 100 ms short of the fire time to show that the timer is not rounded down to an earlier
    // second.
    advanceTo("2024-02-05T10:46:12.900Z");
    EXPECT_EQ(fired.count(), 0) << "not before its time";
    advanceTo("2024-02-05T10:46:13Z");
    ASSERT_TRUE(fired.waitForCount(1));
    // The listener gets the same record that was pending, and by then the alarm has already left
    // the queue. What it needs must therefore be in the notification.
    EXPECT_EQ(fired.notifications().first().userInfo.toMap(), expected) << "the record as it stood";
    EXPECT_FALSE(fired.notifications().first().object.text().has_value());
    EXPECT_TRUE(extra->pendingAlarms().isEmpty());
    EXPECT_EQ(extra->alertStatusItem(), nullptr) << "the last alarm took its status item along";
    EXPECT_FALSE(extra->alarmTimerFireDate().isValid());
    EXPECT_EQ(countdown.notifications().last().object.text(), u"0"_s) << "the count-down stops";
    EXPECT_EQ(countdown.notifications().last().userInfo.toMap().value(u"time"_s), QVariant(0));
    EXPECT_FALSE(tovana::itemWithTag(extra->warnMenu(), TovanaMenu::cancelTimerItemTag)->isEnabled());
}

// Counterpart to the empty path above: with a path the open option survives into the record. The
// status menu line then changes from time and title to the sound's base name, the repeat count in
// brackets and the base name of the file to open.
TEST_F(AlarmEngineTest, TheOpenOptionNeedsAPath)
{
    suite().setValue(u"TimerOpenThis"_s, true);
    suite().setValue(u"TimerOpenThisPath"_s, u"/home/u/Agenda.txt"_s);
    suite().setValue(u"CustomSoundPath"_s, u"/usr/share/sounds/x/Bell.oga"_s);
    suite().synchronise();
    load("2024-02-05T10:41:13Z");
    warnMeIn(60);
    const AlarmRecord record = extra->pendingAlarms().value(0);
    EXPECT_TRUE(alarmBool(record, AlarmKey::TimerOpenThis));
    EXPECT_EQ(alarmText(record, AlarmKey::TimerOpenThisPath), u"/home/u/Agenda.txt"_s);
    EXPECT_EQ(statusMenuTitles(), QStringList{u"Bell (0) : Agenda"_s});
}

// An alarm with no time left is still armed through the timer, 100 ms ahead, and not fired from
// inside the call that adds it. Both ways in, menu action and notification, must behave alike.
TEST_F(AlarmEngineTest, DueAtOnceFiresATenthOfASecondLater)
{
    load("2024-02-05T10:41:13Z");
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    const struct {
        const char* name;
        std::function<void()> add;
    } cases[] = {
        {"a list entry that is no number (0 seconds)",
         [&] {
             // The bundle's list has no 0; a user list with a word in it does.
             extra->warnmeExecute(0, 7);
         }},
        {"a one-shot alarm sent with a past time",
         [&] { post(TovanaWarnmeAtdateNotification, oneShot(utc("2024-02-05T09:00:00Z"), u"late"_s)); }},
    };
    // The cases share one extra and one clock. Each ends with its alarm fired, so the next starts
    // with an empty queue, and the recorder is cleared to count from zero again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        c.add();
        flush();
        // The two advances pin the delay to the millisecond: nothing after 99 ms, fired after 100.
        EXPECT_EQ(extra->alarmTimerFireDate(), clock.now().addMSecs(100));
        advance(99ms);
        EXPECT_EQ(fired.count(), 0);
        advance(1ms);
        EXPECT_TRUE(fired.waitForCount(1));
    }
}

// The longer alarm is added first, so the 60-second one has to move ahead of it to index 0 and
// take over the timer.
TEST_F(AlarmEngineTest, CancellingOneOfTwoStopsTheCountDownThenArmsTheOther)
{
    load("2024-02-05T10:41:13Z");
    warnMeIn(600);
    warnMeIn(60);
    EXPECT_EQ(extra->alertStatusItem()->title(), u"2"_s);
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-05T10:42:13Z")) << "the earliest";
    // Recording starts after both alarms were added, which leaves just the messages caused by the
    // cancellation.
    tovana::test::NotificationRecorder countdown(*centre, TovanaStartStopWatchCommand);

    extra->warnmeCancel(0);
    flush();
    // Order matters to a listener: the old count-down is stopped with "0" before the next is
    // started. Were it the other way round, the stop would end the new one. The clock has not
    // moved, so the remaining time is the full 600 seconds, 10:41:13 to 10:51:13.
    ASSERT_EQ(countdown.count(), 2);
    EXPECT_EQ(countdown.notifications().at(0).object.text(), u"0"_s);
    EXPECT_EQ(countdown.notifications().at(1).object.text(), u"600"_s);
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-05T10:51:13Z"));
    // The count is shown from two alarms upwards, so the title goes from "2" back to empty while
    // the icon stays.
    EXPECT_EQ(extra->alertStatusItem()->title(), QString());
    EXPECT_EQ(statusMenuTitles().size(), 1);

    extra->warnmeCancel(0);
    EXPECT_EQ(extra->alertStatusItem(), nullptr);
    EXPECT_TRUE(fakes.statusBar.items().isEmpty());
}

// The queue can change while the question is open, so the answer has to be tied to the alarm and
// not to its index. Here index 0 means "Tovana" when asking and "Earlier" when answering.
TEST_F(AlarmEngineTest, TheCancelQuestionCancelsTheAlarmItAskedAbout)
{
    load("2024-02-05T10:41:13Z");
    warnMeIn(600); // "Tovana" at 10:51
    ASSERT_EQ(extra->pendingAlarms().size(), 1);

    // "Cancel Timer" asks about the earliest pending alarm.
    tovana::itemWithTag(extra->warnMenu(), TovanaMenu::cancelTimerItemTag)->trigger();
    ASSERT_EQ(fakes.questions.open().size(), 1);
    EXPECT_EQ(fakes.questions.open().first().title, u"Cancel alarm?"_s);
    EXPECT_EQ(fakes.questions.open().first().text, u"10:51 UTC - Tovana\nalert"_s);
    EXPECT_EQ(fakes.questions.open().first().yes, u"Yes"_s);

    // While the question is up an earlier alarm arrives and takes index 0,
    // and the clock goes on.
    post(TovanaWarnmeAtdateNotification, oneShot(utc("2024-02-05T10:45:00Z"), u"Earlier"_s));
    advanceTo("2024-02-05T10:43:00Z");
    EXPECT_EQ(pendingTitles(), (QStringList{u"Earlier"_s, u"Tovana"_s}));

    fakes.questions.answer(QuestionPanel::Answer::Yes);
    EXPECT_EQ(pendingTitles(), QStringList{u"Earlier"_s}) << "the alarm asked about went, not the one now first";

    // "No" leaves everything; a panel that cannot be shown cancels.
    extra->menuSelectedWarnMeCancel(0);
    fakes.questions.answer(QuestionPanel::Answer::No);
    EXPECT_EQ(pendingTitles(), QStringList{u"Earlier"_s});
    fakes.questions.refuse();
    extra->menuSelectedWarnMeCancel(0);
    EXPECT_TRUE(pendingTitles().isEmpty());
}

// The other way an index can go stale: alarm 0 fires at 10:42:13 while its question is open, and
// the 600-second alarm moves up into its place. A "Yes" must then cancel nothing and leave a line
// in the log.
TEST_F(AlarmEngineTest, AQuestionAboutAnAlarmThatFiredMeanwhileCancelsNothing)
{
    load("2024-02-05T10:41:13Z");
    warnMeIn(60);
    warnMeIn(600);
    extra->menuSelectedWarnMeCancel(0);
    advanceTo("2024-02-05T10:42:13Z"); // the first one fires
    ASSERT_EQ(extra->pendingAlarms().size(), 1);
    tovana::test::LogCapture log;
    fakes.questions.answer(QuestionPanel::Answer::Yes);
    EXPECT_EQ(extra->pendingAlarms().size(), 1) << "the other one stays";
    EXPECT_TRUE(log.containsPart(u"The alarm asked about is no longer pending"_s));
}

// For a repeating alarm the question has to say that the repetition goes on, since cancelling
// takes away today's occurrence and not the saved record. Type 2 repeats on weekdays, and the test
// day is a Monday, so the alarm is pending.
TEST_F(AlarmEngineTest, RecurringQuestionsNameTheRepetition)
{
    writeRecurring({recurring(2, 18, 0, u"Home"_s)});
    load("2024-02-05T10:41:13Z"); // a Monday
    ASSERT_EQ(extra->pendingAlarms().size(), 1);
    extra->menuSelectedWarnMeCancel(0);
    ASSERT_EQ(fakes.questions.open().size(), 1);
    EXPECT_EQ(fakes.questions.open().first().title, u"Cancel today's alarm?"_s);
    EXPECT_EQ(fakes.questions.open().first().text, u"Only today's alarm is cancelled; it still repeats on weekdays.\n18:00 UTC - Home\nmsg"_s);
}

// Shows which records of a saved list enter today's queue, and that reading the list again
// replaces those while alarms added by hand stay.
TEST_F(AlarmEngineTest, TodaysRecurringAlarmsAreQueuedAndOneShotAlarmsSurviveAReload)
{
    writeRecurring({recurring(1, 7, 30, u"past"_s), recurring(1, 10, 41, u"this minute"_s),
                    recurring(3, 12, 0, u"weekend"_s), recurring(2, 12, 0, u"weekday"_s)});
    load("2024-02-05T10:41:40Z"); // Monday
    // At 10:41:40 on a Monday the 07:30 record is past and the weekend record does not apply. The
    // 10:41 record is 40 seconds late but still belongs to the current minute, so it is kept.
    EXPECT_EQ(pendingTitles(), (QStringList{u"this minute"_s, u"weekday"_s}));
    EXPECT_EQ(extra->alarmTimerFireDate(), clock.now().addMSecs(100)) << "the current minute fires at once";
    EXPECT_EQ(extra->alertStatusItem()->title(), u"2"_s);

    // Adds a one-shot alarm for 11:41:40, between the 11:00 and 12:00 records, to be the one that
    // must outlive the reloads below.
    warnMeIn(3600);
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    advance(200ms);
    ASSERT_TRUE(fired.waitForCount(1));
    // The notification carries the planned time, 10:41:00, not the moment of firing about 40
    // seconds later.
    EXPECT_EQ(alarmFireDate(fired.notifications().first().userInfo.toMap()), utc("2024-02-05T10:41:00Z"))
        << "queued at today's date and the record's time of day";

    // The pane saves a list with a new alarm earlier than the others.
    writeRecurring({recurring(1, 11, 0, u"new"_s)});
    // Posted without a record, this notification means that the saved list changed. The noon
    // "weekday" alarm is gone from the new list, so it leaves the queue.
    post(TovanaWarnmeAtdateNotification);
    EXPECT_EQ(pendingTitles(), (QStringList{u"new"_s, u"Tovana"_s})) << "the one-shot alarm stayed";
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-05T11:00:00Z"));

    // An empty list leaves only the one-shot alarm; without it, nothing.
    writeRecurring({});
    post(TovanaWarnmeAtdateNotification);
    EXPECT_EQ(pendingTitles(), QStringList{u"Tovana"_s});
    // With the one-shot alarm gone, the next empty list empties the queue by itself, and the
    // status item and timer have to go as they do after a cancellation.
    extra->warnmeCancel(0);
    writeRecurring({recurring(1, 11, 0, u"new"_s)});
    post(TovanaWarnmeAtdateNotification);
    writeRecurring({});
    post(TovanaWarnmeAtdateNotification);
    EXPECT_TRUE(extra->pendingAlarms().isEmpty());
    EXPECT_EQ(extra->alertStatusItem(), nullptr);
    EXPECT_FALSE(extra->alarmTimerFireDate().isValid());
}

// A file that cannot be read is not the same as an empty list. An empty list clears the queued
// recurring alarms, but here they and the wake alarm stay pending while recurringAlarms() itself
// reads as empty.
TEST_F(AlarmEngineTest, AMissingOrDamagedFileLeavesThePendingAlarms)
{
    writeRecurring({recurring(1, 11, 0, u"daily"_s), recurring(-1, 12, 0, u"wake"_s)});
    load("2024-02-05T10:41:40Z");
    ASSERT_EQ(pendingTitles(), QStringList{u"daily"_s});
    // The first round leaves a plist cut off in the middle; the second, marked by empty contents,
    // removes the file. The order lets the second round start from the same pending alarm.
    for (const QByteArray& contents : {QByteArray("<plist><array><dict>"), QByteArray()}) {
        SCOPED_TRACE(contents.toStdString());
        QFile file(RecurringAlarmsFile());
        if (contents.isEmpty()) {
            file.remove();
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(contents);
            file.close();
        }
        tovana::test::LogCapture log;
        post(TovanaWarnmeAtdateNotification);
        EXPECT_EQ(pendingTitles(), QStringList{u"daily"_s});
        EXPECT_TRUE(extra->wakeAlarm().has_value());
        EXPECT_TRUE(extra->recurringAlarms().isEmpty());
    }
}

// The saved moment is 06:30 UTC, 07:30 in Berlin's winter time. In July 07:30 there is 05:30 UTC,
// so reusing the saved UTC time of day would fire an hour late, at 08:30 local time.
TEST_F(AlarmEngineTest, ARecordMadeInWinterFiresAtItsWallTimeInSummer)
{
    const QTimeZone berlin("Europe/Berlin");
    clock.setSystemTimeZone(berlin);
    writeRecurring({recurring(1, 7, 30, u"wake up"_s, berlin)});
    load("2024-07-01T04:00:00Z"); // 06:00 in Berlin, summer time
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-07-01T05:30:00Z")) << "07:30 summer time";
    advanceTo("2024-07-01T05:30:00Z");
    EXPECT_TRUE(fired.waitForCount(1));
}

// The queue holds one day's recurring alarms, so passing midnight has to load the next day's. Ten
// seconds before midnight 00:10 counts as past; one second after it, the same record is queued for
// the new date.
TEST_F(AlarmEngineTest, TheNewDayQueuesItsRecurringAlarms)
{
    writeRecurring({recurring(1, 0, 10, u"after midnight"_s)});
    load("2024-02-05T23:59:50Z");
    EXPECT_TRUE(extra->pendingAlarms().isEmpty()) << "00:10 is past today";
    advanceTo("2024-02-06T00:00:01Z");
    EXPECT_EQ(pendingTitles(), QStringList{u"after midnight"_s});
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-06T00:10:00Z"));
}

// Types -1 and -2 are tied to waking and to network changes. They keep out of the time queue, fire
// on each event without being used up, and end on an explicit cancel.
TEST_F(AlarmEngineTest, WakeAndNetworkAlarmsFireOnTheirEventsUntilDisarmed)
{
    writeRecurring({recurring(-1, 12, 0, u"first wake"_s), recurring(-1, 12, 0, u"second wake"_s),
                    recurring(-2, 12, 0, u"network"_s)});
    load("2024-02-05T10:41:40Z");
    EXPECT_TRUE(extra->pendingAlarms().isEmpty()) << "they wait for events, not times";
    ASSERT_TRUE(extra->wakeAlarm().has_value());
    EXPECT_EQ(alarmText(*extra->wakeAlarm(), AlarmKey::TimerTitle), u"second wake"_s) << "the later one in the file";
    EXPECT_TRUE(tovana::itemWithTag(extra->warnMenu(), TovanaMenu::cancelWakeItemTag)->isEnabled());
    EXPECT_TRUE(tovana::itemWithTag(extra->warnMenu(), TovanaMenu::cancelNetworkItemTag)->isEnabled());

    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    fakes.sleep.sleep();
    fakes.sleep.wake();
    ASSERT_TRUE(fired.waitForCount(1));
    EXPECT_EQ(alarmText(fired.notifications().at(0).userInfo.toMap(), AlarmKey::TimerTitle), u"second wake"_s);
    fakes.network.change({u"State:/Network/Interface/eth0/IPv4"_s});
    ASSERT_TRUE(fired.waitForCount(2));
    EXPECT_EQ(alarmText(fired.notifications().at(1).userInfo.toMap(), AlarmKey::TimerTitle), u"network"_s);
    // The second network event uses an IPv6 key, which checks both that the alarm stays armed
    // after firing and that the key match is not limited to IPv4.
    fakes.network.change({u"State:/Network/Interface/eth0/IPv6"_s});
    ASSERT_TRUE(fired.waitForCount(3)) << "still armed, and IPv6 keys count too";

    // Removed from the file, they stay armed until cancelled.
    writeRecurring({});
    post(TovanaWarnmeAtdateNotification);
    EXPECT_TRUE(extra->wakeAlarm().has_value());
    tovana::test::LogCapture log;
    // Types -3 and -4 are commands and not alarms: they disarm the wake and the network alarm, the
    // same pair as -1 and -2.
    post(TovanaWarnmeAtdateNotification, QVariantMap{{AlarmKey::RepeatEventType, -3}});
    post(TovanaWarnmeAtdateNotification, QVariantMap{{AlarmKey::RepeatEventType, -4}});
    EXPECT_FALSE(extra->wakeAlarm().has_value());
    EXPECT_FALSE(extra->networkAlarm().has_value());
    EXPECT_TRUE(log.contains(u"sleep Alert canceled"_s));
    EXPECT_TRUE(log.contains(u"Network state change Alert canceled"_s));
    EXPECT_FALSE(tovana::itemWithTag(extra->warnMenu(), TovanaMenu::cancelWakeItemTag)->isEnabled());
    // Both events are raised again after the cancellation; the count staying at 3 shows that
    // neither still reaches an alarm.
    fakes.sleep.wake();
    fakes.network.change({u"State:/Network/Interface/eth0/IPv4"_s});
    flush();
    EXPECT_EQ(fired.count(), 3);
}

// After a sleep both alarms, due at 10:42:13 and 10:43:13, lie in the past at 10:51:13. Neither
// may be lost, and the older one goes first.
TEST_F(AlarmEngineTest, WakingArmsTheTimerAgainSoOverdueAlarmsFireInOrder)
{
    load("2024-02-05T10:41:13Z");
    warnMeIn(60);
    warnMeIn(120);
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    // The machine sleeps through both fire times; the wall clock jumps.
    clock.simulateJump(10min);
    tovana::test::LogCapture log;
    fakes.sleep.wake();
    flush();
    EXPECT_TRUE(log.contains(u"tovana waken from sleep (warnme pending 2)"_s));
    // Two steps are needed because the second overdue alarm is armed once the first has fired,
    // each with its own 100 ms delay.
    advance(100ms);
    advance(100ms);
    ASSERT_TRUE(fired.waitForCount(2));
    // The records keep their planned times, so a listener can tell how late an alarm is.
    EXPECT_EQ(alarmFireDate(fired.notifications().at(0).userInfo.toMap()), utc("2024-02-05T10:42:13Z"));
    EXPECT_EQ(alarmFireDate(fired.notifications().at(1).userInfo.toMap()), utc("2024-02-05T10:43:13Z"));
}

// An alarm is bound to a wall time, not to an elapsed delay. Set for 11:41:13, it keeps that time
// when the clock goes back to 10:11:13 and then forward to 11:01:13. A timer left running on its
// first 3600 seconds would miss it.
TEST_F(AlarmEngineTest, SettingTheWallClockKeepsAlarmsAtTheirWallTime)
{
    load("2024-02-05T10:41:13Z");
    warnMeIn(3600);
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    clock.simulateJump(-30min);
    flush();
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-05T11:41:13Z"));
    clock.simulateJump(50min);
    flush();
    EXPECT_EQ(fired.count(), 0);
    advanceTo("2024-02-05T11:41:13Z");
    EXPECT_TRUE(fired.waitForCount(1));
}

// Takes the alarm notification through the contents it may carry: no type, a type other than
// one-shot, a time that is text, valid records, and a value that is no dictionary at all.
TEST_F(AlarmEngineTest, TheNotificationsForms)
{
    load("2024-02-05T10:41:13Z");
    tovana::test::LogCapture log;
    post(TovanaWarnmeAtdateNotification, QVariantMap{{AlarmKey::warnmeat, utc("2024-02-05T11:00:00Z")}});
    EXPECT_TRUE(extra->pendingAlarms().isEmpty()) << "no kind: nothing";
    post(TovanaWarnmeAtdateNotification, QVariantMap{{AlarmKey::RepeatEventType, 1}});
    EXPECT_TRUE(extra->pendingAlarms().isEmpty()) << "another kind: nothing";
    // Overwrites the valid time with text. Without the refusal an unreadable time could pass for
    // "no time", and that is treated as due at once.
    AlarmRecord textTime = oneShot(utc("2024-02-05T11:00:00Z"), u"bad"_s);
    textTime.insert(AlarmKey::warnmeat, u"11:00"_s);
    post(TovanaWarnmeAtdateNotification, textTime);
    EXPECT_TRUE(extra->pendingAlarms().isEmpty()) << "a time that is no date is refused, not fired at once";
    EXPECT_TRUE(log.containsPart(u"warnme at notify: alarm refused (warnmeat is not a date)"_s));

    post(TovanaWarnmeAtdateNotification, oneShot(utc("2024-02-05T11:00:00Z"), u"later"_s));
    post(TovanaWarnmeAtdateNotification, oneShot(utc("2024-02-05T10:50:00Z"), u"sooner"_s));
    EXPECT_EQ(pendingTitles(), (QStringList{u"sooner"_s, u"later"_s}));
    EXPECT_EQ(extra->alarmTimerFireDate(), utc("2024-02-05T10:50:00Z"));

    // A local poster may hand over any value: a text is reported.
    tovana::Notification text{TovanaWarnmeAtdateNotification, {}, u"oops"_s};
    // Calls the handler directly, since the value under test is a bare text in the place of the
    // dictionary.
    extra->warnmeAtNoitify(text);
    EXPECT_TRUE(log.contains(u"Bug not DICT warnmeAtNoitify oops"_s));
}

// Fixes the layout other code and tests count on: three entries at the top, the durations in
// between, and the two event cancellations after a separator at the end.
TEST_F(AlarmEngineTest, TheWarnMeInMenu)
{
    load("2024-02-05T10:41:13Z");
    QMenu* menu = extra->warnMenu();
    ASSERT_NE(menu, nullptr);
    QAction* warnMeIn = tovana::itemWithTag(extra->menu(), TovanaMenu::warnMeInItemTag);
    ASSERT_NE(warnMeIn, nullptr);
    EXPECT_EQ(warnMeIn->menu(), menu);
    QStringList titles;
    for (QAction* item : menu->actions())
        titles << (item->isSeparator() ? u"-"_s : item->text());
    EXPECT_EQ(titles.mid(0, 3), (QStringList{u"Cancel Timer"_s, u"Customize..."_s, u"Sounds"_s}));
    EXPECT_TRUE(titles.contains(u"1 min"_s));
    EXPECT_TRUE(titles.contains(u"1 h"_s));
    EXPECT_TRUE(titles.contains(u"1 h 30 min"_s)) << titles.join(u", "_s).toStdString();
    EXPECT_EQ(titles.mid(titles.size() - 3),
              (QStringList{u"-"_s, u"Cancel Wake from Sleep"_s, u"Cancel Network Change"_s}));
    EXPECT_FALSE(tovana::itemWithTag(menu, TovanaMenu::cancelWakeItemTag)->isEnabled());

    // "Customize..." asks the main application for the alarm preferences.
    tovana::test::LogCapture log;
    // Nothing is scheduled by this entry, so it must change no alarm; its effect is seen through
    // the log line naming the notification.
    tovana::itemWithTag(menu, TovanaMenu::customizeItemTag)->trigger();
    flush();
    EXPECT_TRUE(log.containsPart(u"\"TovanaOpen-TimerPrefsNotification\""_s));
    EXPECT_TRUE(extra->pendingAlarms().isEmpty());
}

// A list in the user's support folder is used in place of the bundled one. It has to exist before
// load() for the menu to show it.
TEST_F(AlarmEngineTest, TheUsersDurationListWinsAndABadOneLeavesNoDurations)
{
    const QString userList = tovana::Paths::userApplicationSupport() + u"/WarnMeTimes.plist"_s;
    QDir().mkpath(tovana::Paths::userApplicationSupport());
    ASSERT_TRUE(tovana::PropertyList::writeFile(userList, QVariantList{u"90"_s, u"-"_s, u"soon"_s}));
    load("2024-02-05T10:41:13Z");
    QStringList titles;
    for (QAction* item : extra->warnMenu()->actions())
        titles << (item->isSeparator() ? u"-"_s : item->text());
    // Skips the three fixed entries. "90" becomes 1 min. 30 sec, "-" a separator, and "soon",
    // which is no number, counts as 0 seconds.
    EXPECT_EQ(titles.mid(3, 3), (QStringList{u"1 min. 30 sec"_s, u"-"_s, u"0 sec"_s}));
    warnMeIn(0);
    EXPECT_FALSE(durationItem(0)->isChecked()) << "no check mark for 0 seconds";
    // The 0-second alarm is still pending because the clock has not moved through its 100 ms
    // delay.
    EXPECT_EQ(extra->pendingAlarms().size(), 1);
}

// The chosen sound lives in the shared settings, so the test checks both directions: a choice in
// the menu is stored and announced, and a change stored elsewhere moves the check mark.
TEST_F(AlarmEngineTest, ChoosingTheAlarmSoundStoresItForEveryone)
{
    const QString sounds = tovana::Paths::map(u"~/Library/Sounds"_s);
    QDir().mkpath(sounds);
    for (const char* name : {"Bell.wav", "Gong.wav"}) {
        QFile file(sounds + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The files need a name and not playable audio: the menu is built from them, with the
        // extension left off the title.
        file.write("RIFF");
    }
    load("2024-02-05T10:41:13Z");
    QMenu* soundsMenu = extra->soundsMenu();
    ASSERT_NE(soundsMenu, nullptr);
    QAction* gong = nullptr;
    for (QAction* item : soundsMenu->actions())
        if (item->text() == u"Gong")
            gong = item;
    ASSERT_NE(gong, nullptr);
    tovana::test::NotificationRecorder reload(*centre, TovanaLoadTimerOptionsNotification);
    gong->trigger();
    flush();
    EXPECT_TRUE(gong->isChecked());
    EXPECT_EQ(reload.count(), 1);
    SettingsDomain& stored = SettingsDomain::named(appTovanaPrefs);
    stored.synchronise();
    EXPECT_EQ(stored.string(u"CustomSoundPath"_s), gong->data().toString());
    // The stored index is one-based, so the action at position 0 of the menu is saved as 1.
    EXPECT_EQ(stored.integer(u"TimerSoundIndex"_s), soundsMenu->actions().indexOf(gong) + 1);

    // Another writer picks another sound: the check mark follows.
    const QString bell = gong->data().toString().replace(u"Gong"_s, u"Bell"_s);
    stored.setValue(u"CustomSoundPath"_s, bell);
    stored.synchronise();
    post(TovanaLoadTimerOptionsNotification);
    EXPECT_FALSE(gong->isChecked());
    int checked = 0;
    for (QAction* item : soundsMenu->actions())
        checked += item->isChecked() ? 1 : 0;
    // Counting the marks catches both a second one left behind and none set at all.
    EXPECT_EQ(checked, 1);
}

// Nothing may outlive the extra: no status item, no timer, no registration on the sleep or network
// source. The clock is taken past the alarm's time, 10:42:13, to prove the timer is gone.
TEST_F(AlarmEngineTest, UnloadingTakesThePendingAlarmsAndTheirStatusItemAlong)
{
    load("2024-02-05T10:41:13Z");
    warnMeIn(60);
    ASSERT_EQ(fakes.statusBar.items().size(), 1);
    tovana::test::NotificationRecorder fired(*centre, TovanaWarnmeFiredNotification);
    extra->willUnload();
    EXPECT_TRUE(fakes.statusBar.items().isEmpty());
    advanceTo("2024-02-05T10:45:00Z");
    EXPECT_EQ(fired.count(), 0);
    tovana::test::LogCapture log;
    fakes.sleep.wake();
    flush();
    EXPECT_FALSE(log.containsPart(u"tovana waken from sleep"_s)) << "the wake registration went with it";
    EXPECT_FALSE(fakes.sleep.isWatched()) << "and nothing of the extra is left on the sleep source";
    EXPECT_FALSE(fakes.network.isWatched()) << "nor on the network source";
}

} // namespace
