/*
 * Exercises alarm records, which map keys to typed values, and the property list file that holds
 * the repeating ones. The tests without a fixture read, check and order records in memory. Those
 * on RecurringAlarmsFileTest have a home folder of their own and compare what the reader and
 * writer return, log and leave on disk. An empty optional from the reader means that something is
 * there but cannot be used as a list, while a missing file, or a folder in its place, gives an
 * empty list.
 */
#include "AlarmRecord.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "Watchdog.h"

#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A record as the alarms pane writes it: every key, each of its own type.
AlarmRecord paneRecord(int type, const QString& days = {})
{
    // The type of each value matters as much as the value: flags are bool, counts are int and
    // warnmeat is a QDateTime. The check of outside records replaces one of them at a time, and
    // the round trip through the file compares them again.
    return {
        {AlarmKey::RepeatEventType, type},
        {AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 15), QTime(7, 30), QTimeZone("Europe/Berlin"))},
        {AlarmKey::Days, days},
        {AlarmKey::DayOfMonth, 15},
        {AlarmKey::Month, 1},
        {AlarmKey::TSpeakAlarm, false},
        {AlarmKey::TimerShowDialog, true},
        {AlarmKey::TimerOpenThis, false},
        {AlarmKey::TimerPlaySound, true},
        {AlarmKey::TimerMessages, u"Stand up"_s},
        {AlarmKey::TimerTitle, u"Tovana"_s},
        {AlarmKey::TimerOpenThisPath, QString()},
        {AlarmKey::CustomSoundPath, u"/usr/share/sounds/tovana/Alarm.oga"_s},
        {AlarmKey::TimerPlaySoundxTimes, 2},
    };
}

TEST(AlarmRecord, TypedReadsTakeMissingAndMistypedValuesAsNothing)
{
    // The typed readers take any key, so short made-up ones will do here. The text "7" looks like
    // a number on purpose: it must still read as 0, since texts are not parsed.
    const AlarmRecord record{{u"n"_s, 3}, {u"r"_s, 2.0}, {u"b"_s, true}, {u"t"_s, u"7"_s}, {u"d"_s, QDateTime()}};
    EXPECT_EQ(alarmInt(record, u"n"_s), 3);
    EXPECT_EQ(alarmInt(record, u"r"_s), 2) << "a real counts by its value";
    EXPECT_EQ(alarmInt(record, u"b"_s), 1);
    EXPECT_EQ(alarmInt(record, u"t"_s), 0) << "a text is no number";
    EXPECT_EQ(alarmInt(record, u"missing"_s), 0);
    // A number other than 0 counts as true for a flag, while a text counts as false whatever it
    // says.
    EXPECT_TRUE(alarmBool(record, u"n"_s));
    EXPECT_FALSE(alarmBool(record, u"t"_s));
    EXPECT_EQ(alarmText(record, u"t"_s), u"7"_s);
    EXPECT_EQ(alarmText(record, u"n"_s), QString());
    // Unlike alarmInt, which gives 0, this reader reports a missing or mistyped kind as no value,
    // so callers can tell it from a stored 0.
    EXPECT_EQ(alarmRepeatType({}), std::nullopt);
    EXPECT_EQ(alarmRepeatType({{AlarmKey::RepeatEventType, u"7"_s}}), std::nullopt);
    EXPECT_FALSE(alarmFireDate({{AlarmKey::warnmeat, u"2024-01-15T07:30:00Z"_s}}).isValid())
        << "a fire time written as text is not a date";
}

TEST(AlarmRecord, RecordsFromOutsideAreCheckedKeyByKey)
{
    const struct {
        const char* name;
        QString key;
        QVariant value;
        bool refused;
    } cases[] = {
        {"the pane's record as it is", {}, {}, false},
        {"a fire time that is a text", AlarmKey::warnmeat, u"tomorrow"_s, true},
        {"a fire time that is a number", AlarmKey::warnmeat, 1700000000, true},
        {"a repeat kind that is a text", AlarmKey::RepeatEventType, u"7"_s, true},
        {"a flag stored as a number", AlarmKey::TimerShowDialog, 1, false},
        {"a flag that is a text", AlarmKey::TSpeakAlarm, u"yes"_s, true},
        {"a message that is a number", AlarmKey::TimerMessages, 5, true},
        {"a play count that is a list", AlarmKey::TimerPlaySoundxTimes, QVariantList{1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a record known to be accepted and replaces at most one key, so a
        // refusal can come from that key alone.
        AlarmRecord record = paneRecord(AlarmRepeat::Once);
        // An empty key marks the case that checks the record unchanged.
        if (!c.key.isEmpty())
            record.insert(c.key, c.value);
        EXPECT_EQ(alarmRecordProblem(record).has_value(), c.refused);
    }
    // A missing key is accepted where a mistyped one is refused, so a record that holds just its
    // repeat kind passes.
    EXPECT_FALSE(alarmRecordProblem({{AlarmKey::RepeatEventType, 7}}).has_value()) << "missing keys read as 0";
}

TEST(AlarmRecord, OrdersByFireTimeWithTimelessRecordsEqualToAll)
{
    const AlarmRecord early{{AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 1), QTime(7, 0), QTimeZone::utc())}};
    const AlarmRecord late{{AlarmKey::warnmeat, QDateTime(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc())}};
    const AlarmRecord timeless{{AlarmKey::RepeatEventType, 7}};
    EXPECT_TRUE(ORDER_BY_warnmetime(early, late));
    EXPECT_FALSE(ORDER_BY_warnmetime(late, early));
    // A less-than function must be false for a record against itself, as sorting algorithms
    // require.
    EXPECT_FALSE(ORDER_BY_warnmetime(early, early));
    // False in both directions means that neither comes first, so a record without a fire time
    // ranks as equal to one that has it.
    EXPECT_FALSE(ORDER_BY_warnmetime(timeless, early));
    EXPECT_FALSE(ORDER_BY_warnmetime(early, timeless));
}

class RecurringAlarmsFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a new home folder and no
    // alarms file from an earlier test.
    tovana::test::ScopedXdgHome home;
};

TEST_F(RecurringAlarmsFileTest, LivesInTheUsersSupportFolder)
{
    EXPECT_EQ(RecurringAlarmsFile(), tovana::Paths::userApplicationSupport() + u"/TovanaRecurringTimers2.plist"_s);
}

TEST_F(RecurringAlarmsFileTest, WhatIsWrittenReadsBackWithItsTypes)
{
    const QList<AlarmRecord> records{paneRecord(AlarmRepeat::OnDays, u"1,3,5"_s), paneRecord(AlarmRepeat::Wake)};
    ASSERT_TRUE(writeRecurringAlarms(records));
    const auto read = readRecurringAlarms();
    ASSERT_TRUE(read.has_value());
    // The sizes must match before the loop, which uses the index of the written list to read from
    // the other one.
    ASSERT_EQ(read->size(), 2);
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        for (auto it = records.at(i).begin(); it != records.at(i).end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QVariant back = read->at(i).value(it.key());
            // QVariant compares numbers across types, so true equals 1 and the value check below
            // would miss a flag that came back as an integer. This line catches that.
            EXPECT_EQ(back.metaType().id() == QMetaType::Bool, it.value().metaType().id() == QMetaType::Bool);
            // QDateTime compares by instant, so 07:30 in Berlin may come back as 06:30 UTC and
            // still be equal.
            if (it.value().metaType().id() == QMetaType::QDateTime)
                EXPECT_EQ(back.toDateTime(), it.value().toDateTime());
            else
                EXPECT_EQ(back, it.value());
        }
    }
}

TEST_F(RecurringAlarmsFileTest, MissingDamagedAndOddFilesAreToldApart)
{
    const QString path = RecurringAlarmsFile();
    QDir().mkpath(QFileInfo(path).path());
    // The file object closes when the lambda returns, so the bytes are on disk before the next
    // read. Truncating removes what the previous step left behind.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };

    // Comparing with a list and not with std::nullopt matters here: having no file yet is a normal
    // state and not a failure.
    EXPECT_EQ(readRecurringAlarms(), QList<AlarmRecord>()) << "no file: an empty list";

    write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    {
        tovana::test::LogCapture log;
        EXPECT_EQ(readRecurringAlarms(), std::nullopt) << "not an array: no list";
        EXPECT_TRUE(log.contains(u"recurring alarms: %1 is not a list of alarms"_s.arg(path)));
    }

    write("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>");
    EXPECT_EQ(readRecurringAlarms(), std::nullopt) << "cut short: no list";

    // Entry 0 is a text and entry 1 has a text for its fire time; entry 2 is good. One bad entry
    // must cost just itself, and the log names it by its index in the file, counted from 0.
    write("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string>"
          "<dict><key>RepeatEventType</key><integer>1</integer><key>warnmeat</key><string>7:30</string></dict>"
          "<dict><key>RepeatEventType</key><integer>1</integer>"
          "<key>warnmeat</key><date>2024-01-15T06:30:00Z</date></dict></array></plist>");
    {
        tovana::test::LogCapture log;
        const auto read = readRecurringAlarms();
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), 1) << "the one usable record stays";
        EXPECT_TRUE(alarmFireDate(read->first()).isValid());
        EXPECT_TRUE(log.contains(u"recurring alarms: entry 0 of %1 is not an alarm; left out"_s.arg(path)));
        EXPECT_TRUE(log.contains(u"recurring alarms: entry 1 of %1 left out: warnmeat is not a date"_s.arg(path)));
    }

    // The file has to go first, because mkpath cannot make a folder where a file stands.
    QFile::remove(path);
    QDir().mkpath(path);
    EXPECT_EQ(readRecurringAlarms(), QList<AlarmRecord>()) << "a folder in its place: an empty list";
}

TEST_F(RecurringAlarmsFileTest, AFailedWriteIsReportedAndLeavesWhatStoodThere)
{
    ASSERT_TRUE(writeRecurringAlarms({paneRecord(AlarmRepeat::Daily)}));
    // A folder where the file should go cannot be replaced by a file.
    const QString blocked = QFileInfo(RecurringAlarmsFile()).path() + u"/blocked.plist"_s;
    ASSERT_TRUE(QDir().mkpath(blocked + u"/inside"_s));
    tovana::test::LogCapture log;
    EXPECT_FALSE(writeRecurringAlarms({}, blocked));
    EXPECT_TRUE(QFileInfo(blocked + u"/inside"_s).isDir());
    EXPECT_TRUE(log.containsPart(u"was not written"_s));
    // The failed write went to the blocked path, so the one record written at the start must still
    // be in the usual file.
    EXPECT_EQ(readRecurringAlarms()->size(), 1);
}

// The pane writes over a damaged file only after keeping a copy of it, and
// never over a pipe; the clock's read of a pipe neither blocks nor fails.
TEST_F(RecurringAlarmsFileTest, ADamagedFileIsCopiedFirstAndAPipeIsNeverTouched)
{
    // The clock decides the name of the copy: 2024-05-01 22:00:01 becomes the ending
    // 20240501-220001 expected below.
    const tovana::VirtualClock clock(utc(2024, 5, 1, 22, 0, 1));
    const QString path = RecurringAlarmsFile();
    QDir().mkpath(QFileInfo(path).path());
    {
        // The block closes the file, so the damaged bytes are on disk before the writer looks at
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<plist><array><dict>");
    }
    ASSERT_TRUE(writeRecurringAlarms({paneRecord(AlarmRepeat::Daily)}, clock));
    EXPECT_EQ(readRecurringAlarms()->size(), 1);
    QFile copy(path + u".damaged-20240501-220001"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must hold the damaged bytes exactly as they were, so nothing that might be
    // recovered by hand is lost.
    EXPECT_EQ(copy.readAll(), QByteArray("<plist><array><dict>"));

    // mkfifo fails if the path exists, so the good file is removed first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Nothing writes to this pipe, so an ordinary open for reading would wait without end. The
    // watchdog is set up before the first call that could hang.
    const tovana::test::Watchdog watchdog("the recurring alarms file as a pipe");
    tovana::test::LogCapture log;
    EXPECT_EQ(readRecurringAlarms(), std::nullopt);
    EXPECT_TRUE(log.containsPart(u"is a named pipe"_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(writeRecurringAlarms({}, clock));
    struct stat info {};
    // A writer that replaces files by renaming could put a regular file here without an error, so
    // the kind of the entry is checked as well as the result. lstat looks at the entry itself and
    // does not follow a link.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
