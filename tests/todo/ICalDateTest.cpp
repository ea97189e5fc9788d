#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "ICalDate.h"
#include "ICalendarText.h"
#include "ToDoItemRecord.h"

#include "time/VirtualClock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A zone of the file's own, under a name no system knows, with the rules
// Windows programs write (first onsets in 1601).
const char* const customZone = "BEGIN:VCALENDAR\r\n"
                               "BEGIN:VTIMEZONE\r\n"
                               "TZID:(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\r\n"
                               "BEGIN:STANDARD\r\nDTSTART:16011028T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
                               "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                               "BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
                               "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                               "END:VTIMEZONE\r\n"
                               // A file's own rules for a name the system knows win over the system's.
                               "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\n"
                               "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\n"
                               "END:STANDARD\r\nEND:VTIMEZONE\r\n"
                               "END:VCALENDAR\r\n";

// The rows show which zone a TZID gets. The file's own definition comes first: 09:00 in Asia/Tokyo
// is 04:00 UTC by the +0500 above, not midnight. System and Windows names are known without a
// definition. An unknown name such as Nowhere/Special falls back to New York, where 09:00 is 14:00
// UTC.
TEST(ICalDate, ReadsEachFormOfDateValue)
{
    tovana::test::ScopedTimeZone zone("America/New_York");
    const ICalTimeZones zones(ICalendarText::arrayFromVCALENDAR(QString::fromLatin1(customZone)).timeZones,
                              QTimeZone("America/New_York"));
    // Wanted instants are in UTC. A date alone is midnight in the fallback zone, 05:00 UTC for New
    // York in winter, and of a comma list the first date counts. In the skipped hour of March the
    // offset before the change applies, so 02:30 less one hour is 01:30 UTC. In the repeated hour
    // of October the summer offset does, so 02:30 less two hours is 00:30 UTC.
    const struct {
        const char* value;
        QDateTime want; // invalid: no date
    } cases[] = {
        {"TZID=Europe/Paris:20240301T090000", utc(2024, 3, 1, 8, 0)},
        {"TZID=Europe/Paris:20240701T090000", utc(2024, 7, 1, 7, 0)},
        // The old form: the "Z" after a zone's wall time is ignored.
        {"TZID=Europe/Paris:20240301T090000Z", utc(2024, 3, 1, 8, 0)},
        {"TZID=Europe/Paris;VALUE=DATE-TIME:20240301T090000", utc(2024, 3, 1, 8, 0)},
        {"VALUE=DATE-TIME;TZID=\"Europe/Paris\":20240301T090000", utc(2024, 3, 1, 8, 0)},
        {"TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\":20240301T090000", utc(2024, 3, 1, 8, 0)},
        {"TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\":20240701T090000", utc(2024, 7, 1, 7, 0)},
        // The last Sunday of March 2024 is the 31st; 02:30 does not happen and is moved on by the hour.
        {"TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\":20240331T023000", utc(2024, 3, 31, 1, 30)},
        // 02:30 on the last Sunday of October happens twice: the first.
        {"TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\":20241027T023000", utc(2024, 10, 27, 0, 30)},
        {"TZID=Asia/Tokyo:20240301T090000", utc(2024, 3, 1, 4, 0)},
        {"TZID=W. Europe Standard Time:20240301T090000", utc(2024, 3, 1, 8, 0)},
        {"TZID=\"Pacific Standard Time\":20240301T090000", utc(2024, 3, 1, 17, 0)},
        {"TZID=Nowhere/Special:20240301T090000", utc(2024, 3, 1, 14, 0)},
        {"VALUE=DATE:20240301", utc(2024, 3, 1, 5, 0)},
        {"20240301", utc(2024, 3, 1, 5, 0)},
        {"20240301T090000Z", utc(2024, 3, 1, 9, 0)},
        {"20240301T090000", utc(2024, 3, 1, 14, 0)},
        {"20240301T090000Z,20240302T090000Z", utc(2024, 3, 1, 9, 0)},
        {"TZID=Europe/Paris", {}},
        {"TZID=Europe/Paris:", {}},
        {"20241301T090000Z", {}},
        {"20240230", {}},
        {"20240301T250000", {}},
        {"2024-03-01", {}},
        {"20240301T0900", {}},
        {"yesterday", {}},
        {"", {}},
    };
    tovana::test::LogCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QDateTime got = ICalDate::dateFromVCALENDAR(QString::fromUtf8(c.value), zones);
        // Validity is compared for every row, so a malformed value that yields some date fails
        // even though no instant is wanted for it.
        EXPECT_EQ(got.isValid(), c.want.isValid());
        if (c.want.isValid()) {
            EXPECT_EQ(got.toUTC(), c.want);
        }
    }
}

TEST(ICalDate, WritesNowInTheSystemZoneWithoutZAndStampsInUtc)
{
    // In July Paris is two hours ahead of UTC, so 07:05:09 must come out as 09:05:09 with the TZID
    // and as 07:05:09 with the "Z".
    tovana::VirtualClock clock(utc(2024, 7, 1, 7, 5, 9));
    clock.setSystemTimeZone(QTimeZone("Europe/Paris"));
    const ICalDate::Value now = ICalDate::strForVCALDateToday(clock);
    EXPECT_EQ(now.parameters, u"TZID=Europe/Paris"_s);
    EXPECT_EQ(now.value, u"20240701T090509"_s);
    EXPECT_EQ(ICalDate::utcStamp(clock), u"20240701T070509Z"_s);
    // The fallback differs from Paris on purpose. If the TZID were lost, 09:05:09 would be read as
    // Tokyo time, 00:05:09 UTC, and the next check would fail.
    const ICalTimeZones zones(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(ICalDate::dateFromVCALENDAR(now.parameters + u':' + now.value, zones), clock.now());

    // A new item carries both forms: its start in the local zone, its stamp in UTC. Here value()
    // gives the parameters, a colon and the value in one string.
    ToDoItemRecord record = ToDoItemRecord::newItem(u"Call"_s, clock);
    EXPECT_EQ(record.value(u"DTSTART"), u"TZID=Europe/Paris:20240701T090509"_s);
    EXPECT_EQ(record.value(u"DTSTAMP"), u"20240701T070509Z"_s);
    record.setCompleted(clock.now());
    EXPECT_EQ(record.value(u"COMPLETED"), u"20240701T070509Z"_s);
    // Clearing the completion removes the property altogether and leaves no empty COMPLETED
    // behind.
    record.setCompleted(std::nullopt);
    EXPECT_FALSE(record.contains(u"COMPLETED"));
}

TEST(ICalDate, FindsTheAddressOfAUrlValue)
{
    const struct {
        const char* value;
        const char* want;
    } cases[] = {
        {"VALUE=URI:https://example.org/a", "https://example.org/a"},
        {"VALUE=URI:file://localhost/home/anne/a b.pdf", "file://localhost/home/anne/a b.pdf"},
        {"https://example.org/a?b=c:d", "https://example.org/a?b=c:d"},
        {"X-LABEL=\"Home: main\";VALUE=URI:https://example.org/", "https://example.org/"},
        {"X-LABEL=Agenda:https://example.org/agenda", "https://example.org/agenda"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ICalDate::urlStrFromVCALENDAR(QString::fromUtf8(c.value)), QString::fromUtf8(c.want));
    }
}

} // namespace
