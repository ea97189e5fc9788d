/*
 * Checks on real files how stored data is read, kept aside when damaged, and replaced. A read
 * yields a state, the bytes, a reason and a stamp, and that state later decides whether the file
 * may be overwritten as it is, only after a copy is kept, or not at all. Each test works in its
 * own temporary folder with a virtual clock, which makes the names of damaged copies predictable.
 * Links, pipes, devices and files of /proc stand beside plain files, because their handling is
 * where a simple open and read would go wrong.
 */
#include "storage/StoredFile.h"

#include "TestSupport.h"
#include "Watchdog.h"

#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tovana::StoredFile;
using State = tovana::StoredFile::State;

namespace {

class StoredFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + u'/' + name; }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives a marker text instead of an empty array, so a missing
    // file is not mistaken for an empty one when compared.
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    // Two seconds before midnight at the end of a month, so that a change of zone alters the day
    // and the month in a copy's name as well as the hour.
    tovana::VirtualClock clock{utc(2023, 11, 30, 23, 59, 58)};
};

const char* stateName(State state)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // state added later. The return at the end is for values outside the enum.
    switch (state) {
    case State::Good: return "Good";
    case State::Missing: return "Missing";
    case State::Damaged: return "Damaged";
    case State::Unreadable: return "Unreadable";
    }
    return "?";
}

// Only regular files are opened; anything else is refused before (or, when
// it is swapped in, right after) the open, which never blocks.
TEST_F(StoredFileTest, ReadsRegularFilesOnlyAndNeverBlocks)
{
    write(u"file"_s, "contents");
    ASSERT_EQ(::symlink(QFile::encodeName(path(u"file"_s)).constData(), QFile::encodeName(path(u"link"_s)).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(path(u"dangling"_s)).constData()), 0);
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. The link to /dev/zero is the other trap: it opens at once but never comes to an
    // end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe"_s)).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path(u"zero"_s)).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));

    // Links are judged by what they lead to: one to a regular file is Good, one to nothing is
    // Missing, and one to a device is Unreadable.
    const struct {
        const char* name;
        State state;
        const char* reason; // a part of it
    } cases[] = {
        {"file", State::Good, ""},
        {"link", State::Good, ""},
        {"missing", State::Missing, ""},
        {"dangling", State::Missing, ""},
        {"pipe", State::Unreadable, "is a named pipe"},
        {"zero", State::Unreadable, "is a device"},
        {"folder", State::Unreadable, "is a folder"},
    };
    // In place before the first read, since a read that blocks would otherwise stall the whole run
    // at the pipe.
    const tovana::test::Watchdog watchdog("reading what is not a regular file");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString where = path(QString::fromUtf8(c.name));
        const StoredFile::Read read = StoredFile::read(where);
        EXPECT_STREQ(stateName(read.state), stateName(c.state)) << read.reason.toStdString();
        // An empty expected reason is contained in any text, so for Good and Missing this checks
        // nothing.
        EXPECT_TRUE(read.reason.contains(QString::fromUtf8(c.reason))) << read.reason.toStdString();
        if (c.state == State::Unreadable) {
            EXPECT_TRUE(read.reason.contains(where));
        }
        // Of the states in this table only Good comes with a stamp. A damaged file has one too, as
        // the next test shows.
        EXPECT_EQ(read.stamp.has_value(), c.state == State::Good);
        EXPECT_EQ(StoredFile::readHead(where, 4).ok(), c.state == State::Good);
    }
    EXPECT_EQ(StoredFile::read(path(u"link"_s)).bytes, QByteArray("contents"));
    EXPECT_EQ(StoredFile::read(QString()).state, State::Missing) << "no path names nothing";
    EXPECT_EQ(*StoredFile::readHead(path(u"file"_s), 4), QByteArray("cont"));
}

// The bound is on the bytes read: a file the kernel says is empty may hold
// more (as those of /proc do), and one byte past the bound is too many.
TEST_F(StoredFileTest, BoundsWhatIsActuallyRead)
{
    // Ten bytes pass a bound of 10 and fail a bound of 9. Going over the bound counts as Damaged,
    // not Unreadable, and no part of the content is handed out.
    write(u"ten"_s, "0123456789");
    EXPECT_EQ(StoredFile::read(path(u"ten"_s), 10).state, State::Good);
    const StoredFile::Read tooLarge = StoredFile::read(path(u"ten"_s), 9);
    EXPECT_EQ(tooLarge.state, State::Damaged);
    EXPECT_TRUE(tooLarge.reason.contains(u"larger than 9 bytes"_s)) << tooLarge.reason.toStdString();
    EXPECT_TRUE(tooLarge.bytes.isEmpty());
    EXPECT_TRUE(tooLarge.stamp.has_value()) << "a damaged file is told apart by its stamp";

    const QString status = u"/proc/self/status"_s;
    // Makes sure the file suits the test: going by the reported size, it would seem empty and pass
    // any bound. The read with a bound of 16 must still find that there is more.
    ASSERT_EQ(QFileInfo(status).size(), 0) << "the kernel reports no size for it";
    EXPECT_EQ(StoredFile::read(status, 16).state, State::Damaged);
    const StoredFile::Read whole = StoredFile::read(status);
    EXPECT_EQ(whole.state, State::Good);
    EXPECT_TRUE(whole.bytes.startsWith("Name:"));
}

TEST_F(StoredFileTest, ADamagedCopyIsNamedByTheClockAndNeverReplacesAnother)
{
    write(u"list.plist"_s, "damaged bytes");
    // Both copies are made at the same clock reading, so they compete for one name. The second has
    // to step aside to the ending -2 and leave the first as it is.
    const auto first = StoredFile::keepDamagedCopy(path(u"list.plist"_s), clock);
    const auto second = StoredFile::keepDamagedCopy(path(u"list.plist"_s), clock);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    EXPECT_EQ(*first, path(u"list.plist.damaged-20231130-235958"_s));
    EXPECT_EQ(*second, path(u"list.plist.damaged-20231130-235958-2"_s));
    EXPECT_EQ(contents(u"list.plist.damaged-20231130-235958"_s), QByteArray("damaged bytes"));
    EXPECT_EQ(contents(u"list.plist.damaged-20231130-235958-2"_s), QByteArray("damaged bytes"));

    // In the clock's own zone.
    clock.setSystemTimeZone(QTimeZone("Asia/Kolkata"));
    // Kolkata is 5:30 ahead of UTC, so 23:59:58 on 30 November becomes 05:29:58 on 1 December, and
    // the name changes its date with it. A failed copy gives an empty path, which does not match
    // either.
    EXPECT_EQ(StoredFile::keepDamagedCopy(path(u"list.plist"_s), clock).valueOr({}),
              path(u"list.plist.damaged-20231201-052958"_s));
}

// What replace() and replaceAfterRead() do with each kind of thing in the
// file's place.
TEST_F(StoredFileTest, ReplacesAtomicallyAndLeavesWhatMustNotBeReplaced)
{
    write(u"good"_s, "old");
    // An unusual mode is set so that the check below can tell permissions carried over from those
    // a newly created file would get.
    ASSERT_EQ(::chmod(QFile::encodeName(path(u"good"_s)).constData(), 0640), 0);
    const auto stamp = StoredFile::replace(path(u"good"_s), "new");
    ASSERT_TRUE(stamp.ok()) << stamp.error().toStdString();
    EXPECT_EQ(contents(u"good"_s), QByteArray("new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path(u"good"_s)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the permissions stay";
    // Because the two stamps are equal, a caller can keep the one returned by replace() and later
    // recognise its own write.
    EXPECT_EQ(StoredFile::stampOf(path(u"good"_s)), *stamp) << "the stamp is what a later look sees";

    // Through a link, the link stays and its target is replaced.
    write(u"target"_s, "old");
    // The target is given relative to the link's own folder, so replace() has to resolve it from
    // there and not from the working directory.
    ASSERT_EQ(::symlink("target", QFile::encodeName(path(u"link"_s)).constData()), 0);
    ASSERT_TRUE(StoredFile::replace(path(u"link"_s), "through the link").ok());
    EXPECT_TRUE(QFileInfo(path(u"link"_s)).isSymLink());
    EXPECT_EQ(contents(u"target"_s), QByteArray("through the link"));

    // A pipe is refused and stays.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe"_s)).constData(), 0600), 0);
    // Putting a new file in the pipe's place would destroy it, so the call must fail. The lstat()
    // below confirms that the pipe itself is still there.
    EXPECT_FALSE(StoredFile::replace(path(u"pipe"_s), "x").ok());
    ASSERT_EQ(::lstat(QFile::encodeName(path(u"pipe"_s)).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // After a read: an unreadable file is never replaced, a damaged one only
    // once a copy of it is kept.
    write(u"unreadable"_s, "keep me");
    // The file could in fact be read; it is the state passed in, from the caller's earlier read,
    // that forbids the replacement.
    EXPECT_FALSE(StoredFile::replaceAfterRead(path(u"unreadable"_s), "x", State::Unreadable, clock).ok());
    EXPECT_EQ(contents(u"unreadable"_s), QByteArray("keep me"));
    write(u"damaged"_s, "broken");
    ASSERT_TRUE(StoredFile::replaceAfterRead(path(u"damaged"_s), "mended", State::Damaged, clock).ok());
    EXPECT_EQ(contents(u"damaged"_s), QByteArray("mended"));
    // The copy holds the old bytes, so it was taken before the new content went in.
    EXPECT_EQ(contents(u"damaged.damaged-20231130-235958"_s), QByteArray("broken"));

    // No temporary file is left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    // The listing includes hidden entries, so a temporary file with a leading dot would show up,
    // and system entries, without which the pipe would be missing. It is sorted by name, and
    // anything added to this test's folder has to be added here too.
    EXPECT_EQ(left, (QStringList{u"damaged"_s, u"damaged.damaged-20231130-235958"_s, u"good"_s, u"link"_s,
                                 u"pipe"_s, u"target"_s, u"unreadable"_s}));
}

} // namespace
