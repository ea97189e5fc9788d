/*
 * Checks how a settings domain brings together its view in memory, the changes made in this
 * process and a property list file that other processes write too. Many tests follow one path:
 * write the file from outside, get the domain so that it reads it, change keys here, write from
 * outside again, then synchronise and compare the file with the domain's view. Domain objects are
 * shared across the process by name, so tests that need a fresh one take a new name or forget the
 * old ones. Other tests cover damaged files, blocked folders, special files and a held lock.
 */
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "Watchdog.h"
#include "plist/PropertyList.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

// Records the keys a domain reports as changed, in order.
class ChangeRecorder {
public:
    explicit ChangeRecorder(SettingsDomain& domain)
    {
        QObject::connect(&domain, &SettingsDomain::changed, &m_context, [this](const QString& key) { m_keys << key; });
    }
    // Sorting makes the comparison independent of the order of the reports, while a key reported
    // twice still appears twice.
    QStringList sortedKeys() const
    {
        QStringList keys = m_keys;
        keys.sort();
        return keys;
    }
    void clear() { m_keys.clear(); }

private:
    // The receiver of the connection. The domain can outlive the recorder, and destroying this
    // object cuts the connection before the lambda could use a dead recorder.
    QObject m_context;
    QStringList m_keys;
};

// Puts a file's permissions back whatever the test did.
class ScopedPermissions {
public:
    // The old permissions are read in the initialiser list, before the body replaces them.
    ScopedPermissions(const QString& path, QFile::Permissions temporary)
        : m_path(path), m_saved(QFile::permissions(path))
    {
        QFile::setPermissions(path, temporary);
    }
    ~ScopedPermissions() { QFile::setPermissions(m_path, m_saved); }
    // A copy would restore the permissions a second time, at its own end.
    ScopedPermissions(const ScopedPermissions&) = delete;
    ScopedPermissions& operator=(const ScopedPermissions&) = delete;

private:
    QString m_path;
    QFile::Permissions m_saved;
};

// Files cannot grow past zero bytes, so writing one fails as on a full disk.
class ScopedNoFileSpace {
public:
    // The limit holds for the whole process, so while this object lives no regular file can grow,
    // whoever writes it. Keep its scope small.
    ScopedNoFileSpace()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN); // fail with EFBIG instead of dying
        rlimit none = m_saved;
        // Only the soft limit drops; the hard one stays as it was, so the destructor can raise the
        // soft limit again without privileges.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // The limit goes back first. With the default handler restored while the limit is still zero,
    // a write in between could kill the process.
    ~ScopedNoFileSpace()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    ScopedNoFileSpace(const ScopedNoFileSpace&) = delete;
    ScopedNoFileSpace& operator=(const ScopedNoFileSpace&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

// {"Known": "<U+D800>"} as a binary property list: a dictionary, the ASCII
// key, a one-unit UTF-16 text, the offset table and the trailer.
QByteArray binaryWithALoneSurrogate()
{
    // The offsets follow from the lengths: 8 bytes of header put object 0 at 8, its 3 bytes put
    // object 1 at 11, that one's 6 put object 2 at 17, and its 3 put the table at 20, which is
    // 0x14 in the trailer. Changing the key's length means changing the later offsets as well.
    QByteArray bytes("bplist00");
    bytes += QByteArray::fromHex("d10102");         // object 0 at 8: { ref 1: ref 2 }
    bytes += QByteArray::fromHex("554b6e6f776e");   // object 1 at 11: "Known"
    bytes += QByteArray::fromHex("61d800");         // object 2 at 17: one UTF-16 unit, 0xD800
    bytes += QByteArray::fromHex("080b11");         // the offset table, at 20
    bytes += QByteArray(6, '\0');                   // trailer: unused, then the widths
    // Offsets and object references are one byte wide each, which is why the table has three bytes
    // and the dictionary two references.
    bytes += QByteArray::fromHex("0101");
    bytes += QByteArray::fromHex("0000000000000003"); // objects
    bytes += QByteArray::fromHex("0000000000000000"); // top object
    bytes += QByteArray::fromHex("0000000000000014"); // offset table offset
    return bytes;
}

// Every test gets a private home; "another process" is simulated by writing
// the domain file behind the domain's back, since one process can have only
// one object per domain.
class SettingsDomainTest : public ::testing::Test {
protected:
    QString preferences() const { return home.configHome() + u"/tovana/Preferences"_s; }
    QString fileOf(const QString& name) const { return preferences() + u'/' + name + u".plist"_s; }
    QString file() const { return fileOf(name); }
    SettingsDomain& domain() const { return SettingsDomain::named(name); }

    // Replaces the whole file, so a key left out of values looks like one the other process
    // removed. An empty path stands for the current domain's file.
    void writeAsAnotherProcess(const QVariantMap& values, const QString& path = {}) const
    {
        const tovana::Status written = tovana::PropertyList::writeFile(path.isEmpty() ? file() : path, values);
        // A fatal assertion leaves only this helper: the test is marked as failed, but its caller
        // goes on.
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unreadable
    // file fails the test and gives an empty map.
    QVariantMap fileContents(const QString& path = {}) const
    {
        const auto read = tovana::PropertyList::readFile(path.isEmpty() ? file() : path);
        EXPECT_TRUE(read.ok()) << read.error().toStdString();
        return read.ok() ? read->toMap() : QVariantMap();
    }

    tovana::test::ScopedXdgHome home;
    // Tests may assign another name halfway; file() and domain() read it at each call and so move
    // to the other domain at once.
    QString name = u"org.example.Settings"_s;
};

TEST_F(SettingsDomainTest, TypedReadsTellAbsentFromZeroAndBooleansFromIntegers)
{
    // An empty optional means the typed read must give no value instead of converting. The one
    // crossing allowed is from integer to real: a stored integer 0 reads as 0 and as 0.0, but a
    // stored 0.0 has no integer reading.
    const struct {
        const char* key;
        QVariant value; // invalid: the key is not stored
        // The row Large holds 1 << 40, or 1099511627776, which does not fit 32 bits but is exact
        // as a double.
        std::optional<qint64> integer;
        std::optional<double> real;
        std::optional<bool> boolean;
        std::optional<QString> string;
        bool isDictionary;
        bool isArray;
    } rows[] = {
        {"Absent", QVariant(), {}, {}, {}, {}, false, false},
        {"False", QVariant(false), {}, {}, false, {}, false, false},
        {"True", QVariant(true), {}, {}, true, {}, false, false},
        {"IntegerZero", QVariant(qlonglong(0)), 0, 0.0, {}, {}, false, false},
        {"PlainInt", QVariant(int(1)), 1, 1.0, {}, {}, false, false},
        {"Large", QVariant(qlonglong(1) << 40), qint64(1) << 40, double(qint64(1) << 40), {}, {}, false, false},
        {"RealZero", QVariant(0.0), {}, 0.0, {}, {}, false, false},
        {"Float", QVariant(0.5f), {}, 0.5, {}, {}, false, false},
        {"TextZero", QVariant(u"0"_s), {}, {}, {}, u"0"_s, false, false},
        {"TextTrue", QVariant(u"true"_s), {}, {}, {}, u"true"_s, false, false},
        {"Dictionary", QVariant(QVariantMap{{u"a"_s, 1}}), {}, {}, {}, {}, true, false},
        {"Array", QVariant(QVariantList{1}), {}, {}, {}, {}, false, true},
    };

    // The same answers whether the value came from the file or was set here
    // (where an int or a float must not read differently from the file's form).
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "read from the file" : "set in this process");
        // Drops the domain objects made so far, so that the calls below start from a new one.
        SettingsDomain::forgetAllForTesting();
        name = fromFile ? u"org.example.FromFile"_s : u"org.example.SetHere"_s;
        if (fromFile) {
            QVariantMap stored;
            for (const auto& row : rows) {
                if (row.value.isValid())
                    stored.insert(QString::fromLatin1(row.key), row.value);
            }
            // Has to come before the first domain() call for this name, so that the values enter
            // by the domain's own reading of the file.
            writeAsAnotherProcess(stored);
        } else {
            for (const auto& row : rows) {
                if (row.value.isValid())
                    domain().setValue(QString::fromLatin1(row.key), row.value);
            }
        }
        const SettingsDomain& d = domain();
        for (const auto& row : rows) {
            SCOPED_TRACE(row.key);
            const QString key = QString::fromLatin1(row.key);
            EXPECT_EQ(d.contains(key), row.value.isValid());
            EXPECT_EQ(d.integer(key), row.integer);
            EXPECT_EQ(d.real(key), row.real);
            EXPECT_EQ(d.boolean(key), row.boolean);
            EXPECT_EQ(d.string(key), row.string);
            EXPECT_EQ(d.dictionary(key).has_value(), row.isDictionary);
            EXPECT_EQ(d.array(key).has_value(), row.isArray);
        }
    }
}

TEST_F(SettingsDomainTest, StoredValuesBeatDefaultsAndARemovalFallsBackToTheDefault)
{
    writeAsAnotherProcess({{u"Count"_s, qlonglong(0)}});
    SettingsDomain& d = domain();
    d.registerDefaults({{u"Count"_s, 5}, {u"Other"_s, 7}});
    // Registering merges key by key: this call replaces the default of Other, while Count keeps
    // its 5 from the first call.
    d.registerDefaults({{u"Other"_s, 8}});

    EXPECT_EQ(d.integer(u"Count"_s), 0) << "a stored 0 is not an absent key";
    EXPECT_EQ(d.integer(u"Other"_s), 8) << "the later registration wins";
    EXPECT_EQ(d.keys(), QStringList{u"Count"_s}) << "defaults are not stored keys";

    d.remove(u"Count"_s);
    EXPECT_EQ(d.integer(u"Count"_s), 5);
    EXPECT_TRUE(d.keys().isEmpty());
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(d.integer(u"Count"_s), 5) << "the re-read must not bring the removed value back";
    // Unlike keys(), this view includes the registered defaults.
    EXPECT_EQ(d.dictionaryRepresentation(), (QVariantMap{{u"Count"_s, 5}, {u"Other"_s, 8}}));
}

TEST_F(SettingsDomainTest, RegisteredDefaultsNeverReachTheFile)
{
    SettingsDomain& d = domain();
    d.registerDefaults({{u"Default"_s, 1}, {u"Flag"_s, true}});
    d.setValue(u"Mine"_s, 3);
    ASSERT_TRUE(d.synchronise().ok());
    // The reset takes Mine out of the file at the next synchronise, so Later is the one key left
    // there, and neither default has slipped in with the two writes.
    d.reset();
    d.setValue(u"Later"_s, 4);
    ASSERT_TRUE(d.synchronise().ok());

    EXPECT_EQ(fileContents(), (QVariantMap{{u"Later"_s, qlonglong(4)}}));
}

TEST_F(SettingsDomainTest, SynchroniseKeepsKeysAnotherProcessWroteMeanwhile)
{
    writeAsAnotherProcess({{u"Theirs"_s, 1}});
    SettingsDomain& d = domain();
    d.setValue(u"Mine"_s, 2);
    // The file moves on while Mine is still pending. The synchronise has to start from these new
    // contents and lay only its own change on top; writing back what was read earlier would return
    // Theirs to 1 and lose TheirNew.
    writeAsAnotherProcess({{u"Theirs"_s, 10}, {u"TheirNew"_s, 3}});

    ASSERT_TRUE(d.synchronise().ok());

    const QVariantMap expected{{u"Theirs"_s, qlonglong(10)}, {u"TheirNew"_s, qlonglong(3)}, {u"Mine"_s, qlonglong(2)}};
    EXPECT_EQ(fileContents(), expected);
    EXPECT_EQ(d.dictionaryRepresentation(), expected);
}

TEST_F(SettingsDomainTest, ARemovalMadeHereIsNotUndoneByAFileThatStillHasTheKey)
{
    writeAsAnotherProcess({{u"Gone"_s, 1}, {u"Theirs"_s, 1}});
    SettingsDomain& d = domain();
    // The removal has to be remembered as a change of its own. Otherwise a key found in the file
    // but not in memory would look like one that another process had just added.
    d.remove(u"Gone"_s);
    // Another process rewrites the file from its older view, which still has the key.
    writeAsAnotherProcess({{u"Gone"_s, 1}, {u"Theirs"_s, 2}});

    ASSERT_TRUE(d.synchronise().ok());

    EXPECT_FALSE(d.contains(u"Gone"_s));
    EXPECT_EQ(d.integer(u"Theirs"_s), 2);
    EXPECT_EQ(fileContents(), (QVariantMap{{u"Theirs"_s, qlonglong(2)}}));
}

TEST_F(SettingsDomainTest, KeysRemovedElsewhereDisappearUnlessThisProcessChangedThem)
{
    writeAsAnotherProcess({{u"A"_s, 1}, {u"B"_s, 1}, {u"C"_s, 1}});
    SettingsDomain& d = domain();
    d.setValue(u"B"_s, 2);
    // The merge goes key by key: A was not touched here and is gone from the file, so it
    // disappears; B is missing there too but was changed here, so it is written; C is in both and
    // stays.
    writeAsAnotherProcess({{u"C"_s, 1}});

    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(d.dictionaryRepresentation(), (QVariantMap{{u"B"_s, qlonglong(2)}, {u"C"_s, qlonglong(1)}}));
    EXPECT_EQ(fileContents(), d.dictionaryRepresentation());

    // Without changes of its own, a synchronise only re-reads.
    writeAsAnotherProcess({{u"B"_s, 2}});
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(d.keys(), QStringList{u"B"_s});
}

TEST_F(SettingsDomainTest, ChangedFiresForKeysAnotherProcessChanged)
{
    writeAsAnotherProcess({{u"Same"_s, 1}, {u"Changed"_s, 1}, {u"Removed"_s, 1}, {u"Retyped"_s, 1}});
    SettingsDomain& d = domain();
    // Attached after the domain has read the file, so the first load is not among the recorded
    // changes.
    ChangeRecorder recorder(d);

    // 1 becoming true must count: QVariant itself calls them equal.
    writeAsAnotherProcess({{u"Same"_s, 1}, {u"Changed"_s, 2}, {u"Added"_s, 1}, {u"Retyped"_s, true}});
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(recorder.sortedKeys(), (QStringList{u"Added"_s, u"Changed"_s, u"Removed"_s, u"Retyped"_s}));

    // Through a synchronise that writes, too; this process's own key was
    // reported when it was set, not again when it reached the file.
    d.setValue(u"Mine"_s, 1);
    // Forgets the report that setValue just made, so whatever is recorded next comes from the
    // synchronise.
    recorder.clear();
    writeAsAnotherProcess({{u"Same"_s, 1}, {u"Changed"_s, 3}, {u"Added"_s, 1}, {u"Retyped"_s, true}});
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(recorder.sortedKeys(), QStringList{u"Changed"_s});

    // A rewrite of the same size, within the same second.
    recorder.clear();
    // Mine has to be listed because the synchronise above wrote it. Without it the size would
    // differ and a removal would be reported as well.
    writeAsAnotherProcess({{u"Same"_s, 1}, {u"Changed"_s, 4}, {u"Added"_s, 1}, {u"Retyped"_s, true}, {u"Mine"_s, 1}});
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(d.integer(u"Changed"_s), 4);
    EXPECT_EQ(recorder.sortedKeys(), QStringList{u"Changed"_s});
}

TEST_F(SettingsDomainTest, ADamagedFileIsKeptAsideAndTheKeysThisProcessKnewSurvive)
{
    // A well-formed property list that still cannot serve as a domain, because its top object is
    // not a dictionary.
    const auto arrayAtTop = tovana::PropertyList::toXml(QVariantList{1, 2});
    ASSERT_TRUE(arrayAtTop.ok());
    const struct {
        const char* what;
        QByteArray bytes;
    } rows[] = {
        {"random bytes", QByteArray::fromHex("01fe00ff20ff0a")},
        {"cut-off XML", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Known</key><integer>1")},
        {"binary header only", QByteArray("bplist00") + QByteArray::fromHex("ffffff")},
        {"an array at the top", arrayAtTop.value()},
        // A binary file whose one text holds a lone UTF-16 surrogate.
        {"a lone surrogate in a binary file", binaryWithALoneSurrogate()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The row's index, from 0 to 4, goes into the name, so each row has its own file and
        // domain object.
        name = u"org.example.Damaged-"_s + QString::number(&row - rows);
        writeAsAnotherProcess({{u"Known"_s, 1}});
        // Getting the domain here makes it read the good file before the bytes are replaced. Known
        // = 1 is the last good view that the rest of the row depends on.
        SettingsDomain& d = domain();
        QFile damaged(file());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(row.bytes);
        damaged.close();

        {
            tovana::test::LogCapture log;
            ASSERT_TRUE(d.synchronise().ok()) << "a plain re-read of a damaged file is no failure";
            EXPECT_TRUE(log.containsPart(u"; keeping the last good contents until it is replaced"_s));
        }
        EXPECT_EQ(d.integer(u"Known"_s), 1) << "the last good view stays";

        // A pending change makes the next synchronise write. The damaged file offers nothing to
        // merge with, so the last good view takes its place: Known stays 1 and New joins it.
        d.setValue(u"New"_s, 2);
        ASSERT_TRUE(d.synchronise().ok());
        EXPECT_EQ(fileContents(), (QVariantMap{{u"Known"_s, qlonglong(1)}, {u"New"_s, qlonglong(2)}}));

        const QStringList aside =
            QDir(preferences()).entryList({name + u".plist.damaged-*"_s}, QDir::Files);
        // One copy after two synchronises: the plain re-read did not set the file aside, or there
        // would be nothing damaged left for the write to keep.
        ASSERT_EQ(aside.size(), 1);
        QFile kept(preferences() + u'/' + aside.constFirst());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), row.bytes);
    }

    // Damaged before this process ever read it: an empty domain, no crash.
    name = u"org.example.DamagedFromTheStart"_s;
    QFile damaged(file());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a property list");
    damaged.close();
    // Here no good view exists to fall back on, so the domain starts empty and the file written
    // later holds New alone.
    EXPECT_TRUE(domain().keys().isEmpty());
    domain().setValue(u"New"_s, 1);
    ASSERT_TRUE(domain().synchronise().ok());
    EXPECT_EQ(fileContents(), (QVariantMap{{u"New"_s, qlonglong(1)}}));
    EXPECT_EQ(QDir(preferences()).entryList({name + u".plist.damaged-*"_s}, QDir::Files).size(), 1);
}

TEST_F(SettingsDomainTest, AFolderThatCannotBeWrittenFailsTheSynchroniseAndKeepsTheChanges)
{
    enum class Blocked { ReadOnlyFolder, ReadOnlyFolderWithoutLockFile, NoSpaceLeft };
    const struct {
        const char* what;
        Blocked how;
    } rows[] = {
        {"read-only folder", Blocked::ReadOnlyFolder},
        {"read-only folder, no lock file yet", Blocked::ReadOnlyFolderWithoutLockFile},
        // Also fails for a user whom permissions do not stop.
        {"no space left for the file", Blocked::NoSpaceLeft},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SettingsDomain::forgetAllForTesting();
        name = u"org.example.Blocked-"_s + QString::number(&row - rows);
        SettingsDomain& d = domain();
        d.setValue(u"Before"_s, 1);
        // Puts Before = 1 into the file while writing still works, so the check after the failure
        // has known contents to find untouched.
        ASSERT_TRUE(d.synchronise().ok());
        // An existing lock file can still be opened in a read-only folder, but a missing one
        // cannot be created there, so the two rows fail at different steps.
        if (row.how == Blocked::ReadOnlyFolderWithoutLockFile)
            QFile::remove(file() + u".lock"_s);
        d.setValue(u"Pending"_s, 2);
        d.remove(u"Before"_s);
        {
            // One of the two is filled, depending on the row. Both end with this block, also when
            // continue leaves it, so the folder is usable again for the retry below.
            std::optional<ScopedPermissions> readOnly;
            std::optional<ScopedNoFileSpace> noSpace;
            if (row.how == Blocked::NoSpaceLeft) {
                noSpace.emplace();
            } else {
                // Reading and entering the folder stay allowed, but no file in it can be created,
                // renamed or removed.
                readOnly.emplace(preferences(), QFile::ReadOwner | QFile::ExeOwner);
                QFile probe(preferences() + u"/probe"_s);
                // Root, for example, is not stopped by permissions; the synchronise would then
                // succeed and the expectation below would fail for no good reason.
                if (probe.open(QIODevice::WriteOnly)) {
                    probe.remove();
                    continue; // this user writes into read-only folders anyway
                }
            }
            EXPECT_FALSE(d.synchronise().ok());
            // Both kinds of pending change must outlive the failure, a value that was set and a
            // key that was removed.
            EXPECT_EQ(d.integer(u"Pending"_s), 2);
            EXPECT_FALSE(d.contains(u"Before"_s));
        }
        // The old contents are still complete, so the failed attempt has not cut the file short.
        EXPECT_EQ(fileContents(), (QVariantMap{{u"Before"_s, qlonglong(1)}}));
        ASSERT_TRUE(d.synchronise().ok()) << "the next try writes what was kept";
        EXPECT_EQ(fileContents(), (QVariantMap{{u"Pending"_s, qlonglong(2)}}));
    }
}

TEST_F(SettingsDomainTest, RefusedNamesNeverTouchAFile)
{
    // These names are empty, contain a slash or step up a folder. The last one holds a NUL, at
    // which a system call would end the path, so a different file would be reached.
    const QString names[] = {QString(), u"a/b"_s, u".."_s, u"../escape"_s, u"x/../y"_s, u"/abs"_s,
                             u"nul"_s + QChar(0) + u"x"_s};
    for (const QString& refused : names) {
        SCOPED_TRACE(refused.toStdString());
        SettingsDomain& d = SettingsDomain::named(refused);
        EXPECT_TRUE(d.filePath().isEmpty());
        d.setValue(u"Key"_s, 1);
        EXPECT_EQ(d.integer(u"Key"_s), 1) << "still usable in memory";
        EXPECT_FALSE(d.synchronise().ok());
    }
    // Looks through the whole configuration folder, so a stray lock or temporary file counts too.
    // Hidden files are included because an empty name would lead to a file called .plist.
    QDirIterator files(home.configHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
}

TEST_F(SettingsDomainTest, ValuesThatAreNotPropertyListsAreRefused)
{
    SettingsDomain& d = domain();
    d.setValue(u"Key"_s, 1);
    ASSERT_TRUE(d.synchronise().ok());
    // Attached after the valid value is in place, so anything it records would come from a refused
    // one.
    ChangeRecorder recorder(d);

    const struct {
        const char* what;
        QVariant value;
    } rows[] = {
        {"invalid", QVariant()},
        {"a point", QVariant(QPoint(1, 2))},
        {"a point inside a dictionary", QVariant(QVariantMap{{u"p"_s, QPoint(1, 2)}})},
        {"a point inside an array", QVariant(QVariantList{1, QPoint(1, 2)})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A refused value leaves the old one alone. The invalid QVariant is no exception: it does
        // not act as a removal.
        d.setValue(u"Key"_s, row.value);
        EXPECT_EQ(d.integer(u"Key"_s), 1);
    }
    EXPECT_TRUE(recorder.sortedKeys().isEmpty());
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(fileContents(), (QVariantMap{{u"Key"_s, qlonglong(1)}}));
}

TEST_F(SettingsDomainTest, ResetRemovesTheStoredKeysButNotOnesAddedElsewhere)
{
    writeAsAnotherProcess({{u"A"_s, 1}, {u"B"_s, 2}});
    SettingsDomain& d = domain();
    d.registerDefaults({{u"A"_s, 9}});
    // Counts as removing the keys known at this moment, A and B. A then reads as its default 9,
    // while B has none and is absent.
    d.reset();
    EXPECT_EQ(d.integer(u"A"_s), 9);
    EXPECT_FALSE(d.contains(u"B"_s));

    // The other process writes A and B again and adds C. The pending removals take out the first
    // two, and C stays because the reset did not know it.
    writeAsAnotherProcess({{u"A"_s, 1}, {u"B"_s, 2}, {u"C"_s, 3}});
    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(fileContents(), (QVariantMap{{u"C"_s, qlonglong(3)}}));
    EXPECT_EQ(d.keys(), QStringList{u"C"_s});
}

TEST_F(SettingsDomainTest, StandardIsTheDomainOfTheChosenName)
{
    // The standard name is shared by the whole process. A destructor puts it back even when an
    // assertion leaves the test early, so later tests do not inherit this name.
    struct Restore {
        QString saved = SettingsDomain::standardDomainName();
        ~Restore() { SettingsDomain::setStandardDomainName(saved); }
    } restore;
    SettingsDomain::setStandardDomainName(name);
    EXPECT_EQ(&SettingsDomain::standard(), &domain());
    EXPECT_EQ(&SettingsDomain::named(name), &domain()) << "one object per name";
}

// Two real processes write different keys to one domain at the same moment,
// each synchronising after every key: a read-merge-write without the lock, or
// a write of the whole in-memory view, loses keys here.
TEST_F(SettingsDomainTest, TwoProcessesWritingDifferentKeysAtOnceLoseNone)
{
    constexpr int keysEach = 50;
    writeAsAnotherProcess({{u"Earlier"_s, 1}});
    // Taken before the writers start, so its view holds Earlier alone and their keys come as news
    // at the last synchronise.
    SettingsDomain& d = domain();
    ChangeRecorder recorder(d);

    QProcess writers[2];
    const QString prefixes[2] = {u"First"_s, u"Second"_s};
    for (int i = 0; i < 2; ++i) {
        writers[i].setProgram(QString::fromUtf8(TOVANA_SETTINGS_WRITER));
        // The writer gets the domain's name, its key prefix and the number of keys. The check
        // below expects First0 = 0 up to First49 = 49, and the same for Second.
        writers[i].setArguments({name, prefixes[i], QString::number(keysEach)});
        writers[i].start();
    }
    for (QProcess& writer : writers)
        ASSERT_TRUE(writer.waitForStarted(30000)) << writer.errorString().toStdString();
    // Both wait for this line, so they start writing together. QProcess only
    // hands it over while waiting, hence the wait for each before either finishes.
    for (QProcess& writer : writers)
        writer.write("go\n");
    for (QProcess& writer : writers)
        ASSERT_TRUE(writer.waitForBytesWritten(30000)) << writer.errorString().toStdString();
    // Waiting for one after the other is fine, since the second keeps running while the first is
    // waited for.
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForFinished(120000)) << writer.errorString().toStdString();
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    }

    QVariantMap expected{{u"Earlier"_s, qlonglong(1)}};
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < keysEach; ++i)
            expected.insert(prefix + QString::number(i), qlonglong(i));
    }
    const QVariantMap written = fileContents();
    // Collecting names makes a failure say which keys are missing. An absent key gives an invalid
    // QVariant, which differs even from an expected 0.
    QStringList lost;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (written.value(it.key()) != it.value())
            lost << it.key();
    }
    EXPECT_TRUE(lost.isEmpty()) << "lost " << lost.size() << ": " << lost.join(u' ').toStdString();
    // The loop above cannot see surplus keys; the size can: 1 + 2 * 50 = 101.
    EXPECT_EQ(written.size(), expected.size());

    ASSERT_TRUE(d.synchronise().ok());
    EXPECT_EQ(d.dictionaryRepresentation(), expected);
    EXPECT_EQ(recorder.sortedKeys().size(), 2 * keysEach) << "one change for each key the others wrote";
}

// A named pipe (which would block a plain open for good), a link to
// /dev/zero (which never ends) or a folder where the domain file should be:
// refused at once and logged, never written over, and the domain goes on
// working in memory.
TEST_F(SettingsDomainTest, WhatIsNotARegularFileIsRefusedAtOnceAndNeverWrittenOver)
{
    enum class Special { Pipe, LinkToDevZero, Folder };
    const struct {
        const char* what;
        Special special;
        const char* logged;
    } rows[] = {
        {"a named pipe", Special::Pipe, "is a named pipe"},
        {"a link to /dev/zero", Special::LinkToDevZero, "is a device"},
        {"a folder", Special::Folder, "is a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        name = u"org.example.Special-"_s + QString::number(&row - rows);
        // Neither mkfifo() nor symlink() creates missing parent folders, so the folder must exist
        // first.
        QDir().mkpath(preferences());
        const QByteArray path = QFile::encodeName(file());
        switch (row.special) {
        case Special::Pipe:
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
            break;
        case Special::LinkToDevZero:
            ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0);
            break;
        case Special::Folder:
            ASSERT_TRUE(QDir().mkpath(file()));
            break;
        }
        // Has to be in place before the first domain() call, because opening a pipe that has no
        // writer would hang right there.
        const tovana::test::Watchdog watchdog(row.what);
        // The refusal is logged when the domain is first obtained, so the capture has to start
        // before that.
        tovana::test::LogCapture log;
        SettingsDomain& d = domain();
        EXPECT_TRUE(log.containsPart(QString::fromUtf8(row.logged))) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(d.fileProblem().has_value());
        EXPECT_FALSE(d.refresh().ok());

        d.setValue(u"Key"_s, 1);
        EXPECT_EQ(d.integer(u"Key"_s), 1);
        EXPECT_FALSE(d.synchronise().ok());
        EXPECT_FALSE(d.synchronise().ok()) << "the change is kept, and still not written";

        struct stat info {};
        // lstat() looks at the link itself; stat() would follow it and describe /dev/zero instead.
        ASSERT_EQ(::lstat(path.constData(), &info), 0);
        switch (row.special) {
        case Special::Pipe:
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            break;
        case Special::LinkToDevZero:
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_EQ(QFileInfo(file()).symLinkTarget(), u"/dev/zero"_s);
            break;
        case Special::Folder:
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            break;
        }
        // The refused file is not treated as a damaged one either, so no copy is set aside.
        EXPECT_TRUE(QDir(preferences()).entryList({name + u".plist.damaged-*"_s}, QDir::AllEntries).isEmpty());
    }
}

// Holds the lock of a domain file as another process would: flock() locks
// belong to an open file, so a second open in this process conflicts too.
class HeldLock {
public:
    // Creates the lock file if it is missing, so the lock can be taken before the domain has made
    // one. O_CLOEXEC keeps the descriptor out of programs started meanwhile, which would otherwise
    // hold the lock as well.
    explicit HeldLock(const QString& domainFile)
        : m_fd(::open(QFile::encodeName(domainFile + u".lock"_s).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // LOCK_NB makes a lock that is already taken show up as held() being false, where a plain
        // flock() would wait.
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Tells whether the constructor got the lock; release() does not change it.
    bool held() const { return m_held; }
    // Closing the descriptor gives up the lock. Setting it to -1 makes a second call do nothing,
    // which the destructor relies on after an early release.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_held = false;
};

// The GUI thread never waits for another process's lock: the synchronise
// fails at once (the lock is let go meanwhile, so a call that waited would
// get it and succeed), the change stays visible, and it is written by itself
// once the lock is free.
TEST_F(SettingsDomainTest, SynchroniseNeverWaitsForTheLockAndWritesOnceItIsFree)
{
    SettingsDomain& d = domain();
    d.setValue(u"Before"_s, 1);
    ASSERT_TRUE(d.synchronise().ok());
    // The rule under test applies to the GUI thread, so the test first makes sure that it runs
    // there.
    ASSERT_TRUE(QThread::currentThread() == qApp->thread());

    HeldLock other(file());
    ASSERT_TRUE(other.held());
    d.setValue(u"Pending"_s, 2);
    // Lets go after half a second. A synchronise that waits would therefore succeed late and be
    // caught by the checks, where a lock held for good would hang the test.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        other.release();
    });
    const tovana::Status first = d.synchronise();
    const tovana::Status blocking = d.synchroniseBlocking();
    // Joined before the checks, so the thread has finished with the lock object and the lock is
    // free when the wait below begins.
    releaser.join();

    EXPECT_FALSE(first.ok()) << "it waited for the lock";
    EXPECT_FALSE(blocking.ok()) << "the waiting form ran on the GUI thread";
    EXPECT_TRUE(blocking.error().contains(u"GUI thread"_s)) << blocking.error().toStdString();
    EXPECT_EQ(d.integer(u"Pending"_s), 2);
    // The wait spins the event loop, which gives the domain the chance to write by itself; the
    // test makes no further synchronise call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents().contains(u"Pending"_s); }, 10000))
        << "the kept change was not written after the lock was let go";
    EXPECT_EQ(fileContents(), (QVariantMap{{u"Before"_s, qlonglong(1)}, {u"Pending"_s, qlonglong(2)}}));
}

// A store handed in keeps its domains in its own folder, apart from the
// process's, and stamps the copies of damaged files with its own clock.
TEST_F(SettingsDomainTest, AStoreKeepsItsDomainsInItsFolderAndStampsDamagedCopiesWithItsClock)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A fixed time, so the name of the copy is known in advance: 2022-02-03 04:05:06 becomes the
    // ending 20220203-040506.
    const tovana::VirtualClock clock(utc(2022, 2, 3, 4, 5, 6));
    const tovana::test::LogCapture log; // the damaged file below is logged
    tovana::SettingsStore store(folder.path(), clock);
    store.setStandardName(name);
    SettingsDomain& own = store.standard();
    EXPECT_EQ(&own, &store.domain(name));
    // The same name in two stores gives two objects; a name identifies a domain only within its
    // store.
    EXPECT_NE(&own, &domain()) << "the process's store is another one";
    EXPECT_EQ(own.filePath(), folder.path() + u'/' + name + u".plist"_s);

    QFile damaged(own.filePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a property list");
    damaged.close();
    // Reads the damaged file, which was put there after the domain was obtained. The write that
    // follows then sets it aside.
    own.refresh();
    own.setValue(u"Key"_s, 1);
    ASSERT_TRUE(own.synchronise().ok());
    EXPECT_EQ(fileContents(own.filePath()), (QVariantMap{{u"Key"_s, qlonglong(1)}}));
    EXPECT_TRUE(QFileInfo::exists(own.filePath() + u".damaged-20220203-040506"_s));
    EXPECT_FALSE(QFileInfo::exists(file())) << "nothing reached the process's folder";

    // Installed, it is the store named() reaches, until it goes.
    {
        // A second store on the same folder. It has its own domain objects, so the Key = 1 read
        // below comes from the file that the first store wrote.
        tovana::SettingsStore installed(folder.path(), clock);
        tovana::SettingsStore::install(installed);
        EXPECT_EQ(&SettingsDomain::named(name), &installed.domain(name));
        EXPECT_EQ(SettingsDomain::named(name).integer(u"Key"_s), 1);
    }
    // The installed store ended with the block, so process() is expected to reach the same store
    // as domain() again.
    EXPECT_EQ(&tovana::SettingsStore::process().domain(name), &domain());
}

} // namespace
