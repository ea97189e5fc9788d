/*
 * Checks how AlarmSchedule turns an alarm record into a decision for today, a fire time and the
 * texts shown for it. Every function is called on the class itself with the date, time, zone or
 * lookup it needs, so no result depends on the day the tests run. Records are built in place as
 * key and value lists, and most tests walk a table whose row is named in the failure trace.
 */
#include "AlarmSchedule.h"

#include "Environment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The warnmeat date is 15 January 2024, a Monday, earlier than each day the table asks about. A
// daily alarm is still expected on a Saturday, so the kind and its extra keys pick the day, not
// the weekday of the stored date.
AlarmRecord recurring(int type, const QVariantMap& extra = {})
{
    AlarmRecord record{{AlarmKey::RepeatEventType, type},
                       {AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(7, 30), QTimeZone::utc())}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

TEST(AlarmSchedule, WhichRecurringAlarmsAreDueToday)
{
    using R = AlarmSchedule::Recurring;
    // The dates must really fall on the weekdays they are named for, since the Days rows depend on
    // it. Days counts Sunday as 0 and Monday as 1, while QDate::dayOfWeek() gives 7 for Sunday.
    const QDate monday(2024, 3, 4), wednesday(2024, 3, 6), saturday(2024, 3, 9), sunday(2024, 3, 10);
    // These are the calendar edges: 31 March exists for a monthly alarm on day 31, but April ends
    // at 30, and the alarm is then left out for that month rather than moved to its last day.
    const QDate leapDay(2024, 2, 29), lastOfMarch(2024, 3, 31), lastOfApril(2024, 4, 30);
    // The kinds of 0 and up choose a day rule, and a number without a rule of its own falls back
    // to daily, as 42 does. Negative kinds never fall back: -1 and -2 are events without a time,
    // and -3 and -9 are ignored. The list "1, 3,5" has an uneven space on purpose, because blanks
    // around a number must not lose that day.
    const struct {
        const char* name;
        AlarmRecord record;
        QDate today;
        R expected;
    } cases[] = {
        {"network change", recurring(-2), monday, R::NetworkChange},
        {"wake", recurring(-1), monday, R::Wake},
        {"listed weekdays, Monday", recurring(0, {{AlarmKey::Days, u"1, 3,5"_s}}), monday, R::Timed},
        {"listed weekdays, Wednesday", recurring(0, {{AlarmKey::Days, u"1, 3,5"_s}}), wednesday, R::Timed},
        {"listed weekdays, Saturday", recurring(0, {{AlarmKey::Days, u"1, 3,5"_s}}), saturday, R::NotToday},
        {"Sunday is 0", recurring(0, {{AlarmKey::Days, u"0"_s}}), sunday, R::Timed},
        {"no Days: never", recurring(0), sunday, R::NotToday},
        {"empty Days picks no day (not Sunday)", recurring(0, {{AlarmKey::Days, QString()}}), sunday, R::NotToday},
        {"a kind missing counts as listed weekdays", AlarmRecord{{AlarmKey::Days, u"1"_s}}, monday, R::Timed},
        {"daily", recurring(1), saturday, R::Timed},
        {"weekdays on Monday", recurring(2), monday, R::Timed},
        {"weekdays on Saturday", recurring(2), saturday, R::NotToday},
        {"weekends on Sunday", recurring(3), sunday, R::Timed},
        {"weekends on Wednesday", recurring(3), wednesday, R::NotToday},
        {"monthly on its day", recurring(4, {{AlarmKey::DayOfMonth, 31}}), lastOfMarch, R::Timed},
        {"monthly on the 31st in a month of 30", recurring(4, {{AlarmKey::DayOfMonth, 31}}), lastOfApril, R::NotToday},
        {"yearly on 29 February in a leap year", recurring(5, {{AlarmKey::DayOfMonth, 29}, {AlarmKey::Month, 2}}),
         leapDay, R::Timed},
        {"yearly on 29 February, another day", recurring(5, {{AlarmKey::DayOfMonth, 29}, {AlarmKey::Month, 2}}),
         QDate(2025, 2, 28), R::NotToday},
        {"the second yearly kind", recurring(9, {{AlarmKey::DayOfMonth, 4}, {AlarmKey::Month, 3}}), monday, R::Timed},
        {"one-shot records do not belong in the file", recurring(7), monday, R::Ignored},
        {"separator kinds count as daily", recurring(6), monday, R::Timed},
        {"an unknown kind counts as daily", recurring(42), monday, R::Timed},
        {"a cancel form", recurring(-3), monday, R::Ignored},
        {"below the cancel forms", recurring(-9), monday, R::Ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlarmSchedule::classify(c.record, c.today), c.expected);
    }
}

TEST(AlarmSchedule, TodaysFireTimeKeepsTheWallClockTimeAcrossDaylightSaving)
{
    const QTimeZone berlin("Europe/Berlin");
    // Made in winter for 07:30 Berlin time (06:30 UTC).
    const AlarmRecord record{{AlarmKey::RepeatEventType, 1},
                             {AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(7, 30), berlin).toUTC()}};
    // Six in the morning is before the alarm, and Berlin is then two hours ahead of UTC instead of
    // one.
    const QDateTime summerMorning(QDate(2024, 7, 1), QTime(6, 0), berlin);
    const std::optional<QDateTime> fire = AlarmSchedule::todaysFireDate(record, summerMorning);
    ASSERT_TRUE(fire.has_value());
    EXPECT_EQ(fire->toTimeZone(berlin).time(), QTime(7, 30));
    // The same UTC time as in winter, 06:30, would ring at 08:30 in Berlin. Keeping 07:30 on the
    // wall moves the instant to 05:30 UTC.
    EXPECT_EQ(fire->toUTC(), QDateTime(QDate(2024, 7, 1), QTime(5, 30), QTimeZone::utc()));
    // Without a warnmeat there is no time to carry over to today, so the result is empty.
    EXPECT_EQ(AlarmSchedule::todaysFireDate(AlarmRecord{{AlarmKey::RepeatEventType, 1}}, summerMorning), std::nullopt);

    // 02:30 does not exist the night summer time starts: the alarm rings at
    // 03:30 summer time, not at once.
    const AlarmRecord skipped{{AlarmKey::RepeatEventType, 1},
                              {AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(2, 30), berlin).toUTC()}};
    const std::optional<QDateTime> afterGap =
        AlarmSchedule::todaysFireDate(skipped, QDateTime(QDate(2024, 3, 31), QTime(0, 5), berlin));
    ASSERT_TRUE(afterGap.has_value());
    // Clocks jump from 02:00 to 03:00 at 01:00 UTC, so 01:30 UTC is 03:30 summer time, as far
    // after the jump as 02:30 would have been.
    EXPECT_EQ(afterGap->toUTC(), QDateTime(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc()));
}

TEST(AlarmSchedule, AnAlarmOfTheCurrentMinuteIsStillAhead)
{
    const QTime alarm(7, 30, 0);
    EXPECT_TRUE(AlarmSchedule::stillAheadToday(alarm, QTime(7, 29, 59)));
    EXPECT_TRUE(AlarmSchedule::stillAheadToday(alarm, QTime(7, 30, 40))) << "seconds are not compared";
    // The minute after the alarm is the first that counts as past: 07:31 is later than 07:30 once
    // the seconds are dropped.
    EXPECT_FALSE(AlarmSchedule::stillAheadToday(alarm, QTime(7, 31, 0)));
    EXPECT_TRUE(AlarmSchedule::stillAheadToday(QTime(0, 5), QTime(0, 0)));
}

TEST(AlarmSchedule, TheCountDownIsSentInShortestFormWhateverTheLocale)
{
    // German writes a decimal comma, so formatting that followed the locale would give "0,1"
    // below.
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    EXPECT_EQ(AlarmSchedule::countdownText(300), u"300"_s);
    EXPECT_EQ(AlarmSchedule::countdownText(0.1), u"0.1"_s);
    EXPECT_EQ(AlarmSchedule::countdownText(-2.5), u"-2.5"_s);
    // Six significant digits are kept, so 1234567 goes out as 1.23457e+06, which reads back as
    // 1234570.
    EXPECT_EQ(AlarmSchedule::countdownText(1234567), u"1.23457e+06"_s);
}

TEST(AlarmSchedule, DurationTitles)
{
    // A strings table that knows some keys; the titles that are not looked up
    // must not pick up the ones planted for them.
    const QHash<QString, QString> table{
        {u"%d hour"_s, u"%d Stunde(n)"_s},
        {u"%d min"_s, u"%d Min."_s},
        {u"%d hours, %d min. %d sec"_s, u"planted"_s},
        {u"%d min. %d sec"_s, u"planted"_s},
    };
    // A key missing from the table returns the fallback passed by the caller. The key and the
    // fallback can differ: the hour title is looked up as "%d hour" but reads "1 hours" when
    // untranslated.
    const AlarmSchedule::Lookup german = [&](const QString& key, const QString& fallback) {
        return table.value(key, fallback);
    };
    const AlarmSchedule::Lookup none = [](const QString&, const QString& fallback) { return fallback; };
    // Only whole hours and whole minutes show the translated text. 3723 is 1 hour, 2 minutes and 3
    // seconds, and parts that are zero are dropped, so 3605 has no minutes. Zero seconds still
    // needs a title and gives "0 sec".
    const struct {
        int seconds;
        QString title;
        QString untranslated;
    } cases[] = {
        {3723, u"1 hours, 2 min. 3 sec"_s, u"1 hours, 2 min. 3 sec"_s},
        {5400, u"1 hours, 30 min"_s, u"1 hours, 30 min"_s},
        {3605, u"1 hours, 5 sec"_s, u"1 hours, 5 sec"_s},
        {3600, u"1 Stunde(n)"_s, u"1 hours"_s},
        {7200, u"2 Stunde(n)"_s, u"2 hours"_s},
        {90, u"1 min. 30 sec"_s, u"1 min. 30 sec"_s},
        {600, u"10 Min."_s, u"10 min"_s},
        {45, u"45 sec"_s, u"45 sec"_s},
        {0, u"0 sec"_s, u"0 sec"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(AlarmSchedule::durationTitle(c.seconds, german), c.title);
        EXPECT_EQ(AlarmSchedule::durationTitle(c.seconds, none), c.untranslated);
    }
}

TEST(AlarmSchedule, DurationEntriesAreWholeSeconds)
{
    EXPECT_EQ(AlarmSchedule::durationSeconds(u"300"_s), 300);
    // Leading blanks and a unit after the number are accepted, while text without a number gives 0
    // instead of an error.
    EXPECT_EQ(AlarmSchedule::durationSeconds(u" 90 s"_s), 90);
    EXPECT_EQ(AlarmSchedule::durationSeconds(u"soon"_s), 0);
    EXPECT_EQ(AlarmSchedule::durationSeconds(600), 600);
}

TEST(AlarmSchedule, EntryTitles)
{
    const QString sound = u"/usr/share/sounds/tovana/Alarm.oga"_s;
    const QString document = u"/home/u/Notes/Agenda.txt"_s;
    // Up to two parts are joined by " : " in these rows. The time and title appear only with a
    // dialog or speech, the sound gives its file name without folder or extension plus its play
    // count, 0 when none is stored, and the document counts only while TimerOpenThis is set.
    const struct {
        const char* name;
        AlarmRecord record;
        QString title;
    } cases[] = {
        {"dialog and sound",
         {{AlarmKey::TimerShowDialog, true}, {AlarmKey::TimerTitle, u"Tea"_s}, {AlarmKey::CustomSoundPath, sound},
          {AlarmKey::TimerPlaySoundxTimes, 2}},
         u"10:15 - Tea : Alarm (2)"_s},
        {"speech alone", {{AlarmKey::TSpeakAlarm, true}, {AlarmKey::TimerTitle, u"Tea"_s}}, u"10:15 - Tea"_s},
        {"document and sound",
         {{AlarmKey::TimerOpenThis, true}, {AlarmKey::TimerOpenThisPath, document}, {AlarmKey::CustomSoundPath, sound}},
         u"Alarm (0) : Agenda"_s},
        {"sound alone", {{AlarmKey::CustomSoundPath, sound}, {AlarmKey::TimerPlaySoundxTimes, 1}}, u"Alarm (1)"_s},
        {"document alone", {{AlarmKey::TimerOpenThis, true}, {AlarmKey::TimerOpenThisPath, document}}, u"Agenda"_s},
        {"a document path with opening off", {{AlarmKey::TimerOpenThisPath, document}}, u"no Actions"_s},
        {"nothing at all", {}, u"no Actions"_s},
        {"texts with directives stay as written",
         {{AlarmKey::TimerShowDialog, true}, {AlarmKey::TimerTitle, u"%1 %d"_s}}, u"10:15 - %1 %d"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A title such as "%1 %d" must come through untouched. Building the text with chained
        // QString::arg() calls would let a later call fill the %1 that came from the title.
        EXPECT_EQ(AlarmSchedule::entryTitle(c.record, u"10:15"_s), c.title);
    }
}

} // namespace
