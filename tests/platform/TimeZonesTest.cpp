/*
 * Checks time zone lookup and the date arithmetic built on it against the zone database. Names are
 * first tested for being refused or found; then offsets, day and month steps, wall times and day
 * bounds are compared with instants written in UTC, chosen around clock changes. The arithmetic
 * tests share a fixture that sets a distant machine zone. The last tests cover the listing of
 * zones by category, first from a small made-up folder and then from the machine's own database.
 */
#include "calendar/TimeZones.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::TimeZones;

namespace {

// Looks up a zone the tests rely on. It uses EXPECT because a fatal assertion cannot be used in a
// function that returns a value; on failure the test goes on with an invalid zone and the message
// names the one at fault.
QTimeZone zone(const char* name)
{
    const auto z = TimeZones::zoneNamed(QString::fromUtf8(name));
    EXPECT_TRUE(z.ok()) << name << " " << z.error().toStdString();
    return z.valueOr(QTimeZone());
}


// Runs in a zone far from any used below, so an accidental use of the
// machine's own zone shows up as a wrong hour or date.
class TimeZoneArithmetic : public ::testing::Test {
protected:
    tovana::test::ScopedTimeZone machineZone{"Pacific/Kiritimati"};
};

} // namespace

TEST(TimeZones, RefusesNamesThatAreNotZonesOfTheDatabase)
{
    // Several of these would reach a real zone file if simply joined to the database folder, such
    // as Europe//Berlin or ./Europe/Berlin, so the spelling itself has to be checked. Others are
    // files of the database that are not zones, like zone.tab, or a POSIX rule and not a name. The
    // last is 307 characters long.
    const QString cases[] = {
        u""_s,
        u"../etc/passwd"_s,
        u"/etc/localtime"_s,
        u"Not/AZone"_s,
        u"Europe/../Europe/Berlin"_s,
        u"./Europe/Berlin"_s,
        u"Europe//Berlin"_s,
        u"Europe/Berlin/"_s,
        u"Europe/Berlin\n"_s,
        u"Europe/ Berlin"_s,
        u"Europe\\Berlin"_s,
        u"-Europe/Berlin"_s,
        u"localtime"_s,
        u"posixrules"_s,
        u"posix/Europe/Berlin"_s,
        u"right/Europe/Berlin"_s,
        u"zone.tab"_s,
        u"EST5EDT,M3.2.0,M11.1.0"_s,
        u"Europe/"_s + QString(300, u'A'),
    };
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        // The quick check and the lookup have to agree on each name, and a refusal has to come
        // with a text to show.
        EXPECT_FALSE(TimeZones::isKnownZoneName(name));
        const auto found = TimeZones::zoneNamed(name);
        EXPECT_FALSE(found.ok());
        EXPECT_FALSE(found.error().isEmpty());
    }
}

TEST(TimeZones, FindsZonesAndTheDatabasesLinksByName)
{
    const char* cases[] = {"Europe/Berlin", "America/Argentina/Buenos_Aires", "US/Eastern",
                           "Etc/GMT+5", "UTC", "Asia/Kathmandu"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        const auto found = TimeZones::zoneNamed(QString::fromUtf8(name));
        ASSERT_TRUE(found.ok()) << found.error().toStdString();
        // A link keeps the name it was asked for: US/Eastern is found as US/Eastern and not under
        // the name of the zone it stands for.
        EXPECT_EQ(found->id(), QByteArray(name));
    }
}

TEST(TimeZones, FollowsTheMachinesZone)
{
    const tovana::test::ScopedTimeZone machineZone("Asia/Kathmandu");
    EXPECT_EQ(TimeZones::systemZone().id(), QByteArray("Asia/Kathmandu"));
}

TEST(TimeZones, GivesAbbreviationAndOffsetEitherSideOfEachChange)
{
    // The rows for Berlin, New York and Sydney come in pairs one second apart, either side of a
    // change. Offsets are in seconds east of UTC: 37800 is 10:30 and 20700 is 5:45. The database
    // counts the Etc zones the other way round, so Etc/GMT+5 lies five hours behind UTC and is
    // shown as GMT-5.
    const struct {
        const char* zone;
        QDateTime instant;
        const char* abbreviation;
        int offset;
        bool daylight;
    } cases[] = {
        {"Europe/Berlin", utc(2024, 3, 31, 0, 59, 59), "CET", 3600, false},
        {"Europe/Berlin", utc(2024, 3, 31, 1, 0, 0), "CEST", 7200, true},
        {"Europe/Berlin", utc(2024, 10, 27, 0, 59, 59), "CEST", 7200, true},
        {"Europe/Berlin", utc(2024, 10, 27, 1, 0, 0), "CET", 3600, false},
        {"America/New_York", utc(2024, 3, 10, 6, 59, 59), "EST", -18000, false},
        {"America/New_York", utc(2024, 3, 10, 7, 0, 0), "EDT", -14400, true},
        {"America/New_York", utc(2024, 11, 3, 5, 59, 59), "EDT", -14400, true},
        {"America/New_York", utc(2024, 11, 3, 6, 0, 0), "EST", -18000, false},
        // Southern summer: daylight time runs from October to April.
        {"Australia/Sydney", utc(2024, 4, 6, 15, 59, 59), "AEDT", 39600, true},
        {"Australia/Sydney", utc(2024, 4, 6, 16, 0, 0), "AEST", 36000, false},
        {"Australia/Sydney", utc(2024, 10, 5, 15, 59, 59), "AEST", 36000, false},
        {"Australia/Sydney", utc(2024, 10, 5, 16, 0, 0), "AEDT", 39600, true},
        {"Australia/Adelaide", utc(2024, 3, 5, 12, 0), "ACDT", 37800, true},
        {"Australia/Adelaide", utc(2024, 7, 5, 12, 0), "ACST", 34200, false},
        {"Asia/Kolkata", utc(2024, 3, 5, 12, 0), "IST", 19800, false},
        // The database names these by number only.
        {"Asia/Kathmandu", utc(2024, 3, 5, 12, 0), "GMT+5:45", 20700, false},
        {"Asia/Dubai", utc(2024, 3, 5, 12, 0), "GMT+4", 14400, false},
        {"America/Sao_Paulo", utc(2024, 3, 5, 12, 0), "GMT-3", -10800, false},
        {"Etc/GMT+5", utc(2024, 3, 5, 12, 0), "GMT-5", -18000, false},
        {"UTC", utc(2024, 3, 5, 12, 0), "UTC", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.instant.toString(Qt::ISODate).toStdString());
        const QTimeZone z = zone(c.zone);
        EXPECT_EQ(TimeZones::abbreviation(z, c.instant), QString::fromUtf8(c.abbreviation));
        EXPECT_EQ(TimeZones::offsetSeconds(z, c.instant), c.offset);
        EXPECT_EQ(TimeZones::isDaylightTime(z, c.instant), c.daylight);
    }
}

TEST_F(TimeZoneArithmetic, AddingDaysKeepsTheWallTimeAcrossEachChange)
{
    // The hour on the wall stays and the instant moves. 13:30 UTC on 9 March is 08:30 EST in New
    // York; a day later 08:30 is EDT, which is 12:30 UTC. In Sydney 23:00 UTC is 09:00 the next
    // morning, and after the change the same 09:00 falls at 22:00 UTC.
    const struct {
        const char* zone;
        QDateTime from;
        int days;
        QDateTime want;
    } cases[] = {
        // 12:00 CET to 12:00 CEST: a day of 23 hours.
        {"Europe/Berlin", utc(2024, 3, 30, 11, 0), 1, utc(2024, 3, 31, 10, 0)},
        {"Europe/Berlin", utc(2024, 3, 31, 10, 0), -1, utc(2024, 3, 30, 11, 0)},
        // 12:00 CEST to 12:00 CET: 25 hours.
        {"Europe/Berlin", utc(2024, 10, 26, 10, 0), 1, utc(2024, 10, 27, 11, 0)},
        {"America/New_York", utc(2024, 3, 9, 13, 30), 1, utc(2024, 3, 10, 12, 30)},
        {"America/New_York", utc(2024, 3, 9, 13, 30), 7, utc(2024, 3, 16, 12, 30)},
        {"Australia/Sydney", utc(2024, 10, 4, 23, 0), 1, utc(2024, 10, 5, 22, 0)},
        // 02:30 does not exist on the spring-forward night: 03:30 CEST instead.
        {"Europe/Berlin", utc(2024, 3, 30, 1, 30), 1, utc(2024, 3, 31, 1, 30)},
        // 02:30 happens twice on the fall-back night: the first one, in CEST.
        {"Europe/Berlin", utc(2024, 10, 26, 0, 30), 1, utc(2024, 10, 27, 0, 30)},
        {"Asia/Kolkata", utc(2024, 3, 5, 19, 7), 1, utc(2024, 3, 6, 19, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.from.toString(Qt::ISODate).toStdString());
        const QDateTime got = TimeZones::addDays(c.from, c.days, zone(c.zone));
        // Instants are compared, so it does not matter that the expected value is written in UTC
        // and the result may carry another zone.
        EXPECT_EQ(got.toMSecsSinceEpoch(), c.want.toMSecsSinceEpoch()) << got.toUTC().toString(Qt::ISODate).toStdString();
    }
}

TEST_F(TimeZoneArithmetic, AddingMonthsKeepsTheWallTimeAndClampsTheDay)
{
    const QTimeZone newYork = zone("America/New_York");
    // A day the target month lacks becomes its last one: 31 January plus one month is 29 February
    // in 2024 and 28 February in 2023. The hour is kept as for days, so 09:00 in New York is 14:00
    // UTC in February and 13:00 UTC in mid-March.
    const struct {
        QDateTime from;
        int months;
        QDateTime want;
    } cases[] = {
        {utc(2024, 1, 31, 14, 0), 1, utc(2024, 2, 29, 14, 0)},
        {utc(2023, 1, 31, 14, 0), 1, utc(2023, 2, 28, 14, 0)},
        // 09:00 EST to 09:00 EDT.
        {utc(2024, 2, 15, 14, 0), 1, utc(2024, 3, 15, 13, 0)},
        {utc(2024, 3, 15, 13, 0), -1, utc(2024, 2, 15, 14, 0)},
        {utc(2024, 1, 15, 14, 0), 12, utc(2025, 1, 15, 14, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TimeZones::addMonths(c.from, c.months, newYork).toMSecsSinceEpoch(),
                  c.want.toMSecsSinceEpoch());
    }
}

TEST_F(TimeZoneArithmetic, ResolvesSkippedAndRepeatedWallTimes)
{
    const QTimeZone berlin = zone("Europe/Berlin");
    // On 31 March the clock jumps from 02:00 to 03:00. A time in the gap moves on by the missing
    // hour, so 02:30 becomes 03:30 CEST, or 01:30 UTC, and 02:00 lands on the same instant as
    // 03:00. On 27 October 02:30 comes twice and the first is taken, 00:30 UTC.
    const struct {
        QDate date;
        QTime time;
        QDateTime want;
    } cases[] = {
        {QDate(2024, 3, 31), QTime(1, 59), utc(2024, 3, 31, 0, 59)},
        {QDate(2024, 3, 31), QTime(2, 0), utc(2024, 3, 31, 1, 0)},
        {QDate(2024, 3, 31), QTime(2, 30), utc(2024, 3, 31, 1, 30)},
        {QDate(2024, 3, 31), QTime(3, 0), utc(2024, 3, 31, 1, 0)},
        {QDate(2024, 10, 27), QTime(2, 30), utc(2024, 10, 27, 0, 30)},
        {QDate(2024, 10, 27), QTime(3, 0), utc(2024, 10, 27, 2, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.time.toString().toStdString());
        const QDateTime got = TimeZones::atLocalTime(c.date, c.time, berlin);
        EXPECT_EQ(got.toMSecsSinceEpoch(), c.want.toMSecsSinceEpoch());
        EXPECT_EQ(got.timeZone(), berlin);
    }
    // An invalid date gives an invalid result, not some default day.
    EXPECT_FALSE(TimeZones::atLocalTime(QDate(), QTime(2, 0), berlin).isValid());
}

TEST_F(TimeZoneArithmetic, FindsTheLocalDayAndItsBounds)
{
    // The day is the one in the given zone, not in UTC: 03:00 UTC on 6 March is still 22:00 on the
    // 5th in New York, and 19:07 UTC is already 00:37 the next day in Kolkata. Days need not last
    // 24 hours: 31 March in Berlin runs from 23:00 UTC to 22:00 UTC, which is 23.
    const struct {
        const char* zone;
        QDateTime instant;
        QDate date;
        QDateTime start;
        QDateTime nextMidnight;
    } cases[] = {
        {"Europe/Berlin", utc(2024, 3, 31, 10, 0), QDate(2024, 3, 31), utc(2024, 3, 30, 23, 0),
         utc(2024, 3, 31, 22, 0)},
        {"Europe/Berlin", utc(2024, 3, 30, 23, 30), QDate(2024, 3, 31), utc(2024, 3, 30, 23, 0),
         utc(2024, 3, 31, 22, 0)},
        {"America/New_York", utc(2024, 3, 6, 3, 0), QDate(2024, 3, 5), utc(2024, 3, 5, 5, 0),
         utc(2024, 3, 6, 5, 0)},
        {"Asia/Kolkata", utc(2024, 3, 5, 19, 7), QDate(2024, 3, 6), utc(2024, 3, 5, 18, 30),
         utc(2024, 3, 6, 18, 30)},
        // Chile moves its clocks at midnight: 8 September 2024 begins at 01:00.
        {"America/Santiago", utc(2024, 9, 8, 16, 0), QDate(2024, 9, 8), utc(2024, 9, 8, 4, 0),
         utc(2024, 9, 9, 3, 0)},
        {"America/Santiago", utc(2024, 9, 7, 16, 0), QDate(2024, 9, 7), utc(2024, 9, 7, 4, 0),
         utc(2024, 9, 8, 4, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.instant.toString(Qt::ISODate).toStdString());
        const QTimeZone z = zone(c.zone);
        EXPECT_EQ(TimeZones::localDate(c.instant, z), c.date);
        EXPECT_EQ(TimeZones::startOfDay(c.instant, z).toMSecsSinceEpoch(), c.start.toMSecsSinceEpoch());
        // For 7 September in Santiago the next midnight does not exist, so the answer is the first
        // moment of the 8th, 04:00 UTC. It equals the start given for the 8th in the row above it.
        EXPECT_EQ(TimeZones::nextMidnight(c.instant, z).toMSecsSinceEpoch(),
                  c.nextMidnight.toMSecsSinceEpoch());
    }
}

TEST(TimeZones, ListsCategoriesAndTheirZonesFromTheDatabaseFolder)
{
    QTemporaryDir database;
    ASSERT_TRUE(database.isValid());
    // Creates the folders on the way to the file as well, so a name can be nested as deeply as the
    // zone it imitates.
    const auto put = [&](const QString& name, const QByteArray& content) {
        const QString path = database.filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // The length is given because the text contains zero bytes, at the first of which the array
    // would otherwise end. Eight bytes are enough here: the listing accepts a file that has no
    // more than this beginning.
    const QByteArray zoneFile("TZif2\0\0\0", 8);
    put(u"Europe/Paris"_s, zoneFile);
    put(u"Europe/Berlin"_s, zoneFile);
    put(u"Europe/README"_s, "not a zone");
    // Has the content of a zone but not the name of one, while README above is the reverse.
    // Neither may be listed, so both the name and the content count.
    put(u"Europe/notes.txt"_s, zoneFile);
    put(u"America/New_York"_s, zoneFile);
    put(u"America/Argentina/Buenos_Aires"_s, zoneFile);
    put(u"posix/Europe/Berlin"_s, zoneFile);
    put(u"right/Europe/Berlin"_s, zoneFile);
    put(u"UTC"_s, zoneFile);
    put(u"zone.tab"_s, "# table");

    // Only the region folders count: posix and right repeat the zones in other forms, and UTC lies
    // outside any folder. Both lists come out sorted, although Paris was written before Berlin,
    // and a zone in a subfolder keeps that part of its name.
    EXPECT_EQ(TimeZones::categories(database.path()), (QStringList{u"America"_s, u"Europe"_s}));
    EXPECT_EQ(TimeZones::zonesInCategory(u"Europe", database.path()),
              (QStringList{u"Berlin"_s, u"Paris"_s}));
    EXPECT_EQ(TimeZones::zonesInCategory(u"America", database.path()),
              (QStringList{u"Argentina/Buenos_Aires"_s, u"New_York"_s}));
    // Asia is a proper category that this folder does not have. It must come out empty, which also
    // shows that the listing does not fall back on the machine's database.
    for (const QStringView bad : {u"posix", u"../etc", u"Europe/..", u"", u"Asia"}) {
        SCOPED_TRACE(bad.toString().toStdString());
        EXPECT_TRUE(TimeZones::zonesInCategory(bad, database.path()).isEmpty());
    }
}

TEST(TimeZones, ListsOnlyZonesItCanFindByName)
{
    // With no folder given, the machine's own database is listed. The checks for known entries
    // come first because the loop below would pass without testing anything if the list were
    // empty.
    const QStringList categories = TimeZones::categories();
    ASSERT_TRUE(categories.contains(u"Europe"_s));
    ASSERT_TRUE(categories.contains(u"America"_s));
    EXPECT_TRUE(TimeZones::zonesInCategory(u"Europe").contains(u"Berlin"_s));
    for (const QString& category : categories) {
        for (const QString& name : TimeZones::zonesInCategory(category)) {
            // Joining the category and the listed name with a slash has to give the full zone name
            // again, also for nested ones such as America and Argentina/Buenos_Aires.
            const QString id = category + u'/' + name;
            EXPECT_TRUE(TimeZones::zoneNamed(id).ok()) << id.toStdString();
        }
    }
}
