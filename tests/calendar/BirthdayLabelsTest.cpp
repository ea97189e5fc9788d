/*
 * Checks the text a calendar day shows for the people born on it. People come from a folder of
 * vCards or are built in place, fromPeople turns them into labels, and labelFor is asked for
 * single dates. Month and day decide the match, whatever the year asked for. Names sharing a day
 * are joined by a comma and a carriage return, and a day without birthdays gives an empty string.
 */
#include "BirthdayLabels.h"

#include "contacts/VCardFolderAddressBook.h"

#include "Environment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

BirthdayLabels fixtureLabels()
{
    const tovana::VCardFolderAddressBook book(QStringLiteral(CALENDAR_TESTDATA "/contacts"));
    return BirthdayLabels::fromPeople(book.peopleWithBirthdays());
}

} // namespace

TEST(BirthdayLabels, JoinsTheNamesOfOneDayInTheBooksOrder)
{
    const BirthdayLabels labels = fixtureLabels();
    // Ann Lee (1980) and Bob Ray (1975), in file order, whatever the year shown.
    for (const int year : {1990, 2025, 2031}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(labels.labelFor(QDate(year, 3, 3)), u"Ann Lee ,\rBob Ray "_s);
    }
    EXPECT_EQ(labels.labelFor(QDate(2025, 3, 4)), QString());
}

TEST(BirthdayLabels, ListsAPersonWithoutALastNameByTheFirstName)
{
    // Each name ends in a space, the last one too, which is why a lone first name reads "Cher ".
    EXPECT_EQ(fixtureLabels().labelFor(QDate(2025, 5, 20)), u"Cher "_s);
}

TEST(BirthdayLabels, ShowsTheTwentyNinthOfFebruaryInLeapYearsOnly)
{
    const BirthdayLabels labels = fixtureLabels();
    EXPECT_EQ(labels.labelFor(QDate(2024, 2, 29)), u"Leap Day "_s);
    EXPECT_EQ(labels.labelFor(QDate(2028, 2, 29)), u"Leap Day "_s);
    // 2025 has no 29 February, and the loop covers both neighbours, so the label may move neither
    // to 28 February nor to 1 March.
    for (QDate day = QDate(2025, 2, 27); day <= QDate(2025, 3, 2); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_FALSE(labels.labelFor(day).contains(u"Leap"_s));
    }
}

TEST(BirthdayLabels, ADateAndTimeBirthdayStaysOnItsWrittenDayInAnyZone)
{
    // Written as midnight UTC on 4 July: New York's clock reads 3 July then.
    tovana::test::ScopedTimeZone newYork("America/New_York");
    const BirthdayLabels labels = fixtureLabels();
    // The zone holds while the cards are read and while the labels are asked, so a conversion to
    // local time at either step would show up as 3 July.
    EXPECT_EQ(labels.labelFor(QDate(2025, 7, 4)), u"Mia Midnight "_s);
    EXPECT_EQ(labels.labelFor(QDate(2025, 7, 3)), QString());
}

TEST(BirthdayLabels, NamesThoseWithoutAFirstNameByWhatTheyHave)
{
    // Month comes before day: 1, 2 is matched below by 2 January.
    const tovana::Birthday day{1, 2, std::nullopt};
    const QList<tovana::Person> people = {
        {{}, u"Lee"_s, {}, day, {}, {}},
        {{}, {}, u"Acme"_s, day, {}, {}},
        {{}, {}, {}, day, {}, {}},
        {u"Ann"_s, {}, {}, std::nullopt, {}, {}},
    };
    // A missing first name leaves the last name, then the company. The third person has none of
    // these and adds neither text nor comma, and Ann has no birthday.
    EXPECT_EQ(BirthdayLabels::fromPeople(people).labelFor(QDate(2025, 1, 2)), u"Lee ,\rAcme "_s);
}
