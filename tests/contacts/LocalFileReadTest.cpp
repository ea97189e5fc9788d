/*
 * Checks that a local file is read whole when it fits a byte bound and is turned down otherwise.
 * The tests put real files, links, a FIFO and a folder into a temporary folder, call readLocalFile
 * and look at the outcome, the bytes and the captured log together. A refusal is expected to show
 * up in the log, while a missing file leaves it empty.
 */
#include "core/LocalFileRead.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using tovana::LocalFileRead;
using tovana::readLocalFile;

TEST(LocalFileRead, ReadsARegularFileUpToItsBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ten.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    // Closing flushes QFile's buffer; without it the ten bytes might not be on disk when they are
    // read back.
    file.close();
    QFile::link(path, dir.filePath(u"link.txt"_s));

    EXPECT_EQ(readLocalFile(path, 10).bytes, QByteArray("0123456789"));
    EXPECT_EQ(readLocalFile(dir.filePath(u"link.txt"_s), 10).bytes, QByteArray("0123456789")) << "a link to a file";
    tovana::test::LogCapture log;
    // Ten bytes against a bound of 9 give a refusal with no bytes, not the first nine.
    const LocalFileRead tooLarge = readLocalFile(path, 9);
    EXPECT_EQ(tooLarge.outcome, LocalFileRead::Outcome::Refused);
    EXPECT_TRUE(tooLarge.bytes.isEmpty());
    EXPECT_TRUE(log.containsPart(path)) << "a refusal names the file";
}

TEST(LocalFileRead, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe"_s);
    // Nobody ever writes to this FIFO, so a plain blocking open would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(u"/dev/zero"_s, dir.filePath(u"zero"_s));

    tovana::test::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : {fifo, dir.filePath(u"zero"_s), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(readLocalFile(path, 1024).outcome, LocalFileRead::Outcome::Refused);
    }
    EXPECT_LT(timer.elapsed(), 5000);
    // One log line for each of the three paths.
    EXPECT_EQ(log.lines().size(), 3);
}

TEST(LocalFileRead, AMissingFileIsMissingAndNotLogged)
{
    tovana::test::LogCapture log;
    EXPECT_EQ(readLocalFile(u"/nonexistent/file"_s, 10).outcome, LocalFileRead::Outcome::Missing);
    EXPECT_EQ(readLocalFile(QString(), 10).outcome, LocalFileRead::Outcome::Missing);
    EXPECT_TRUE(log.lines().isEmpty());
}
