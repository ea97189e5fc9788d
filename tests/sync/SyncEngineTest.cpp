/*
 * Checks the pieces that a sync is built from without a window or a server: the table of files,
 * the stored options, the merge into a local list, the copies on a volume, the choice of volumes
 * and the quota text. The file tests put a starting state into temporary folders, run an operation
 * and compare the bytes or the parsed list left behind. One fixture serves merges into a local
 * file, the other copies from a local folder to a volume. A rule that runs through both is that a
 * failed operation leaves the earlier file as it was.
 */
#include "QuotaText.h"
#include "SettingsLists.h"
#include "SyncList.h"
#include "SyncOptions.h"
#include "VolumeChoice.h"
#include "VolumeFolder.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray plist(const QVariant& value)
{
    return tovana::PropertyList::toXml(value).value();
}

// Returns void because ASSERT_TRUE leaves the function it stands in; a failed open is recorded as
// a failure, but the calling test carries on. The file is flushed and closed on return, so its
// bytes can be read back at once.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one in the comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(SyncList, KeepsTheRowsInPlaceAndResolvesTheirPaths)
{
    tovana::test::ScopedXdgHome home;
    const QVariantList array{
        QVariantList{u"header"_s},
        QVariantList{u"Locations (%d)"_s, u"Locations"_s, u""_s, u"~/Library/Application Support/Tovana Locations"_s},
        u"not a row"_s,
        QVariantList{u"Stocks %d of %d"_s, u"Stocks"_s, u""_s, u"/tmp/Tovana Stocks"_s},
    };
    // The header entry makes no row, so four entries give three rows: Locations at 0, the plain
    // text at 1 with an empty path, and Stocks at 2.
    const SyncList list(array);
    ASSERT_EQ(list.rows().size(), 3) << "a damaged row keeps its place, so later tags stay right";
    // The "~/Library/Application Support" part of the path is mapped to the XDG data home, and the
    // remote name is the name of the file, not the "Locations" in the second column.
    EXPECT_EQ(list.rows().at(0).localPath, home.dataHome() + u"/Tovana Locations"_s);
    EXPECT_EQ(list.rows().at(0).remoteName(), u"Tovana Locations"_s);
    EXPECT_EQ(list.rows().at(0).titleWithCount(19), u"Locations (19)"_s);
    EXPECT_TRUE(list.rows().at(1).localPath.isEmpty());
    EXPECT_EQ(list.rows().at(2).titleWithCount(3), u"Stocks 3 of %d"_s) << "only the one placeholder is filled";
}

TEST(SyncOptions, ReadsTheTextsTheyAreStoredAsAndFallsBackToTheDefaults)
{
    QTemporaryDir dir;
    tovana::VirtualClock clock;
    tovana::SettingsStore store(dir.path(), clock);
    tovana::SettingsDomain& domain = store.domain(u"com.norvane.TovanaSync"_s);
    SyncOptions::registerDefaults(domain);
    EXPECT_EQ(domain.value(SyncOptions::optionSyncLocations), QVariant(u"20"_s)) << "registered as a text";
    EXPECT_EQ(SyncOptions::value(domain, SyncOptions::optionSyncLocations), 20);
    EXPECT_EQ(SyncOptions::value(domain, SyncOptions::optionSyncStock), 10);
    EXPECT_EQ(SyncOptions::value(domain, SyncOptions::optionSyncDotMac), 30);
    EXPECT_EQ(SyncOptions::value(domain, SyncOptions::optionSyncVolumes), 40);
    // An integer is accepted as well as the text form that the defaults use.
    domain.setValue(SyncOptions::optionSyncVolumes, 42);
    EXPECT_EQ(SyncOptions::value(domain, SyncOptions::optionSyncVolumes), 42);
    // Capturing starts before the bad value is stored, so the message is caught whether storing or
    // reading gives it.
    tovana::test::LogCapture log;
    domain.setValue(SyncOptions::optionSyncStock, u"lots"_s);
    EXPECT_EQ(SyncOptions::value(domain, SyncOptions::optionSyncStock), 10);
    EXPECT_TRUE(log.containsPart(u"optionSyncStock"_s));
}

// A folder with a file to merge into, and one record for each side. The symbols differ, IBM remote
// and AAPL local, so a result shows where an entry came from.
class LocalFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QStringList damagedCopies() const
    {
        // Kept copies are looked for beside the local file, by the marker in their names;
        // subfolders are not searched.
        return QDir(dir.path()).entryList({u"*.damaged-*"_s}, QDir::Files);
    }
    QTemporaryDir dir;
    tovana::VirtualClock clock;
    const QVariantList remote{QVariantMap{{u"1"_s, u"IBM"_s}, {u"checked"_s, true}}};
    const QVariantList local{QVariantMap{{u"1"_s, u"AAPL"_s}, {u"checked"_s, true}}};
};

TEST_F(LocalFiles, AnAppendingMergeNeverWritesOverALocalFileThatIsNoList)
{
    const QString stocks = path("Tovana Stocks");
    // This is a well-formed property list whose top level is a dictionary, so parsing works and
    // only the check for a list can stop the merge.
    write(stocks, plist(QVariantMap{{u"not"_s, u"a list"_s}}));
    const QByteArray before = contents(stocks);
    for (const int tag : {11, 24}) {
        SCOPED_TRACE(tag);
        // Appending needs the local entries, and without them the write would lose what the file
        // held. Nothing is replaced, so no damaged copy is due either.
        EXPECT_FALSE(SettingsLists::mergeInto(tag, remote, stocks, clock).ok());
        EXPECT_EQ(contents(stocks), before);
    }
    EXPECT_TRUE(damagedCopies().isEmpty());
}

TEST_F(LocalFiles, AReplacingMergeKeepsADamagedLocalFileAsACopyFirst)
{
    const QString stocks = path("Tovana Stocks");
    write(stocks, "damaged bytes");
    // Tag 10 takes nothing from the local list, so unreadable bytes do not stop it, but they must
    // be kept before they are replaced.
    ASSERT_TRUE(SettingsLists::mergeInto(10, remote, stocks, clock).ok());
    EXPECT_EQ(SettingsLists::read(stocks).list, remote);
    ASSERT_EQ(damagedCopies().size(), 1);
    EXPECT_EQ(contents(dir.filePath(damagedCopies().at(0))), "damaged bytes");
}

TEST_F(LocalFiles, LeavesTheLocalFileAsItWasForUnknownOptionsMissingListsAndPipes)
{
    const QString stocks = path("Tovana Stocks");
    write(stocks, plist(local));
    const QByteArray before = contents(stocks);
    // 15 is no known option, and 10 without a remote list has nothing to write; both have to fail
    // before the file is touched.
    EXPECT_FALSE(SettingsLists::mergeInto(15, remote, stocks, clock).ok());
    EXPECT_FALSE(SettingsLists::mergeInto(10, std::nullopt, stocks, clock).ok());
    EXPECT_EQ(contents(stocks), before);

    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A plain blocking open of a pipe that nobody writes to would never return, so the merge has
    // to turn it down without one, or this test hangs.
    EXPECT_FALSE(SettingsLists::mergeInto(10, remote, pipe, clock).ok()) << "a pipe is never replaced";
    EXPECT_TRUE(QFileInfo(pipe).isFile() == false && QFileInfo(pipe).exists());
}

TEST_F(LocalFiles, AppendsToTheLocalEntriesAndWritesTheWholeFile)
{
    const QString stocks = path("Tovana Stocks");
    write(stocks, plist(local));
    ASSERT_TRUE(SettingsLists::mergeInto(11, remote, stocks, clock).ok());
    // The order counts: AAPL from the file first, then IBM.
    EXPECT_EQ(SettingsLists::read(stocks).list, local + remote);
}

// One folder stands for the mounted volume and the other for the local files. copyOf only works
// out where a file's copy belongs; prepare, or write with its mkpath, has to make the folder.
class AVolume : public ::testing::Test {
protected:
    QString localFile(const char* name, const QByteArray& bytes)
    {
        const QString path = local.filePath(QString::fromUtf8(name));
        write(path, bytes);
        return path;
    }
    QString copyOf(const char* name) const
    {
        return VolumeFolder::folderPath(volume.path()) + u'/' + QString::fromUtf8(name);
    }
    QTemporaryDir volume;
    QTemporaryDir local;
};

TEST_F(AVolume, CopiesUnderATemporaryNameAndKeepsTheOldCopyWhenACopyFails)
{
    // prepare answers true when it made the folder and false when it found it. The fallback given
    // to valueOr is the opposite of the expected answer, so an error cannot pass for either.
    ASSERT_EQ(VolumeFolder::prepare(volume.path()).valueOr(false), true) << "made";
    ASSERT_EQ(VolumeFolder::prepare(volume.path()).valueOr(true), false) << "already there";
    const QString locations = localFile("Tovana Locations", "new copy");
    write(copyOf("Tovana Locations"), "old copy");
    ASSERT_TRUE(VolumeFolder::copyInto(volume.path(), locations).ok());
    EXPECT_EQ(contents(copyOf("Tovana Locations")), "new copy");

    // A local file that cannot be read (a pipe) fails its copy; the old copy stays.
    write(copyOf("Tovana Stocks"), "old stocks");
    const QString pipe = local.filePath(u"Tovana Stocks"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(VolumeFolder::copyInto(volume.path(), pipe).ok());
    EXPECT_EQ(contents(copyOf("Tovana Stocks")), "old stocks");
    // The two are the copies of Locations and Stocks. Hidden files are listed too, since a
    // leftover whose name starts with a dot would otherwise go unseen.
    EXPECT_EQ(QDir(VolumeFolder::folderPath(volume.path())).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left behind";
}

// A crafted volume cannot steer copies into this machine's files.
TEST_F(AVolume, RefusesALinkInPlaceOfItsFolderAndReplacesLinksInsideItInsteadOfFollowingThem)
{
    // The file in the linked folder has the same name as the one to be copied, so a copy that
    // followed the link would show up as changed bytes here.
    QTemporaryDir victim;
    const QString precious = victim.filePath(u"Tovana Locations"_s);
    write(precious, "precious");
    ASSERT_EQ(::symlink(QFile::encodeName(victim.path()).constData(),
                        QFile::encodeName(VolumeFolder::folderPath(volume.path())).constData()),
              0);
    const QString locations = localFile("Tovana Locations", "uploaded");
    EXPECT_FALSE(VolumeFolder::prepare(volume.path()).ok());
    EXPECT_FALSE(VolumeFolder::copyInto(volume.path(), locations).ok());
    EXPECT_FALSE(VolumeFolder::sourceFolder(volume.path()).ok());
    EXPECT_EQ(contents(precious), "precious");

    // A link of a file's name inside a real folder is replaced, not written through.
    ASSERT_EQ(::unlink(QFile::encodeName(VolumeFolder::folderPath(volume.path())).constData()), 0);
    // unlink took away the link and not the folder it led to, so prepare can now make a real one.
    ASSERT_TRUE(VolumeFolder::prepare(volume.path()).ok());
    ASSERT_EQ(::symlink(QFile::encodeName(precious).constData(), QFile::encodeName(copyOf("Tovana Locations")).constData()),
              0);
    EXPECT_EQ(VolumeFolder::readCopy(VolumeFolder::folderPath(volume.path()), u"Tovana Locations"_s).state,
              VolumeFolder::Copy::State::Refused)
        << "a download does not read through a link";
    ASSERT_TRUE(VolumeFolder::copyInto(volume.path(), locations).ok());
    EXPECT_EQ(contents(precious), "precious");
    // contents() follows links, so the bytes alone would not tell a real copy from a link to a
    // file holding the same.
    EXPECT_FALSE(QFileInfo(copyOf("Tovana Locations")).isSymLink());
    EXPECT_EQ(contents(copyOf("Tovana Locations")), "uploaded");
}

TEST(VolumeChoice, OffersVolumesByTheVolumeOption)
{
    QTemporaryDir player, stick, disk;
    // The volumes differ in what they hold: the player has an iPod_Control folder, the disk a
    // Tovana_2 folder and the stick neither.
    ASSERT_TRUE(QDir(player.path()).mkdir(u"iPod_Control"_s));
    ASSERT_TRUE(QDir(disk.path()).mkdir(u"Tovana_2"_s));
    const tovana::VolumeList mounted{{player.path(), u"Player"_s, true},
                                     {stick.path(), u"STICK"_s, true},
                                     {disk.path(), u"Disk"_s, false}};
    const auto paths = [](const tovana::VolumeList& volumes) {
        QStringList out;
        for (const tovana::Volume& volume : volumes)
            out << volume.path;
        return out;
    };
    // 40 offers only the volume with iPod_Control, and 41 those whose last field is true. The
    // unknown 7 acts like 41. 42 offers all three as targets, and it alone gives sources, limited
    // to the volume that already has Tovana_2.
    const struct {
        int option;
        QStringList targets;
        QStringList sources;
    } cases[] = {
        {40, {player.path()}, {}},
        {41, {player.path(), stick.path()}, {}},
        {7, {player.path(), stick.path()}, {}},
        {42, {player.path(), stick.path(), disk.path()}, {disk.path()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(paths(VolumeChoice::uploadTargets(mounted, c.option)), c.targets);
        EXPECT_EQ(paths(VolumeChoice::downloadSources(mounted, c.option)), c.sources);
    }
    EXPECT_EQ(VolumeChoice::title(mounted.at(0)), u"Player iPod "_s);
    EXPECT_EQ(VolumeChoice::title(mounted.at(1)), u"STICK/Tovana_2"_s);
    // A name that is just a slash does not lead to a doubled one.
    EXPECT_EQ(VolumeChoice::title({u"/"_s, u"/"_s, false}), u"/Tovana_2"_s);
}

TEST(QuotaText, PrintsMegabytesToOneDecimalHalvesUpWithoutTrailingZeros)
{
    constexpr double mb = 1048576.0;
    // 12.25 is exact in binary, so rounding halves to even would print 12.2; the expected 12.3
    // shows that halves go up. Whole numbers lose their ".0", and values that are not finite print
    // as 0.
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {5 * mb, "5"},       {10 * mb, "10"},     {12.5 * mb, "12.5"}, {12.25 * mb, "12.3"},
        {12.24 * mb, "12.2"}, {0.05 * mb, "0.1"},  {0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"}, {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuotaText::megabytes(c.bytes), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(QuotaText::text(5 * mb, 10 * mb), u"You are currently using 5MB of your .Mac's capacity of 10MB"_s);
}

} // namespace
