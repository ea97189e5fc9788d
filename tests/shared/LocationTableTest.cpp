/*
 * Checks which of two location files, one directly under Library and one under Application
 * Support, a load reads and a save writes when either may be absent, damaged, a folder, a pipe or
 * a device link. The fixture supplies a private home and a bundle whose built-in list is the last
 * fallback. The table tests put entries in place, load, save, and load again to prove that the
 * edit is found. A damaged file that a save replaces must survive as a copy named after the
 * virtual clock's time. The last tests cover how single records are read and whether the shipped
 * list is complete.
 */
#include "LocationRecord.h"
#include "TovanaLocationTable.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "Watchdog.h"

#include "bundle/Bundle.h"
#include "calendar/TimeZones.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a full record of twelve slots. The menu flag sits at index 10 and is a QVariant, so that
// a test can put a number or a text where a boolean belongs.
QVariantList record(const QString& city, const QVariant& shownInMenu = true)
{
    return {QString(), city, QString(), u"Nowhere"_s, u"Europe/Paris"_s, 1.0, u"CET"_s, QString(), QString(),
            QString(), shownInMenu, false};
}

QVariantList listOf(const QString& city)
{
    // The explicit QVariant makes the record a single nested element; without it the braces could
    // yield the record's own twelve values as the list.
    return {QVariant(record(city))};
}

QString firstCity(const std::optional<QVariantList>& list)
{
    if (!list || list->isEmpty())
        return u"<none>"_s;
    return LocationRecord::text(list->first().toList(), LocationRecord::City);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QFile creates a file but not its folders, so the parent has to exist before the open.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns from this helper alone, which is why the helper must be void; the
    // calling test goes on after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives bare names, not paths, of the files beside the given one that carry its name plus
// ".damaged-" and an ending. Callers put the folder in front themselves.
QStringList damagedCopies(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.path()).entryList({info.fileName() + u".damaged-*"_s}, QDir::Files);
}

// A private home and a bundle whose built-in list holds "Built-in".
class LocationTableTest : public ::testing::Test {
protected:
    // The body runs once the members exist, so home.root() is ready. The checks are EXPECT because
    // gtest's ASSERT macros cannot be used in a constructor.
    LocationTableTest()
    {
        const QString bundlePath = home.root() + u"/Test.bundle"_s;
        QDir().mkpath(bundlePath + u"/Contents/Resources"_s);
        EXPECT_TRUE(tovana::PropertyList::writeFile(bundlePath + u"/Contents/Info.plist"_s,
                                                    QVariantMap{{u"CFBundleIdentifier"_s, u"test.locations"_s}})
                        .ok());
        EXPECT_TRUE(tovana::PropertyList::writeFile(bundlePath + u"/Contents/Resources/LocationsConfig.plist"_s,
                                                    listOf(u"Built-in"_s))
                        .ok());
        bundle = *tovana::Bundle::atPath(bundlePath);
    }

    // Both paths are mapped anew on each call and not kept, because tests put a second
    // ScopedXdgHome in force inside their loops.
    QString older() const { return tovana::Paths::map(u"~/Library/Tovana Locations"_s); }
    QString newer() const { return tovana::Paths::map(u"~/Library/Application Support/Tovana Locations"_s); }

    tovana::test::ScopedXdgHome home;
    tovana::Bundle bundle;
    // Damaged copies are named by this clock's local time.
    tovana::VirtualClock clock{utc(2024, 3, 9, 14, 5, 7)};
};

enum class Holds { Nothing, List, Damaged, Folder };

// Puts the chosen state at a path. The city matters for List alone, where it tells a test which
// file a load has taken.
void place(const QString& path, Holds holds, const QString& city)
{
    switch (holds) {
    case Holds::Nothing:
        return;
    case Holds::List:
        ASSERT_TRUE(tovana::PropertyList::writeFile(path, listOf(city)).ok());
        return;
    case Holds::Damaged:
        // None of the three elements is closed, so the text cannot parse as a property list.
        writeBytes(path, "<plist><array><string>cut off");
        return;
    case Holds::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    }
}

TEST_F(LocationTableTest, SavesLandWhereTheNextLoadReadsAndNothingIsLost)
{
    // The rows follow two rules. A load takes the newer list if it is readable, else the older
    // one, else the built-in one. A save goes to the older place only when a file, readable or
    // damaged, is there and nothing is at the newer place. So "older and damaged newer" loads
    // "Older" but saves to the newer file, while "damaged older only" loads "Built-in" and saves
    // to the older one.
    const struct {
        const char* name;
        Holds older;
        Holds newer;
        const char* loaded; // first city of the load
        bool savedToNewer;
    } cases[] = {
        {"neither", Holds::Nothing, Holds::Nothing, "Built-in", true},
        {"newer only", Holds::Nothing, Holds::List, "Newer", true},
        {"damaged newer only", Holds::Nothing, Holds::Damaged, "Built-in", true},
        {"older only", Holds::List, Holds::Nothing, "Older", false},
        {"both", Holds::List, Holds::List, "Newer", true},
        {"older and damaged newer", Holds::List, Holds::Damaged, "Older", true},
        {"damaged older only", Holds::Damaged, Holds::Nothing, "Built-in", false},
        {"damaged older and newer", Holds::Damaged, Holds::List, "Newer", true},
        {"both damaged", Holds::Damaged, Holds::Damaged, "Built-in", true},
        {"folder at the older place", Holds::Folder, Holds::Nothing, "Built-in", true},
        {"folder and newer", Holds::Folder, Holds::List, "Newer", true},
        {"folder and damaged newer", Holds::Folder, Holds::Damaged, "Built-in", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tovana::test::ScopedXdgHome caseHome; // every case starts from an empty home
        place(older(), c.older, u"Older"_s);
        place(newer(), c.newer, u"Newer"_s);
        // This is the file the save should replace. Its bytes are read now because they are gone
        // from this path after the save.
        QFile damagedOriginal(c.savedToNewer ? newer() : older());
        // A copy is due only if the save's own target was damaged. In "damaged older and newer"
        // the target is the readable newer file, so no copy may appear beside it.
        const bool targetDamaged = (c.savedToNewer ? c.newer : c.older) == Holds::Damaged;
        QByteArray damagedBytes;
        if (targetDamaged && damagedOriginal.open(QIODevice::ReadOnly))
            damagedBytes = damagedOriginal.readAll();
        damagedOriginal.close();

        EXPECT_EQ(firstCity(TovanaLocationTable::TovanaLoadLocationFile(bundle)), QString::fromUtf8(c.loaded));

        tovana::test::LogCapture log;
        ASSERT_TRUE(TovanaLocationTable::TovanaSaveLocationTable(listOf(u"Edited"_s), clock));
        const QString target = c.savedToNewer ? newer() : older();
        // Reading the target directly proves where the save went; the load after it proves that
        // the search finds the edit and not a stale list at the other place.
        EXPECT_EQ(firstCity(tovana::PropertyList::readFile(target)->toList()), u"Edited");
        EXPECT_EQ(firstCity(TovanaLocationTable::TovanaLoadLocationFile(bundle)), u"Edited")
            << "the edit must come back after a restart";

        const QStringList aside = damagedCopies(target);
        if (targetDamaged) {
            ASSERT_EQ(aside.size(), 1);
            QFile kept(QFileInfo(target).path() + u'/' + aside.first());
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), damagedBytes);
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }
        if (c.older == Holds::Folder) {
            EXPECT_TRUE(QFileInfo(older()).isDir());
        }
    }
}

TEST_F(LocationTableTest, WithoutABuiltInListALoadGivesNothing)
{
    // The private home holds no file and a default-made Bundle offers no built-in list, so the
    // answer is an empty optional, which differs from an empty list.
    EXPECT_FALSE(TovanaLocationTable::TovanaLoadLocationFile(tovana::Bundle()).has_value());
}

TEST_F(LocationTableTest, AFailedWriteLeavesTheFileAndSaysWhere)
{
    // A folder in the file's place makes the write fail even for root, whom file permissions would
    // not stop. There is no older file here for the save to turn to.
    ASSERT_TRUE(QDir().mkpath(newer()));
    tovana::test::LogCapture log;
    EXPECT_FALSE(TovanaLocationTable::TovanaSaveLocationTable(listOf(u"Edited"_s), clock));
    EXPECT_TRUE(log.lines().join(u'\n').contains(u"Unable to write: "_s + newer()));
    EXPECT_TRUE(QFileInfo(newer()).isDir());
}

// Files grow to at most this many bytes, so the replacement of a larger file
// fails as on a full disk while a small copy still fits.
class ScopedFileSizeLimit {
public:
    // Lowers only the soft limit. The hard limit stays, so the destructor can raise the soft one
    // again without privileges. The limit holds for the whole process, not just for the code under
    // test.
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN); // fail with EFBIG instead of dying
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        // The limit is lifted before the old signal handler returns, so no write in between can
        // meet the limit with a deadly signal in force.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

TEST_F(LocationTableTest, ADamagedFileIsCopiedBeforeItIsReplacedSoAFailedWriteLosesNothing)
{
    const QByteArray damaged = "<plist><array><string>cut off";
    writeBytes(newer(), damaged);
    QVariantList many;
    // Two hundred records need well over 4096 bytes, while the damaged text has 29, so under the
    // limit the copy fits and the replacement does not.
    for (int i = 0; i < 200; ++i)
        many.append(QVariant(record(u"City %1"_s.arg(i))));
    {
        // The guard has to end with this block, since the later save needs room for the full list.
        const ScopedFileSizeLimit roomForTheCopyOnly(4096);
        tovana::test::LogCapture log;
        EXPECT_FALSE(TovanaLocationTable::TovanaSaveLocationTable(many, clock));
    }
    QFile original(newer());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), damaged) << "the damaged file stays where it was";
    // Named by the clock handed in, in its zone (UTC).
    ASSERT_EQ(damagedCopies(newer()), QStringList{u"Tovana Locations.damaged-20240309-140507"_s});
    QFile copy(newer() + u".damaged-20240309-140507"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    // The next try replaces it, keeping a second copy beside the first.
    ASSERT_TRUE(TovanaLocationTable::TovanaSaveLocationTable(many, clock));
    EXPECT_EQ(firstCity(TovanaLocationTable::TovanaLoadLocationFile(bundle)), u"City 0");
    // The clock has not moved since the first copy, so both copies carry the same time; the second
    // must still get a name of its own and not overwrite the first.
    EXPECT_EQ(damagedCopies(newer()).size(), 2);
}

// What is not a regular file is never read and never replaced: loading
// neither blocks nor fails, and the thing is still there after a save.
TEST_F(LocationTableTest, APipeOrADeviceInPlaceOfTheFileIsNeverReadNorReplaced)
{
    enum class Special { Pipe, LinkToDevZero };
    // With a pipe at the newer place a save succeeds only if the older place holds a list, and the
    // next load then reads the edit back.
    const struct {
        const char* name;
        Special special;
        bool olderList; // a readable list at the older place too
        const char* loaded;
        bool saved;
    } cases[] = {
        {"a pipe", Special::Pipe, false, "Built-in", false},
        {"a pipe, with the older list", Special::Pipe, true, "Older", true},
        {"a link to /dev/zero", Special::LinkToDevZero, false, "Built-in", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tovana::test::ScopedXdgHome caseHome;
        QDir().mkpath(QFileInfo(newer()).path());
        // Reading either one could hang: a plain open of a pipe waits for a writer, and /dev/zero
        // has no end.
        if (c.special == Special::Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(newer()).constData(), 0600), 0);
        else
            ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(newer()).constData()), 0);
        if (c.olderList)
            place(older(), Holds::List, u"Older"_s);

        // Has to exist before the load, the first call that could block and hold up the whole run.
        const tovana::test::Watchdog watchdog(c.name);
        tovana::test::LogCapture log;
        EXPECT_EQ(firstCity(TovanaLocationTable::TovanaLoadLocationFile(bundle)), QString::fromUtf8(c.loaded));
        EXPECT_TRUE(log.containsPart(u"not a file that can be read"_s)) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(TovanaLocationTable::TovanaSaveLocationTable(listOf(u"Edited"_s), clock), c.saved);
        const QFileInfo after(newer());
        if (c.special == Special::Pipe) {
            struct stat info {};
            // lstat looks at the entry itself without opening it, so the check cannot block on the
            // pipe.
            ASSERT_EQ(::lstat(QFile::encodeName(newer()).constData(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        } else {
            EXPECT_EQ(after.symLinkTarget(), u"/dev/zero"_s);
        }
        EXPECT_TRUE(damagedCopies(newer()).isEmpty());
        if (c.saved) {
            EXPECT_EQ(firstCity(TovanaLocationTable::TovanaLoadLocationFile(bundle)), u"Edited");
        }
    }
}

TEST(LocationRecord, OnlyTheBooleanTrueShowsARecord)
{
    // A loose conversion would take the number 1 and the text YES for true, so the stored type
    // counts too. The flag is at index 10: mid(0, 10) ends at index 9 and lacks it, while mid(0,
    // 11) just includes it.
    const struct {
        const char* name;
        QVariantList record;
        bool shown;
    } cases[] = {
        {"true", record(u"A"_s, true), true},
        {"false", record(u"A"_s, false), false},
        {"the number 1", record(u"A"_s, 1), false},
        {"the text YES", record(u"A"_s, u"YES"_s), false},
        {"ten slots", record(u"A"_s).mid(0, 10), false},
        {"eleven slots", record(u"A"_s).mid(0, 11), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocationRecord::isShownInMenu(c.record), c.shown);
    }
}

TEST(LocationRecord, ReadsNumbersAsTheirDecimalTextAndMissingSlotsAsEmpty)
{
    QVariantList numbered = record(u"A"_s);
    numbered[LocationRecord::Note] = 42;
    EXPECT_EQ(LocationRecord::text(numbered, LocationRecord::Note), u"42");
    numbered[LocationRecord::Note] = 5.5;
    EXPECT_EQ(LocationRecord::text(numbered, LocationRecord::Note), u"5.5");
    // Three slots end at index 2, so the country and the offset lie past the end. They must read
    // as an empty text and as 0, without touching memory beyond the list.
    EXPECT_EQ(LocationRecord::text(numbered.mid(0, 3), LocationRecord::Country), QString());
    EXPECT_EQ(LocationRecord::offsetHours(numbered.mid(0, 3)), 0);
}

TEST(LocationsConfig, TheShippedListHasFullRecordsInKnownZones)
{
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(QString::fromUtf8(LOCATIONS_CONFIG));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const QVariantList list = read->toList();
    ASSERT_GE(list.size(), 12);
    int shown = 0;
    for (const QVariant& entry : list) {
        const QVariantList location = entry.toList();
        SCOPED_TRACE(LocationRecord::text(location, LocationRecord::City).toStdString());
        // Stops at a record of the wrong size first, since missing slots read as empty texts and
        // would hide the real cause.
        ASSERT_EQ(location.size(), LocationRecord::SlotCount);
        EXPECT_TRUE(tovana::TimeZones::isKnownZoneName(LocationRecord::text(location, LocationRecord::ZoneName)));
        EXPECT_FALSE(LocationRecord::text(location, LocationRecord::Country).isEmpty());
        // The boolean adds 0 or 1, so this counts the records shown in the menu.
        shown += LocationRecord::isShownInMenu(location);
    }
    EXPECT_GT(shown, 0);
}

} // namespace
