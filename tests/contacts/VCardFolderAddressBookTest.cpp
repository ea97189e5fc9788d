/*
 * Exercises an address book backed by a folder of vCard files, and the prefix search on a book
 * held in memory. The folder tests write cards into a fresh temporary folder, build a book on it
 * and compare the last names it returns, order included, with the expected list. The others check
 * where the folder path comes from and that a missing folder gives an empty book.
 */
#include "contacts/RecordingAddressBook.h"
#include "contacts/VCardFolderAddressBook.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "settings/SettingsDomain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using tovana::Person;
using tovana::VCardFolderAddressBook;

namespace {

// Builds one small card: card("Beta", "B") has the line N:Beta;B;;; in it. What is passed as extra
// goes in right before END:VCARD, so it must be whole property lines, each with its own CRLF.
QByteArray card(const char* last, const char* first, const char* extra = "")
{
    return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:") + last + ';' + first + ";;;\r\n" + extra + "END:VCARD\r\n";
}

// ASSERT_TRUE returns from this helper alone, so the calling test goes on after a failed open. The
// file is flushed and closed when QFile is destroyed.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Keeps order and duplicates, so comparing two lists checks the sorting too.
QStringList lastNames(const QList<Person>& people)
{
    QStringList names;
    for (const Person& person : people)
        names << person.lastName;
    return names;
}

class VCardFolderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(VCardFolderTest, ReadsTheCardFilesOfTheFolderAndItsCollectionsInNameOrder)
{
    // Created in the order b, a, so the expected order cannot come from the order of writing.
    write(path(u"b.vcf"_s), card("Beta", "B"));
    write(path(u"a.VCF"_s), card("Alpha", "A") + card("Alpha2", "A"));
    write(path(u"notes.txt"_s), card("NotACardFile", "N"));
    write(path(u".hidden.vcf"_s), card("Hidden", "H"));
    QDir(folder.path()).mkpath(u"work"_s);
    write(path(u"work/c.vcard"_s), card("Gamma", "C"));
    QDir(folder.path()).mkpath(u".vdirsyncer"_s);
    write(path(u".vdirsyncer/d.vcf"_s), card("Status", "S"));

    const VCardFolderAddressBook book(folder.path());
    EXPECT_EQ(lastNames(book.people()), (QStringList{u"Alpha"_s, u"Alpha2"_s, u"Beta"_s, u"Gamma"_s}));
}

TEST_F(VCardFolderTest, SkipsAFifoAndADamagedFileAndStillReadsTheRest)
{
    write(path(u"a.vcf"_s), card("Alpha", "A"));
    // The name ends in .vcf like a card file, so it has to be turned down for what it is and not
    // for its name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"b.vcf"_s)).constData(), 0600), 0);
    // This card never reaches END:VCARD, so no person may come of it.
    write(path(u"c.vcf"_s), "BEGIN:VCARD\r\nN:Cut;Off\r\n");
    write(path(u"d.vcf"_s), card("Delta", "D"));

    tovana::test::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    const VCardFolderAddressBook book(folder.path());
    EXPECT_EQ(lastNames(book.people()), (QStringList{u"Alpha"_s, u"Delta"_s}));
    EXPECT_LT(timer.elapsed(), 5000) << "a FIFO must not block the read";
    EXPECT_TRUE(log.containsPart(u"b.vcf"_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.containsPart(u"c.vcf"_s));
}

TEST_F(VCardFolderTest, ReadsAFileAgainOnlyWhenItChanged)
{
    write(path(u"a.vcf"_s), card("Alpha", "A"));
    const VCardFolderAddressBook book(folder.path());
    EXPECT_EQ(lastNames(book.people()), (QStringList{u"Alpha"_s}));

    write(path(u"a.vcf"_s), card("Changed", "A") + card("Added", "B"));
    QFile(path(u"a.vcf"_s)).setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime);
    write(path(u"b.vcf"_s), card("Beta", "B"));
    EXPECT_EQ(lastNames(book.people()), (QStringList{u"Changed"_s, u"Added"_s, u"Beta"_s}));

    // The same book object must notice that a file has gone, not just that one changed or was
    // added.
    QFile::remove(path(u"b.vcf"_s));
    EXPECT_EQ(lastNames(book.people()), (QStringList{u"Changed"_s, u"Added"_s}));
}

TEST(VCardFolderAddressBook, TakesItsFolderFromTheSettingsOrTheDataHome)
{
    tovana::test::ScopedXdgHome home;
    tovana::SettingsDomain& settings = tovana::SettingsDomain::named(u"com.norvane.Tovana2"_s);
    EXPECT_EQ(VCardFolderAddressBook::folderFromSettings(settings), home.dataHome() + u"/contacts"_s);
    // The tilde is expected to turn into the home folder; an absolute path, as further below,
    // comes back as it was written.
    settings.setValue(VCardFolderAddressBook::folderKey, u"~/Cards"_s);
    EXPECT_EQ(VCardFolderAddressBook::folderFromSettings(settings), home.root() + u"/home/Cards"_s);
    settings.setValue(VCardFolderAddressBook::folderKey, u"/srv/cards"_s);
    EXPECT_EQ(VCardFolderAddressBook::folderFromSettings(settings), u"/srv/cards"_s);
}

TEST(VCardFolderAddressBook, AMissingFolderIsAnEmptyBook)
{
    const VCardFolderAddressBook book(u"/nonexistent/contacts"_s);
    EXPECT_TRUE(book.people().isEmpty());
}

TEST(AddressBook, FindsPeopleByAPrefixOfTheirNamesOrganisationCityOrCountry)
{
    Person ann{u"Ann"_s, u"Lee"_s, u"Harbour Works"_s, std::nullopt,
               {{u"home"_s, u"1 Quay"_s, u"Dunedin"_s, {}, {}, u"New Zealand"_s}}, {}};
    Person bob{u"Bob"_s, u"Ray"_s, {}, tovana::Birthday{3, 3, 1975}, {{u"work"_s, {}, u"Lyon"_s, {}, {}, u"France"_s}}, {}};
    const tovana::RecordingAddressBook book({ann, bob});
    // Case does not matter, and a prefix may run from the first name into the last: "ann l" finds
    // Ann Lee. "ee" sits inside "Lee" but does not begin it, so it finds nobody, while an empty
    // prefix finds both people.
    const struct {
        const char* prefix;
        QStringList want;
    } cases[] = {
        {"an", {u"Lee"_s}},          {"LEE", {u"Lee"_s}},         {"ann l", {u"Lee"_s}},
        {"harb", {u"Lee"_s}},        {"dune", {u"Lee"_s}},        {"new z", {u"Lee"_s}},
        {"fra", {u"Ray"_s}},         {"", {u"Lee"_s, u"Ray"_s}},  {"ee", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(lastNames(book.search(QString::fromUtf8(c.prefix))), c.want);
    }
    // Ann has no birthday, which leaves Bob.
    EXPECT_EQ(lastNames(book.peopleWithBirthdays()), (QStringList{u"Ray"_s}));
}
