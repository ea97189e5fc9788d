/*
 * Compares ZoneClock, which turns milliseconds since 1970 into local date and time fields, with
 * the answers of Qt's own time-zone code. ZoneClock keeps a zone's offset between calls, so the
 * tests aim at the moments when a kept offset goes out of date: a daylight-saving change, a step
 * back in time and a new zone.
 */
#include "ZoneClock.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Found by argument-dependent lookup, so beside the type in the global namespace.
static void PrintTo(const LocalTime& t, std::ostream* os)
{
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second;
}

namespace {

// The reference answer: Qt looks up the offset afresh for each instant, so nothing carries over
// from one call to the next.
LocalTime expected(qint64 ms, const QTimeZone& zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toTimeZone(zone);
    LocalTime t;
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    return t;
}

TEST(ZoneClock, FollowsTheZoneAcrossItsTransitions)
{
    // Each run steps through two daylight-saving changes of its zone (or a
    // zone without any) with one ZoneClock, so a kept offset that outlived its
    // transition shows as a wrong hour.
    const struct {
        const char* zone;
        const char* from;
    } cases[] = {
        {"Europe/Berlin", "2024-03-30T12:00:00Z"},
        {"Europe/Berlin", "2024-10-26T12:00:00Z"},
        {"America/St_Johns", "2024-03-09T12:00:00Z"},
        {"Australia/Lord_Howe", "2024-04-06T00:00:00Z"},
        {"Asia/Kathmandu", "2024-01-01T00:00:00Z"},
        {"UTC", "1969-12-31T23:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid());
        ZoneClock clock(zone);
        const qint64 start = QDateTime::fromString(QString::fromLatin1(c.from), Qt::ISODate).toMSecsSinceEpoch();
        // The step of 7 minutes 13.25 seconds gives about 400 instants in two days and lands on
        // fractions of a second. In the UTC row, which starts before 1970, this tests rounding:
        // -3166750 ms is 23:07:13.25 and must give second 13, while cutting towards zero would
        // give 14.
        for (qint64 ms = start; ms < start + 2 * 86400000LL; ms += 7 * 60 * 1000 + 13 * 1000 + 250) {
            SCOPED_TRACE(ms);
            ASSERT_EQ(clock.localTime(ms), expected(ms, zone));
        }
    }
}

// An offset learned in July must not be used for an earlier instant. Berlin is two hours ahead in
// summer and one in winter, so 10:00 UTC in January is 11 o'clock, where the kept 7200 seconds
// would give 12.
TEST(ZoneClock, AsksAgainWhenTheWallClockGoesBack)
{
    const QTimeZone zone("Europe/Berlin");
    ZoneClock clock(zone);
    const qint64 summer = QDateTime::fromString(u"2024-07-01T10:00:00Z"_s, Qt::ISODate).toMSecsSinceEpoch();
    const qint64 winter = QDateTime::fromString(u"2024-01-01T10:00:00Z"_s, Qt::ISODate).toMSecsSinceEpoch();
    EXPECT_EQ(clock.offsetSeconds(summer), 7200);
    EXPECT_EQ(clock.offsetSeconds(winter), 3600);
    EXPECT_EQ(clock.localTime(winter).hour, 11);
}

TEST(ZoneClock, ForgetsTheOffsetWhenTheZoneChanges)
{
    const qint64 instant = QDateTime::fromString(u"2024-01-01T10:15:27Z"_s, Qt::ISODate).toMSecsSinceEpoch();
    ZoneClock clock(QTimeZone("UTC"));
    EXPECT_EQ(clock.localTime(instant).hour, 10);
    clock.setZone(QTimeZone("Asia/Kathmandu"));
    // 10:15 plus 5:45 is exactly 16:00, so the hour and the minute together show that the quarter
    // hours of the offset are counted.
    EXPECT_EQ(clock.localTime(instant).hour, 16);
    EXPECT_EQ(clock.localTime(instant).minute, 0);
    clock.setZone(QTimeZone());
    EXPECT_EQ(clock.localTime(instant).hour, 10) << "an invalid zone counts as UTC";
}

} // namespace
