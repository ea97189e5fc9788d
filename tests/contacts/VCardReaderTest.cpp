/*
 * Checks the parser that turns vCard bytes into people and a list of problems. Whole cards go
 * through VCardReader::read, from fixture files or from bytes written inline, and the resulting
 * fields are compared; the forms of a birthday go straight to parseBirthday. An unfinished card is
 * expected to add a problem without costing the good card before it.
 */
#include "contacts/VCardReader.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::Birthday;
using tovana::PhoneNumber;
using tovana::PostalAddress;
using tovana::VCardReader;

namespace {

// A failed open is reported but does not end the test; the caller then gets no bytes and fails at
// its own size check. CONTACTS_TESTDATA must be a string literal, since it is joined to the "/" at
// compile time.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(CONTACTS_TESTDATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(VCardReader, ReadsEveryCardOfAFileWithFoldedLinesAndEscapes)
{
    const VCardReader::Outcome cards = VCardReader::read(fixture("two-cards.vcf"));
    // An ASSERT, because at(0) and at(1) below must not be reached with a shorter list.
    ASSERT_EQ(cards.people.size(), 2);
    EXPECT_TRUE(cards.problems.isEmpty()) << cards.problems.join(u"; "_s).toStdString();

    const tovana::Person& ann = cards.people.at(0);
    EXPECT_EQ(ann.firstName, u"Ann"_s);
    EXPECT_EQ(ann.lastName, u"Lee"_s);
    EXPECT_EQ(ann.organisation, u"Lee, Ray & Partners"_s) << "escaped comma, first unit only";
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ann.birthday, (Birthday{3, 3, 1980}));
    ASSERT_EQ(ann.addresses.size(), 1);
    EXPECT_EQ(ann.addresses.at(0),
              (PostalAddress{u"home"_s, u"12 Harbour Road"_s, u"Dunedin"_s, u"Otago"_s, u"9016"_s, u"New Zealand"_s}))
        << "a folded city and a grouped property";
    EXPECT_EQ(ann.phones, (QList<PhoneNumber>{{u"cell"_s, u"+64 21 555 0100"_s}, {u"work"_s, u"+64 3 555 0199"_s}}));

    const tovana::Person& bob = cards.people.at(1);
    EXPECT_EQ(bob.firstName, u"Bob"_s);
    EXPECT_EQ(bob.birthday, (Birthday{3, 3, std::nullopt}));
    EXPECT_EQ(bob.addresses.at(0).city, u"Lyon"_s);
    EXPECT_EQ(bob.phones, (QList<PhoneNumber>{{u"home"_s, u"+33-4-55-01-02"_s}})) << "a tel: address";
}

TEST(VCardReader, ReadsOldStyleCardsAndAStandInYear)
{
    const VCardReader::Outcome cards = VCardReader::read(fixture("old-style.vcf"));
    ASSERT_EQ(cards.people.size(), 1);
    const tovana::Person& jan = cards.people.at(0);
    EXPECT_EQ(jan.lastName, u"Kowalski"_s);
    EXPECT_EQ(jan.phones, (QList<PhoneNumber>{{u"cell"_s, u"+48 600 100 200"_s}}));
    EXPECT_EQ(jan.addresses.at(0).label, u"home"_s);
    EXPECT_EQ(jan.addresses.at(0).city, u"Gdańsk"_s);
    EXPECT_EQ(jan.birthday, (Birthday{11, 11, std::nullopt})) << "1604 stands for an unknown year";
}

TEST(VCardReader, ReadsTextThatIsNotUtf8AsLatin1)
{
    // The bytes fc and f6 are ü and ö in Latin-1, but followed by plain letters they are not valid
    // UTF-8. A hex escape takes in as many hex digits as follow it; 'l' and 'r' are none, so each
    // escape ends where it should.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xfcller;J\xf6rg;;;\r\nEND:VCARD\r\n";
    const VCardReader::Outcome cards = VCardReader::read(card);
    ASSERT_EQ(cards.people.size(), 1);
    EXPECT_EQ(cards.people.at(0).lastName, u"Müller"_s);
    EXPECT_EQ(cards.people.at(0).firstName, u"Jörg"_s);
}

TEST(VCardReader, NamesACardWithoutNFromItsFormattedNameAndReportsAnUnfinishedCard)
{
    // The lines end in a bare LF here. The second card breaks off before END:VCARD, so it gives
    // one problem and no person.
    const QByteArray text = "BEGIN:VCARD\nVERSION:4.0\nFN:Mononym\nEND:VCARD\nBEGIN:VCARD\nN:Cut;Off\n";
    const VCardReader::Outcome cards = VCardReader::read(text);
    ASSERT_EQ(cards.people.size(), 1);
    EXPECT_EQ(cards.people.at(0).firstName, u"Mononym"_s);
    EXPECT_EQ(cards.problems.size(), 1);
}

TEST(VCardReader, TakesABirthdayAsTheDateWrittenWhateverItsTime)
{
    // "--0229" is accepted because 29 February exists in some years, while "1981-02-29" is not, as
    // 1981 is no leap year. "--1301" asks for month 13, and "1980" and "1980-03" lack a day, so
    // they give no birthday.
    const struct {
        const char* value;
        std::optional<Birthday> want;
    } cases[] = {
        {"1980-03-03", Birthday{3, 3, 1980}},
        {"19800303", Birthday{3, 3, 1980}},
        {"--0303", Birthday{3, 3, std::nullopt}},
        {"--03-03", Birthday{3, 3, std::nullopt}},
        {"--0229", Birthday{2, 29, std::nullopt}},
        {" 1996-02-29 ", Birthday{2, 29, 1996}},
        // A time and a zone after the date never move it to another day.
        {"1980-03-03T23:30:00-05:00", Birthday{3, 3, 1980}},
        {"19800303T000000Z", Birthday{3, 3, 1980}},
        {"1981-02-29", std::nullopt},
        {"--1301", std::nullopt},
        {"1980", std::nullopt},
        {"1980-03", std::nullopt},
        {"circa 1800", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(VCardReader::parseBirthday(QString::fromLatin1(c.value)), c.want);
    }
}
