// The warn-me lists: which copy is read, and what counts as an entry.

#include "WarnMeLists.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "kelPaths.h"

#include "time/VirtualClock.h"

#include "plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WarnMeLists, TheUserCopyComesFirstThenTheMachineCopyThenTheDefault)
{
    // Each value is a bit of its own, so copies can combine them with |. User and DamagedUser
    // write to the same path, so a case uses at most one of them.
    enum Copy { User = 1, Machine = 2, Default = 4, DamagedUser = 8 };
    // Each copy starts with a different number, which shows the one that was read. The entries
    // also mix kinds: the default holds 3, "-" and a dictionary, and gives just "3" and "-", so
    // numbers become text and dictionaries are left out.
    const struct {
        const char* name;
        int copies;
        QStringList want;
    } cases[] = {
        {"all three", User | Machine | Default, {u"1"_s}},
        {"the machine's and the default", Machine | Default, {u"2"_s}},
        {"the default only", Default, {u"3"_s, u"-"_s}},
        {"a damaged user copy is passed over", DamagedUser | Machine, {u"2"_s}},
        {"none", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tovana::test::ScopedXdgHome home;
        tovana::test::LogCapture log;
        QTemporaryDir bundle;
        const QString defaultPath = bundle.filePath(u"WarnMeTimes.plist"_s);
        // QFile does not create missing folders, so both must exist before a copy is written.
        QDir().mkpath(kelPaths::userSupportFolder());
        QDir().mkpath(kelPaths::machineListFolder());
        const QString user = QDir(kelPaths::userSupportFolder()).filePath(u"WarnMeTimes.plist"_s);
        if (c.copies & User) {
            ASSERT_TRUE(tovana::PropertyList::writeFile(user, QVariantList{1}).ok());
        }
        if (c.copies & DamagedUser) {
            // The file closes at the end of this block, which flushes its bytes before the list is
            // loaded.
            QFile damaged(user);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("<plist><array><string>");
        }
        if (c.copies & Machine) {
            ASSERT_TRUE(tovana::PropertyList::writeFile(
                            QDir(kelPaths::machineListFolder()).filePath(u"WarnMeTimes.plist"_s), QVariantList{u"2"_s})
                            .ok());
        }
        if (c.copies & Default) {
            ASSERT_TRUE(
                tovana::PropertyList::writeFile(defaultPath, QVariantList{3, u"-"_s, QVariantMap{{u"x"_s, 1}}}).ok());
        }
        EXPECT_EQ(loadWarnMeTitles(u"WarnMeTimes"_s, defaultPath), c.want);
        // Comparing with 0 works because no case has a damaged copy alone; such a case would have
        // bits set and yet no list.
        EXPECT_EQ(loadWarnMeList(u"WarnMeTimes"_s, defaultPath).has_value(), c.copies != 0);
        if (c.copies & DamagedUser) {
            // Passing over a damaged copy is not silent: its path appears in the log.
            EXPECT_TRUE(log.containsPart(user));
        }
    }
}

// The three copies of one list, in a home of the test's own.
class WarnMeCopies : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(bundleFolder.isValid()); }

    // ASSERT_TRUE returns from the function it stands in, so helpers using it must return void. A
    // failure ends only the helper, and the test goes on.
    static void writeArray(const QString& path, const QVariantList& entries)
    {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(tovana::PropertyList::writeFile(path, entries));
    }
    // Writes raw bytes, so a test can place content that the property list writer would not
    // produce.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // These two paths come from the program's own functions, so the tests place files exactly
    // where the loader looks.
    QString user() const { return warnMeUserCopyPath(u"WarnMeTimes"_s); }
    QString machine() const { return warnMeMachineCopyPath(u"WarnMeTimes"_s); }
    QString defaults() const { return bundleFolder.filePath(u"WarnMeTimes.plist"_s); }
    QStringList load() const { return loadWarnMeTitles(u"WarnMeTimes"_s, defaults()); }

    tovana::test::ScopedXdgHome home;
    QTemporaryDir bundleFolder;
    // A fixed time makes the name of a copy set aside predictable.
    tovana::VirtualClock clock{QDateTime(QDate(2026, 12, 19), QTime(9, 0), QTimeZone::utc())};
};

TEST_F(WarnMeCopies, TheFirstCopyThatIsAnArrayWinsEvenWhenEmpty)
{
    // The copies are written from the lowest rank up and none is removed, so each load has to
    // prefer the newest one over those below it.
    writeArray(defaults(), {u"60"_s, u"-"_s, 120});
    EXPECT_EQ(load(), (QStringList{u"60"_s, u"-"_s, u"120"_s})) << "a number entry reads as its text";
    // The default copy does not count as a custom file; the machine's copy does.
    EXPECT_FALSE(hasCustomWarnMeFile(u"WarnMeTimes"_s));

    writeArray(machine(), {u"300"_s});
    EXPECT_EQ(load(), QStringList{u"300"_s});
    EXPECT_TRUE(hasCustomWarnMeFile(u"WarnMeTimes"_s));

    writeArray(user(), {});
    EXPECT_EQ(load(), QStringList()) << "an empty user copy still wins";
}

TEST_F(WarnMeCopies, ACopyThatIsNoArrayFallsThroughWithALogLine)
{
    writeArray(defaults(), {u"60"_s});
    writeArray(machine(), {u"300"_s});
    // This is a well-formed property list whose root is not an array, while the machine copy below
    // becomes no property list at all. Both are passed over in the same way, each with its own log
    // line.
    writeBytes(user(), "<plist><dict/></plist>");
    tovana::test::LogCapture log;
    EXPECT_EQ(load(), QStringList{u"300"_s});
    EXPECT_TRUE(log.containsPart(u"no user custom data loaded for WarnMeTimes"_s));

    writeBytes(machine(), "not a list");
    EXPECT_EQ(load(), QStringList{u"60"_s});
    EXPECT_TRUE(log.containsPart(u"no global custom data loaded for system  WarnMeTimes"_s));
}

TEST_F(WarnMeCopies, NoCopyGivesAnEmptyListAndAFolderIsNoCopy)
{
    // This makes a folder at the very path where the file belongs, so checking only that the path
    // exists would not be enough.
    QDir().mkpath(user());
    QDir().mkpath(machine());
    tovana::test::LogCapture log;
    EXPECT_EQ(load(), QStringList());
    EXPECT_FALSE(hasCustomWarnMeFile(u"WarnMeTimes"_s));
    // Two lines are expected: one for the default copy, the last to be tried, and one for the list
    // as a whole.
    EXPECT_TRUE(log.containsPart(u"no default data loaded for WarnMeTimes"_s));
    EXPECT_TRUE(log.contains(u"no data loaded for WarnMeTimes"_s));
}

TEST_F(WarnMeCopies, AWriteReadsBackAndKeepsADamagedCopyAside)
{
    // The damaged file is already in place when the list is written. It must be renamed and not
    // overwritten, and the new name carries the clock's date and time.
    writeBytes(user(), "garbage");
    ASSERT_TRUE(writeWarnMeList({u"90"_s, u"-"_s}, user(), clock));
    EXPECT_EQ(load(), (QStringList{u"90"_s, u"-"_s}));
    EXPECT_TRUE(QFileInfo::exists(user() + u".damaged-20261219-090000"_s));
}

TEST(WarnMeDurations, TitlesFollowTheFirstRowThatFits)
{
    // Parts that are zero are left out, so 3601 goes straight from hours to seconds. Hours are the
    // largest unit, which makes 86400 "24 hours". The word "hours" does not change for one, and
    // "min" takes a full stop only when seconds follow: 3661 is 3600 + 60 + 1 and gives "1 hours,
    // 1 min. 1 sec". Zero still gives "0 sec" and not an empty title.
    const struct {
        int seconds;
        const char* title;
    } cases[] = {
        {90, "1 min. 30 sec"},       {3600, "1 hours"},       {3660, "1 hours, 1 min"}, {3601, "1 hours, 1 sec"},
        {86400, "24 hours"},         {3661, "1 hours, 1 min. 1 sec"}, {600, "10 min"}, {45, "45 sec"},
        {0, "0 sec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(warnMeDurationTitle(c.seconds), QString::fromUtf8(c.title));
    }
}

TEST(WarnMeDurations, AnEntryCountsByTheNumberItStartsWith)
{
    // Leading blanks are skipped and anything after the digits is ignored. An entry without a
    // number gives 0, and so does the "-" entry, so 0 cannot tell the two apart. The last call
    // passes a number instead of text, as lists may hold either.
    EXPECT_EQ(warnMeSeconds(u"300"_s), 300);
    EXPECT_EQ(warnMeSeconds(u"  90 s"_s), 90);
    EXPECT_EQ(warnMeSeconds(u"soon"_s), 0);
    EXPECT_EQ(warnMeSeconds(u"-"_s), 0);
    EXPECT_EQ(warnMeSeconds(600), 600);
}

} // namespace
