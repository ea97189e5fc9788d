// The alarms pane's decisions without its window: the record an add builds
// and refuses, and the texts of the alarms table.

#include "prefs/AlarmRecordBuilder.h"

#include "TestSupport.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using AlarmRecordBuilder::Editor;

namespace {

// Must stay above when, which is built from it: constants of one file are initialised in the order
// they stand. In June the zone is two hours ahead of UTC, so when is 05:45 UTC.
const QTimeZone berlin("Europe/Berlin");
// 10 June 2026 (no leap year), 07:45 in Berlin.
const QDateTime when(QDate(2026, 6, 10), QTime(7, 45), berlin);

// Day and month left at 0 are for the types that name no date; their records then carry 10 and 6,
// taken from when. The dialog is on with a title and a message, so a test of a quiet alarm has to
// switch it off itself.
Editor editorOf(int type, int day = 0, int month = 0)
{
    Editor editor;
    editor.type = type;
    editor.dayOfMonth = day;
    editor.month = month;
    editor.dialog = true;
    editor.title = u"Tea"_s;
    editor.message = u"is ready"_s;
    return editor;
}

TEST(AlarmRecordBuilder, ADayOfMonthAndMonthThatNameNoDayAreRefused)
{
    const struct {
        const char* label;
        int type;
        int day;
        int month;
    } refused[] = {
        {"31 June, yearly", AlarmRepeat::Yearly, 31, 6},
        {"30 February, yearly", AlarmRepeat::Yearly, 30, 2},
        {"31 April, the second yearly", AlarmRepeat::YearlyToo, 31, 4},
        {"day 0", AlarmRepeat::Monthly, 0, 6},
        {"day 32", AlarmRepeat::Monthly, 32, 6},
        {"month 13", AlarmRepeat::Yearly, 1, 13},
        {"month 0", AlarmRepeat::Yearly, 1, 0},
    };
    // Time and zone are the same for each row, so only type, day and month can cause the refusal.
    // Day 31 with month 6 fails here as a yearly alarm, while the next test accepts the pair as a
    // monthly one.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(AlarmRecordBuilder::buildRecord(editorOf(c.type, c.day, c.month), when, berlin));
    }
}

// Only the time of day of a monthly or yearly alarm counts, but the file
// must hold a real date: the first one from the entered month on that has
// the day.
TEST(AlarmRecordBuilder, MonthlyAndYearlyAlarmsGetAFireDateTheFileCanHold)
{
    // Worked from when, 10 June 2026: June has no 31st, so that alarm moves on to 31 July; the
    // 10th is the entered day itself, and month 3 plays no part in a monthly alarm's date. Neither
    // 2026 nor 2027 has a 29 February, which leaves 2028.
    const struct {
        const char* label;
        int type;
        int day;
        int month;
        QDate fireDay;
    } cases[] = {
        {"the 31st, monthly, in June", AlarmRepeat::Monthly, 31, 6, QDate(2026, 7, 31)},
        {"the 10th, monthly", AlarmRepeat::Monthly, 10, 3, QDate(2026, 6, 10)},
        {"29 February, yearly, outside a leap year", AlarmRepeat::Yearly, 29, 2, QDate(2028, 2, 29)},
        {"25 December, yearly", AlarmRepeat::YearlyToo, 25, 12, QDate(2026, 12, 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const tovana::Result<AlarmRecord> record =
            AlarmRecordBuilder::buildRecord(editorOf(c.type, c.day, c.month), when, berlin);
        ASSERT_TRUE(record) << record.error().toStdString();
        // Turned back to Berlin because the wanted time is local: 07:45 is 05:45 UTC on the July
        // row but 06:45 on the February and December rows.
        const QDateTime fire = alarmFireDate(*record).toTimeZone(berlin);
        EXPECT_EQ(fire.date(), c.fireDay);
        EXPECT_EQ(fire.time(), QTime(7, 45));
        EXPECT_EQ(alarmInt(*record, AlarmKey::DayOfMonth), c.day);
        EXPECT_EQ(alarmInt(*record, AlarmKey::Month), c.month) << "the month pop-up is stored, used or not";
    }
}

TEST(AlarmRecordBuilder, WeekdaysAndTheFourteenKeysFollowTheType)
{
    // The checked days count for OnDays, which sorts 5, 1, 3 into 1,3,5. Weekdays ignores the
    // checked 0 and Once the checked 2. Days run from 0 for Sunday to 6 for Saturday.
    const struct {
        const char* label;
        int type;
        QList<int> checked;
        const char* days;
    } cases[] = {
        {"chosen days, in order", AlarmRepeat::OnDays, {5, 1, 3}, "1,3,5"},
        {"every day", AlarmRepeat::Daily, {}, "0,1,2,3,4,5,6"},
        {"weekdays", AlarmRepeat::Weekdays, {0}, "1,2,3,4,5"},
        {"weekends", AlarmRepeat::Weekends, {}, "0,6"},
        {"once", AlarmRepeat::Once, {2}, ""},
        {"on wake", AlarmRepeat::Wake, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Editor editor = editorOf(c.type);
        editor.checkedDays = c.checked;
        const tovana::Result<AlarmRecord> record = AlarmRecordBuilder::buildRecord(editor, when, berlin);
        ASSERT_TRUE(record) << record.error().toStdString();
        EXPECT_EQ(record->size(), 14);
        EXPECT_EQ(alarmText(*record, AlarmKey::Days), QString::fromUtf8(c.days));
        EXPECT_EQ(alarmInt(*record, AlarmKey::RepeatEventType), c.type);
        EXPECT_EQ(alarmInt(*record, AlarmKey::DayOfMonth), 10) << "the entered date's day";
        EXPECT_EQ(alarmInt(*record, AlarmKey::Month), 6);
        EXPECT_TRUE(alarmBool(*record, AlarmKey::TimerPlaySound));
    }
    // A weekly alarm with no day would ring on Sundays only.
    EXPECT_FALSE(AlarmRecordBuilder::buildRecord(editorOf(AlarmRepeat::OnDays), when, berlin));
}

TEST(AlarmRecordBuilder, TitleMessageAndPathGoOnlyWithWhatUsesThem)
{
    Editor quiet = editorOf(AlarmRepeat::Daily);
    quiet.dialog = false;
    quiet.openPath = u"/home/me/notes.txt"_s;
    // A refused build would leave an empty record here; the last check would catch that, since it
    // asks for a key to be present and not just for an empty text.
    const AlarmRecord record = AlarmRecordBuilder::buildRecord(quiet, when, berlin).valueOr({});
    EXPECT_EQ(alarmText(record, AlarmKey::TimerTitle), QString());
    EXPECT_EQ(alarmText(record, AlarmKey::TimerMessages), QString());
    EXPECT_EQ(alarmText(record, AlarmKey::TimerOpenThisPath), QString()) << "the open box is off";
    ASSERT_TRUE(record.contains(AlarmKey::CustomSoundPath)) << "no sound is the empty path";
}

TEST(AlarmRecordBuilder, TableCellsShowEachTypeAndAShortRecordShowsEmpty)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // 15:05 in Berlin is stored as 13:05 UTC, so a cell showing 03:05PM proves the conversion to
    // the zone handed in.
    const QDateTime fire(QDate(2026, 6, 10), QTime(15, 5), berlin);
    const auto of = [&](int type) {
        return AlarmRecord{{AlarmKey::RepeatEventType, type}, {AlarmKey::warnmeat, fire.toUTC()},
                           {AlarmKey::DayOfMonth, 10},       {AlarmKey::Month, 6},
                           {AlarmKey::CustomSoundPath, u"/s/Glass.aiff"_s},
                           {AlarmKey::TimerPlaySoundxTimes, 2},
                           {AlarmKey::TimerOpenThisPath, u"/home/me/notes.txt"_s}};
    };
    // The stored play count is one less than the number shown: 2 gives Glass (3), with folder and
    // suffix of the sound file dropped. The yearly cell puts the day before the month, 10/6, even
    // in the US locale.
    const struct {
        const char* label;
        AlarmRecord record;
        int column;
        const char* text;
    } cases[] = {
        {"a daily time", of(AlarmRepeat::Daily), 1, "03:05PM"},
        {"a monthly time", of(AlarmRepeat::Monthly), 1, "03:05PM on day 10"},
        {"a yearly time", of(AlarmRepeat::Yearly), 1, "03:05PM 10/6"},
        {"on wake", of(AlarmRepeat::Wake), 1, "-"},
        {"the repeat", of(AlarmRepeat::Weekends), 2, "Weekends"},
        {"the sound and its plays", of(AlarmRepeat::Daily), 5, "Glass (3)"},
        {"the path", of(AlarmRepeat::Daily), 6, "~/notes.txt"},
        {"an unknown type", of(42), 1, ""},
        {"no fire date", AlarmRecord{{AlarmKey::RepeatEventType, 1}}, 1, ""},
        {"nothing at all", AlarmRecord{}, 5, ""},
        {"nothing at all", AlarmRecord{}, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AlarmRecordBuilder::cellText(c.record, c.column, berlin, us, u"/home/me"_s), QString::fromUtf8(c.text));
    }
}

} // namespace
