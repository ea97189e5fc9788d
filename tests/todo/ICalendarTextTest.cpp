#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "Watchdog.h"

#include "ICalendarText.h"
#include "ToDoItemRecord.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Goes straight to the parser with a string. Tests that are about bytes and their encoding call
// ICalendarText::read or decode instead.
ICalendarText::Contents readText(const char* text)
{
    return ICalendarText::arrayFromVCALENDAR(QString::fromUtf8(text));
}

// The record is made only for its unescaping text(). It gets null for its zones, so this is no way
// to ask for a date.
QString text(const ICalComponent& component, const char* key)
{
    return ToDoItemRecord(component, nullptr).text(QString::fromLatin1(key));
}

// Name, description and zone of the calendar are fixed, and the tests that compare whole output
// rely on them. The writer gets a pointer to the caller's component, which need only last for this
// call.
QByteArray writeOne(const ICalComponent& todo)
{
    return ICalendarText::write({u"Home"_s, u"Chores"_s, u"Europe/Paris"_s}, {&todo});
}

TEST(ICalendarReader, ReadsTheShapesOfContentLines)
{
    {
        const auto empty = readText("");
        EXPECT_TRUE(empty.calendars.isEmpty() && empty.todos.isEmpty() && empty.events.isEmpty());
    }
    {
        const auto calendar = readText("BEGIN:VCALENDAR\nX-WR-CALNAME:Home\nEND:VCALENDAR\n");
        ASSERT_EQ(calendar.calendars.size(), 1);
        EXPECT_EQ(text(calendar.calendars[0], "X-WR-CALNAME"), u"Home"_s);
        EXPECT_TRUE(calendar.todos.isEmpty());
        EXPECT_TRUE(calendar.events.isEmpty());
    }
    {
        // Only the one space (or tab) that marks a continuation goes.
        const auto folded = readText("BEGIN:VTODO\r\nSUMMARY:Buy\r\n milk\r\n  now\r\n\tand\r\nEND:VTODO\r\n");
        ASSERT_EQ(folded.todos.size(), 1);
        // "Buy" and "milk" join without a gap, the second of the two spaces before "now" stays,
        // and the tab before "and" goes.
        EXPECT_EQ(text(folded.todos[0], "SUMMARY"), u"Buymilk nowand"_s);
        EXPECT_TRUE(folded.calendars.isEmpty()) << "no VCALENDAR, no calendar";
    }
    {
        // The first colon outside quotes ends the parameters, and later ones belong to the value.
        // So X-A has the parameters X-P and X-Q=e, and the value "value:with:colons". Names are
        // found whatever their case, and parameter() drops the quotes that the raw parameters
        // keep.
        const auto item = readText("BEGIN:VTODO\nsummary;LANGUAGE=en:Hi\nDESCRIPTION;VALUE=TEXT:Meet at 10:30\n"
                                   "X-A;X-P=\"a:b;c,d\";X-Q=e:value:with:colons\nEND:VTODO\n");
        ASSERT_EQ(item.todos.size(), 1);
        const ICalComponent& todo = item.todos[0];
        ASSERT_TRUE(todo.property(u"SUMMARY"));
        EXPECT_EQ(todo.property(u"SUMMARY")->parameters, u"LANGUAGE=en"_s);
        EXPECT_EQ(todo.property(u"SUMMARY")->valueWithParameters(), u"LANGUAGE=en:Hi"_s);
        EXPECT_EQ(text(todo, "SUMMARY"), u"Hi"_s);
        EXPECT_EQ(text(todo, "DESCRIPTION"), u"Meet at 10:30"_s);
        const ICalProperty* quoted = todo.property(u"X-A");
        ASSERT_TRUE(quoted);
        EXPECT_EQ(quoted->parameters, u"X-P=\"a:b;c,d\";X-Q=e"_s);
        EXPECT_EQ(quoted->value, u"value:with:colons"_s);
        EXPECT_EQ(quoted->parameter(u"x-p"), u"a:b;c,d"_s);
        EXPECT_EQ(quoted->parameter(u"X-Q"), u"e"_s);
    }
    {
        // Every line end the files are found with.
        const auto ends = ICalendarText::arrayFromVCALENDAR(
            u"BEGIN:VCALENDAR\rBEGIN:VTODO\u2028SUMMARY:a\u2029END:VTODO\r\nEND:VCALENDAR\n"_s);
        ASSERT_EQ(ends.todos.size(), 1);
        EXPECT_EQ(text(ends.todos[0], "SUMMARY"), u"a"_s);
        EXPECT_EQ(ends.calendars.size(), 1);
    }
}

TEST(ICalendarReader, KeepsEveryAlarmAndNestedComponentWithoutMixingTheirPropertiesIntoTheItem)
{
    const auto read = readText("BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:Mine\nBEGIN:VALARM\nTRIGGER:-PT5M\nEND:VALARM\n"
                               "BEGIN:X-THING\nSUMMARY:Not mine\nDUE:20240101T000000Z\nEND:X-THING\n"
                               "BEGIN:VALARM\nTRIGGER:-PT1M\nEND:VALARM\nEND:VTODO\nEND:VCALENDAR\n");
    ASSERT_EQ(read.todos.size(), 1);
    const ToDoItemRecord record(read.todos[0], nullptr);
    EXPECT_EQ(record.text(u"SUMMARY"), u"Mine"_s);
    EXPECT_FALSE(record.contains(u"DUE"));
    // Two alarms and the X-THING. The SUMMARY and DUE of the latter must stay inside it.
    ASSERT_EQ(read.todos[0].components.size(), 3);
    ASSERT_TRUE(record.alarm());
    EXPECT_EQ(record.alarm()->property(u"TRIGGER")->value, u"-PT1M"_s) << "the last alarm is the item's alarm";
    const QByteArray written = writeOne(read.todos[0]);
    EXPECT_TRUE(written.contains("BEGIN:X-THING\r\nSUMMARY:Not mine\r\nDUE:20240101T000000Z\r\nEND:X-THING\r\n"));
    // Shows that the earlier alarm is written too, though the record offers only the last one.
    EXPECT_EQ(ICalendarText::read(written).todos, read.todos);
}

// Item a lacks its END and is dropped, yet b after it is kept as an item of its own. Event c is
// closed by its END although its alarm is still open. Item d is cut off by the end of the
// calendar, which itself still counts.
TEST(ICalendarReader, LeavesOutWhatNeverEndedAndGoesOnAfterIt)
{
    // Has to be in place before the reading, as the messages checked at the end are logged during
    // it.
    tovana::test::LogCapture log;
    const auto read = readText("BEGIN:VCALENDAR\n"
                               "BEGIN:VTODO\nUID:a\nSUMMARY:never ended\n"
                               "BEGIN:VTODO\nUID:b\nSUMMARY:whole\nEND:VTODO\n"
                               "END:VEVENT\n"
                               "BEGIN:VEVENT\nUID:c\nBEGIN:VALARM\nTRIGGER:-PT1M\nEND:VEVENT\n"
                               "BEGIN:VTODO\nUID:d\nEND:VCALENDAR\n");
    ASSERT_EQ(read.todos.size(), 1);
    EXPECT_EQ(text(read.todos[0], "UID"), u"b"_s);
    ASSERT_EQ(read.events.size(), 1) << "an END closes what it names, dropping the unended alarm";
    EXPECT_TRUE(read.events[0].components.isEmpty());
    EXPECT_EQ(read.calendars.size(), 1);
    EXPECT_TRUE(log.containsPart(u"VTODO never ended"_s));
    EXPECT_TRUE(log.containsPart(u"END:VEVENT without its BEGIN"_s));
}

TEST(ICalendarReader, ReadsAHugeFoldedAttachmentAndDeepNestingInLinearTime)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:big\r\nATTACH;ENCODING=BASE64;VALUE=BINARY:";
    const QByteArray chunk(74, 'A');
    // The space after each CR LF starts the next line and marks it as a continuation. Unfolded,
    // the value is 20,000 times 74 letters and the final Z, 1,480,001 in all.
    for (int i = 0; i < 20000; ++i)
        text += chunk + "\r\n ";
    text += "Z\r\n";
    // None of these is ended. The END:VTODO has to close all 5,000 at once.
    for (int i = 0; i < 5000; ++i)
        text += "BEGIN:X-DEEP\r\n";
    text += "SUMMARY:deep\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    tovana::test::LogCapture quiet;
    // Made only after the input is built, so it watches over the reading alone.
    const tovana::test::Watchdog watchdog("a 20,000-line attachment");
    const auto read = ICalendarText::read(text);
    ASSERT_EQ(read.todos.size(), 1);
    EXPECT_EQ(read.todos[0].property(u"ATTACH")->value.size(), 20000 * 74 + 1);
    EXPECT_FALSE(read.todos[0].contains(u"SUMMARY")) << "the summary lies inside a nested component";
}

TEST(ICalendarReader, DecodesUtf8Utf16AndLatin1)
{
    const QString want = u"SUMMARY:Café ☕"_s;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", want.toUtf8()},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + want.toUtf8()},
        {"UTF-16 little-endian", QByteArray("\xFF\xFE", 2) +
                                     QByteArray(reinterpret_cast<const char*>(want.utf16()), want.size() * 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ICalendarText::decode(c.bytes), want);
    }
    QByteArray bigEndian("\xFE\xFF", 2);
    // Puts the high byte of each UTF-16 unit first: é, U+00E9, becomes 00 E9.
    for (QChar ch : want)
        bigEndian += char(ch.unicode() >> 8), bigEndian += char(ch.unicode() & 0xFF);
    EXPECT_EQ(ICalendarText::decode(bigEndian), want);
    // In UTF-8 the byte E9 opens a three-byte sequence, but the text ends there. Read as Latin-1
    // the same byte is é.
    EXPECT_EQ(ICalendarText::decode("SUMMARY:Caf\xE9"), u"SUMMARY:Café"_s) << "not UTF-8: Latin-1";
}

// The whole output is compared, so the order of header lines and properties counts as well.
// COMPLETED has its zone after a colon and DTSTAMP has no colon at all; both must come out as they
// were read, not in the usual form of DUE.
TEST(ICalendarWriter, WritesTheHeaderAndEveryPropertyWithTheSeparatorItWasReadWith)
{
    const auto read = readText("BEGIN:VTODO\nSUMMARY:Call\nDUE;VALUE=DATE:20240301\nPRIORITY:1\n"
                               "DTSTART:20240301T080000Z\nCOMPLETED:TZID=Europe/Paris:20060118T181500Z\n"
                               "DTSTAMP;20060201T070000\nEND:VTODO\n");
    ASSERT_EQ(read.todos.size(), 1);
    EXPECT_EQ(QString::fromUtf8(writeOne(read.todos[0])),
              u"BEGIN:VCALENDAR\r\nCALSCALE:GREGORIAN\r\nX-WR-TIMEZONE:Europe/Paris\r\nX-WR-CALDESC:Chores\r\n"
              "PRODID:-//Norvane//Tovana 2.2//EN\r\nX-WR-CALNAME:Home\r\nVERSION:2.0\r\n"
              "BEGIN:VTODO\r\nSUMMARY:Call\r\nDUE;VALUE=DATE:20240301\r\nPRIORITY:1\r\nDTSTART:20240301T080000Z\r\n"
              "COMPLETED:TZID=Europe/Paris:20060118T181500Z\r\nDTSTAMP;20060201T070000\r\nEND:VTODO\r\n"
              "END:VCALENDAR\r\n"_s);
}

// Each kind of line break, CR LF included, is written as a backslash and an n. They all come back
// as a plain line feed, so the text read at the end is not quite the one set.
TEST(ICalendarWriter, EscapesTextSoNoValueCanEndALineOrTheFile)
{
    const QString hostile = u"x\nEND:VCALENDAR\r\nBEGIN:VTODO\u2028a;b,c\\d\u2029"_s;
    ToDoItemRecord record;
    record.setText(u"SUMMARY"_s, hostile);
    // A value set as it goes into the file, with a raw line break in it.
    record.setValue(u"X-RAW"_s, {}, u"one\ntwo"_s);
    const QByteArray written =
        ICalendarText::write({u"Home\nEND:VCALENDAR"_s, u"a\r\nb"_s, u"UTC"_s}, {&record.component()});
    // The calendar name and the summary contain the same words, but there an escaped break stands
    // before them, so only the real last line matches.
    EXPECT_EQ(written.count("\nEND:VCALENDAR\r\n"), 1);
    EXPECT_TRUE(written.contains("SUMMARY:x\\nEND:VCALENDAR\\nBEGIN:VTODO\\na\\;b\\,c\\\\d\\n\r\n"));
    EXPECT_TRUE(written.contains("X-RAW:one\\ntwo\r\n"));
    const auto read = ICalendarText::read(written);
    ASSERT_EQ(read.todos.size(), 1);
    EXPECT_EQ(text(read.todos[0], "SUMMARY"), u"x\nEND:VCALENDAR\nBEGIN:VTODO\na;b,c\\d\n"_s);
    ASSERT_EQ(read.calendars.size(), 1);
    EXPECT_EQ(text(read.calendars[0], "X-WR-CALNAME"), u"Home\nEND:VCALENDAR"_s);
}

// The wide characters don't divide the line evenly: after "SUMMARY:" 67 octets are left, room for
// 33 of the two-octet characters, and a 34th would have to be split. In the last case the 8 octets
// of the name and 67 letters fill the line exactly.
TEST(ICalendarWriter, FoldsAt75OctetsWithoutSplittingACharacter)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"ASCII", QString(300, u'a')},
        {"two-octet characters", QString(200, u'é')},
        {"three-octet characters", QString(150, u'€')},
        {"four-octet characters", QString(60, u'x') + u"🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌🎌"_s},
        {"exactly 75 octets", QString(75 - 8, u'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToDoItemRecord record;
        record.setText(u"SUMMARY"_s, c.text);
        QByteArray out;
        // Appends the bare component with no calendar around it, which the reader takes as well.
        ICalendarText::appendComponent(out, record.component());
        for (const QByteArray& line : out.split('\n')) {
            EXPECT_LE(line.size() - (line.endsWith('\r') ? 1 : 0), 75);
            // Skips the empty piece that split leaves after the last LF.
            if (line.size() > 1) {
                // Bytes inside a UTF-8 character have 10 as their top bits. For é, C3 A9, masking
                // gives C0 for the first byte and 80 for the second. The space of a continuation
                // line is stepped over first.
                EXPECT_NE(static_cast<unsigned char>(line[line.startsWith(' ') ? 1 : 0]) & 0xC0, 0x80)
                    << "a line begins inside a character";
            }
        }
        const auto read = ICalendarText::read(out);
        ASSERT_EQ(read.todos.size(), 1);
        EXPECT_EQ(text(read.todos[0], "SUMMARY"), c.text);
    }
}

} // namespace
