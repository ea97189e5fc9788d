/*
 * Pins down how typed text becomes a moment, always against a fixed clock of 09:00 in Berlin so
 * that no result depends on the day the tests run. Tables of typed texts go through
 * readDateAndTime, which must give back either the expected Berlin date and time or a failure. The
 * last test closes the loop: what timeOfDayText writes in a locale is fed to the reader with that
 * same locale. In between, the hour lost when summer time begins is tried on its own.
 */
#include "calendar/DateTimeReading.h"

#include "TestSupport.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QTimeZone berlin("Europe/Berlin");
// Saturday 19 December 2026, 09:00 in Berlin.
const QDateTime now(QDate(2026, 12, 19), QTime(9, 0), berlin);
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// One accepted text and the Berlin wall-clock reading it must give. The locale is held by pointer,
// so it must outlive the table; the rows point at the constants above.
struct ReadCase {
    const char* typed;
    const QLocale* locale;
    QDate date;
    QTime time;
};

TEST(DateTimeReading, ReadsEachDocumentedForm)
{
    const QDate today = now.date();
    // A text without a date takes the day of now, even when its time has passed: "7:05" stays
    // today although it is 09:00. Likewise a date without a year takes the current year and is not
    // moved forward, so "6/30 15:30" read in December 2026 gives June 2026.
    const ReadCase cases[] = {
        {"15:30", &us, today, QTime(15, 30)},
        {"7:05", &us, today, QTime(7, 5)},
        {"  15:30:45 ", &us, today, QTime(15, 30, 45)},
        {"3:30 PM", &us, today, QTime(15, 30)},
        {"3:30pm", &us, today, QTime(15, 30)},
        {"03:05:00PM", &us, today, QTime(15, 5)},
        {"12:15 am", &us, today, QTime(0, 15)},
        {"12:15 PM", &us, today, QTime(12, 15)},
        {"3 pm", &us, today, QTime(15, 0)},
        {"11 a.m.", &us, today, QTime(11, 0)},
        {"noon", &us, today, QTime(12, 0)},
        {"Midnight", &us, today, QTime(0, 0)},
        {"tomorrow 8:00", &us, today.addDays(1), QTime(8, 0)},
        {"today at 8:00", &us, today, QTime(8, 0)},
        {"2027-06-30 15:30", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"15:30 2027-06-30", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"6/30/27 3:30 PM", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"6/30/2027 15:30", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"6/30 15:30", &us, QDate(2026, 6, 30), QTime(15, 30)},
        {"30.06.2027 15:30", &german, QDate(2027, 6, 30), QTime(15, 30)},
        {"30.6. 15:30", &german, QDate(2026, 6, 30), QTime(15, 30)},
        {"30 June 2027 15:30", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"June 30, 2027 3:30 PM", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"Jun 30 3pm", &us, QDate(2026, 6, 30), QTime(15, 0)},
        {"Wed 30 June 2027, 15:30", &us, QDate(2027, 6, 30), QTime(15, 30)},
        {"30. Juni 2027 15:30", &german, QDate(2027, 6, 30), QTime(15, 30)},
        {"30 June 2027 15:30", &german, QDate(2027, 6, 30), QTime(15, 30)},
        {"on 29 February 2028 at 06:00", &us, QDate(2028, 2, 29), QTime(6, 0)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const tovana::Result<QDateTime> read = tovana::readDateAndTime(QString::fromUtf8(c.typed), now, berlin, *c.locale);
        ASSERT_TRUE(read) << read.error().toStdString();
        // Converted before comparing, so the test checks the moment as Berlin clocks show it,
        // whatever zone the result is expressed in.
        const QDateTime local = read->toTimeZone(berlin);
        EXPECT_EQ(local.date(), c.date);
        EXPECT_EQ(local.time(), c.time);
    }
}

TEST(DateTimeReading, RefusesDaysTheCalendarLacksAndTextsThatAreNoTime)
{
    // Impossible days must fail and not roll over: 31 June may not become 1 July, and 29 February
    // is refused for 2027 though the table above accepts it for 2028. Hours outside the 12-hour
    // clock ("13:00 PM", "0 am") fail too, as do leftover words and a second month name.
    const char* refused[] = {
        "",           "   ",          "soon",        "31 June 2027 10:00", "June 31 10:00",   "2027-02-30 10:00",
        "30 February 10:00", "29 February 2027 10:00", "6/31/27 10:00", "25:00",   "13:00 PM",       "0 am",
        "10:61",      "10:00 in the morning", "Blursday 10:00", "30 Jan Feb 10:00",
    };
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        const tovana::Result<QDateTime> read = tovana::readDateAndTime(QString::fromUtf8(typed), now, berlin, us);
        // If a text is wrongly accepted, the failure shows the moment it was read as.
        EXPECT_FALSE(read) << read.valueOr(QDateTime()).toString(Qt::ISODate).toStdString();
    }
}

TEST(DateTimeReading, RefusesATimeTheClocksSkip)
{
    // Summer time begins at 02:00 on 28 March 2027 in Berlin.
    const tovana::Result<QDateTime> read = tovana::readDateAndTime(u"2027-03-28 02:30"_s, now, berlin, us);
    // Clocks jump from 02:00 straight to 03:00 that night, so 02:30 never shows on a Berlin clock
    // and must not be shifted to a neighbouring time.
    EXPECT_FALSE(read);
    const tovana::Result<QDateTime> after = tovana::readDateAndTime(u"2027-03-28 03:30"_s, now, berlin, us);
    ASSERT_TRUE(after);
    // 03:30 is already summer time, two hours ahead of UTC, hence 01:30.
    EXPECT_EQ(after->toUTC(), QDateTime(QDate(2027, 3, 28), QTime(1, 30), QTimeZone::utc()));
}

// Whatever the user's locale, the pane's own output reads back to the same
// time of day, so an alarm shown and added again keeps its time.
TEST(DateTimeReading, ReadsBackItsOwnOutputInEveryLocale)
{
    const QLocale locales[] = {us,
                               german,
                               QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::Japanese, QLocale::Japan),
                               QLocale(QLocale::Chinese, QLocale::China),
                               QLocale(QLocale::Korean, QLocale::SouthKorea),
                               QLocale(QLocale::Arabic, QLocale::Egypt),
                               QLocale(QLocale::Finnish, QLocale::Finland),
                               QLocale(QLocale::Greek, QLocale::Greece),
                               QLocale(QLocale::Hindi, QLocale::India),
                               QLocale::c()};
    // Midnight and noon both show as 12 on a 12-hour clock, so a lost or misread day-half marker
    // would swap them. The times with seconds fail if the writer drops them, since the comparison
    // below is exact.
    const QTime times[] = {QTime(0, 0), QTime(0, 30, 5), QTime(11, 59, 59), QTime(12, 0), QTime(15, 5), QTime(23, 59)};
    for (const QLocale& locale : locales) {
        for (const QTime& time : times) {
            const QDateTime moment(now.date(), time, berlin);
            const QString written = tovana::timeOfDayText(moment, berlin, locale);
            SCOPED_TRACE(locale.name().toStdString() + " " + written.toStdString());
            const tovana::Result<QDateTime> read = tovana::readDateAndTime(written, now, berlin, locale);
            ASSERT_TRUE(read) << read.error().toStdString();
            EXPECT_EQ(read->toTimeZone(berlin).time(), time);
        }
    }
    // Fixes the exact American form, because the round trip alone would accept any wording the
    // reader understands.
    EXPECT_EQ(tovana::timeOfDayText(QDateTime(now.date(), QTime(15, 5), berlin), berlin, us), u"03:05:00PM"_s);
}

} // namespace
