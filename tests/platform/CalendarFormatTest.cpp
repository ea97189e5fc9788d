/*
 * Checks the text that CalendarFormat makes from an instant, a zone, a format and a locale, mostly
 * through tables of formats and expected strings. Instants are given in UTC and the zone is passed
 * in, so the wall clock in each result can be worked out by hand. Later tests cover momentOf(),
 * which tells when a text can change, and withZoneAbbreviation(), whose result is a format to be
 * passed on to describeInstant().
 */
#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::CalendarFormat;

namespace {

// Fixed language and country, so expected names and date forms do not follow the settings of the
// machine running the tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// An invalid zone would be formatted as UTC without complaint, so a name unknown to this machine
// is reported here rather than showing up later as a wrong hour.
QTimeZone zone(const char* name)
{
    const QTimeZone z{QByteArray(name)};
    EXPECT_TRUE(z.isValid()) << name;
    return z;
}


struct Row {
    const char* format;
    const char* want;
};

void expectRows(const QDateTime& instant, const QTimeZone& z, const QLocale& locale,
                std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(CalendarFormat::describeInstant(instant, z, QString::fromUtf8(row.format), locale),
                  QString::fromUtf8(row.want));
    }
}

// Tuesday 5 March 2024, 14:07:09.045 in New York (EST), 19:07:09Z.
const QDateTime tuesday = utc(2024, 3, 5, 19, 7, 9, 45);

} // namespace

// Day 065 is 31 + 29 + 5, as 2024 is a leap year. %F gives the milliseconds, and %Z gives the
// zone's identifier, while the abbreviation EST appears through %X and %c.
TEST(CalendarFormat, WritesEveryCodeWithEnglishNames)
{
    expectRows(tuesday, zone("America/New_York"), english, {
        {"%%", "%"},
        {"%a", "Tue"},
        {"%A", "Tuesday"},
        {"%b", "Mar"},
        {"%B", "March"},
        {"%c", "3/5/24 2:07:09 PM EST"},
        {"%d", "05"},
        {"%e", "5"},
        {"%1d", "5"},
        {"%F", "045"},
        {"%H", "14"},
        {"%I", "02"},
        {"%1I", "2"},
        {"%j", "065"},
        {"%m", "03"},
        {"%1m", "3"},
        {"%M", "07"},
        {"%p", "PM"},
        {"%S", "09"},
        {"%w", "2"},
        {"%x", "3/5/24"},
        {"%X", "2:07:09 PM EST"},
        {"%y", "24"},
        {"%Y", "2024"},
        {"%Z", "America/New_York"},
        {"%z", "-0500"},
        // The suite's stock formats.
        {"%a %1d %b", "Tue 5 Mar"},
        {"%a %H:%M %z", "Tue 14:07 -0500"},
        {"%a %d, %1I:%M %p", "Tue 05, 2:07 PM"},
        {"Warning pending at:\n%a %I:%M:%S %p", "Warning pending at:\nTue 02:07:09 PM"},
    });
}

TEST(CalendarFormat, TakesNamesAndFormsFromTheLocaleGiven)
{
    expectRows(tuesday, zone("Europe/Berlin"), german, {
        {"%a", "Di."},
        {"%A", "Dienstag"},
        {"%B", "März"},
        {"%x", "05.03.24"},
        {"%X", "20:07:09 CET"},
        {"%A, %1d. %B %Y %H:%M %z", "Dienstag, 5. März 2024 20:07 +0100"},
    });
}

// The instant is chosen so that every numeric field starts with a zero, which makes the effect of
// the 1 visible in each row. Only leading zeros go: 004 becomes 4.
TEST(CalendarFormat, DropsLeadingZerosOnlyWhereAskedTo)
{
    // Sunday 4 January 2009, 09:05:03.007.
    expectRows(utc(2009, 1, 4, 9, 5, 3, 7), QTimeZone::utc(), english, {
        {"%d %e %1d", "04 4 4"},
        {"%H %1H", "09 9"},
        {"%I %1I", "09 9"},
        {"%m %1m", "01 1"},
        {"%M %1M", "05 5"},
        {"%S %1S", "03 3"},
        {"%j %1j", "004 4"},
        {"%y %1y", "09 9"},
        {"%F %1F", "007 7"},
        {"%w %a", "0 Sun"},
    });
}

// Hour 0 and hour 12 both show 12 and differ only in AM and PM; 13 shows 01. The last number in
// each row is the same hour without its leading zero, so 12 stays whole.
TEST(CalendarFormat, WritesMidnightAndNoonAsTwelveOnTheTwelveHourClock)
{
    const struct {
        int hour;
        int minute;
        const char* want;
    } cases[] = {
        {0, 30, "12:30 AM 12"},
        {11, 59, "11:59 AM 11"},
        {12, 30, "12:30 PM 12"},
        {13, 0, "01:00 PM 1"},
        {23, 59, "11:59 PM 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(CalendarFormat::describeInstant(utc(2024, 6, 1, c.hour, c.minute), QTimeZone::utc(),
                                                  u"%I:%M %p %1I", english),
                  QString::fromUtf8(c.want));
    }
}

TEST(CalendarFormat, CountsTheDayOfTheYearThroughALeapYear)
{
    const struct {
        QDate date;
        const char* want;
    } cases[] = {
        {QDate(2024, 1, 1), "001"},
        {QDate(2024, 2, 29), "060"},
        {QDate(2024, 3, 1), "061"},
        {QDate(2024, 12, 31), "366"},
        {QDate(2023, 12, 31), "365"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        const QDateTime noon(c.date, QTime(12, 0), QTimeZone::utc());
        EXPECT_EQ(CalendarFormat::describeInstant(noon, QTimeZone::utc(), u"%j", english),
                  QString::fromUtf8(c.want));
    }
}

// Formats can hold any text, so whatever is not a known code has to come out unchanged, a lone %
// at the end included. "%%%d" reads as an escaped percent sign followed by %d, giving "%05". %1a
// is copied whole although %a is a code, as a name has no leading zero to drop.
TEST(CalendarFormat, CopiesUnknownCodesAndPrintfTextAsWritten)
{
    expectRows(tuesday, QTimeZone::utc(), english, {
        {"", ""},
        {"no codes here", "no codes here"},
        {"100%", "100%"},
        {"%", "%"},
        {"%1", "%1"},
        {"%q %Q %1q %1a", "%q %Q %1q %1a"},
        {"%%d is %d", "%d is 05"},
        {"%%%d", "%05"},
        {"%n %s %ld %10s %*d %08x%n%s%s%s", "%n %s %ld %10s %*d %08x%n%s%s%s"},
        {"%H%", "19%"},
    });
}

// Offsets that are not whole hours check the minutes and the date as well: 19:07 plus 5:30 is
// 00:37 on Wednesday, and 19:07 minus 3:30 is 15:37 on the same day.
TEST(CalendarFormat, WritesTheWallClockOfTheZoneGiven)
{
    // One instant, 19:07Z: past midnight already in India, Nepal and South Australia.
    const struct {
        const char* zone;
        const char* want;
    } cases[] = {
        {"UTC", "Tue 05 19:07 +0000"},
        {"America/New_York", "Tue 05 14:07 -0500"},
        {"America/St_Johns", "Tue 05 15:37 -0330"},
        {"Asia/Kolkata", "Wed 06 00:37 +0530"},
        {"Asia/Kathmandu", "Wed 06 00:52 +0545"},
        {"Australia/Adelaide", "Wed 06 05:37 +1030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(CalendarFormat::describeInstant(tuesday, zone(c.zone), u"%a %d %H:%M %z", english),
                  QString::fromUtf8(c.want));
    }
}

// In March one second separates 01:59:59 from 03:00:00. In November two instants an hour apart
// both read 01:30:00, and only the offset tells them apart, so it must be taken from the instant
// and not from the local time.
TEST(CalendarFormat, FollowsTheOffsetAcrossADaylightSavingChange)
{
    const QTimeZone newYork = zone("America/New_York");
    const struct {
        QDateTime instant;
        const char* want;
    } cases[] = {
        {utc(2024, 3, 10, 6, 59, 59), "01:59:59 -0500"},
        {utc(2024, 3, 10, 7, 0, 0), "03:00:00 -0400"},
        {utc(2024, 11, 3, 5, 30, 0), "01:30:00 -0400"},
        {utc(2024, 11, 3, 6, 30, 0), "01:30:00 -0500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(CalendarFormat::describeInstant(c.instant, newYork, u"%H:%M:%S %z", english),
                  QString::fromUtf8(c.want));
    }
}

TEST(CalendarFormat, CountsAnInvalidZoneAsUtcAndAnInvalidInstantAsNothing)
{
    EXPECT_EQ(CalendarFormat::describeInstant(tuesday, QTimeZone(), u"%H:%M %Z %z", english),
              u"19:07 UTC +0000"_s);
    EXPECT_EQ(CalendarFormat::describeInstant(QDateTime(), QTimeZone::utc(), u"%H:%M", english),
              QString());
}

// The machine is set to a zone and a language that differ from those asked for, so any leak from
// its settings would change the first text. The second call passes no locale and must then give
// German names.
TEST(CalendarFormat, DoesNotDependOnTheMachinesZoneOrCLocale)
{
    const tovana::test::ScopedTimeZone machineZone("Pacific/Chatham");
    const tovana::test::ScopedLocale machineLocale("de_DE.UTF-8");
    if (!machineLocale.available())
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";

    const QTimeZone newYork = zone("America/New_York");
    EXPECT_EQ(CalendarFormat::describeInstant(tuesday, newYork, u"%A %1d %B %H:%M:%S %p %z", english),
              u"Tuesday 5 March 14:07:09 PM -0500"_s);
    // Without a locale of its own the user's locale names the day.
    EXPECT_EQ(CalendarFormat::describeInstant(tuesday, newYork, u"%A %1d. %B"), u"Dienstag 5. März"_s);
}

TEST(CalendarFormat, AMomentIsTheFinestUnitTheFormatShows)
{
    // Two instants of one moment must give the same text, in a zone with an
    // offset of minutes too: the clock formats a text once a moment.
    const QTimeZone kathmandu = zone("Asia/Kathmandu");
    const QDateTime early = QDateTime(QDate(2026, 1, 15), QTime(12, 0, 1, 250), Qt::UTC);
    const struct {
        const char* format;
        const char* later; // another instant of the same moment, hh:mm:ss.zzz UTC
        const char* next;  // the first instant of the next moment
    } cases[] = {
        {"%a %H:%M %z", "12:00:59.999", "12:01:00.000"},
        {"%H:%M %Z", "12:00:59.999", "12:01:00.000"},
        {"%H:%M:%S", "12:00:01.999", "12:00:02.000"},
        {"%H:%1S", "12:00:01.999", "12:00:02.000"},
        {"%X", "12:00:01.999", "12:00:02.000"},
        {"%c", "12:00:01.999", "12:00:02.000"},
        {"%H:%M:%S.%F", "12:00:01.250", "12:00:01.251"},
        {"%1F", "12:00:01.250", "12:00:01.251"},
        {"%%S %%F: literal", "12:00:59.999", "12:01:00.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QString format = QString::fromLatin1(c.format);
        // Puts a time of day on the same UTC date as the early instant, so that the rows only need
        // to give the time.
        const auto at = [&](const char* time) {
            return QDateTime(early.date(), QTime::fromString(QString::fromLatin1(time), u"hh:mm:ss.zzz"_s), Qt::UTC);
        };
        EXPECT_EQ(CalendarFormat::momentOf(format, early), CalendarFormat::momentOf(format, at(c.later)));
        EXPECT_EQ(CalendarFormat::describeInstant(early, kathmandu, format, english),
                  CalendarFormat::describeInstant(at(c.later), kathmandu, format, english));
        // Together with the equality above this pins the boundary from both sides: the moment must
        // not change too early or too late. In the "%%S %%F" row the codes are escaped, so the
        // unit stays a minute.
        EXPECT_LT(CalendarFormat::momentOf(format, at(c.later)), CalendarFormat::momentOf(format, at(c.next)));
    }
    const QDateTime beforeEpoch = QDateTime(QDate(1969, 12, 31), QTime(23, 59, 30), Qt::UTC);
    // The instant is 30,000 ms before the epoch. Rounding toward zero would give 0, the same
    // moment as the first minute of 1970, although the two show different texts.
    EXPECT_EQ(CalendarFormat::momentOf(u"%H:%M"_s, beforeEpoch), -60'000) << "rounded down, not toward zero";
}

// The result is still a format, so other codes stay as they are. In "%%Z" the percent sign is
// escaped and the Z is plain text, so First skips it and takes the real code after it.
TEST(CalendarFormat, PutsTheAbbreviationInPlaceOfZoneCodes)
{
    using Occurrence = CalendarFormat::Occurrence;
    const struct {
        const char* format;
        Occurrence which;
        const char* want;
    } cases[] = {
        {"%H:%M %Z", Occurrence::First, "%H:%M EST"},
        {"%Z %Z", Occurrence::First, "EST %Z"},
        {"%Z %Z", Occurrence::All, "EST EST"},
        {"%%Z %Z", Occurrence::First, "%%Z EST"},
        {"%H:%M", Occurrence::All, "%H:%M"},
        {"50% %", Occurrence::All, "50% %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(CalendarFormat::withZoneAbbreviation(QString::fromUtf8(c.format), u"EST", c.which),
                  QString::fromUtf8(c.want));
    }
}

// The abbreviation passes through describeInstant() after it is put in. A percent sign in it has
// to survive that step: otherwise the %d in "A%d%" would come out as 10, the day of this instant.
TEST(CalendarFormat, ShowsTheAbbreviationPutInAsPlainText)
{
    const QTimeZone losAngeles = zone("America/Los_Angeles");
    const QDateTime instant = utc(2024, 1, 10, 22, 5);
    const QString format = CalendarFormat::withZoneAbbreviation(
        u"%H:%M %Z", tovana::TimeZones::abbreviation(losAngeles, instant));
    EXPECT_EQ(CalendarFormat::describeInstant(instant, losAngeles, format, english), u"14:05 PST"_s);

    // An abbreviation that looks like a code is still shown as it is.
    EXPECT_EQ(CalendarFormat::describeInstant(
                  instant, losAngeles, CalendarFormat::withZoneAbbreviation(u"%Z", u"A%d%"), english),
              u"A%d%"_s);
}
