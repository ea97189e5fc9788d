/*
 * Checks how a recently-used list is parsed from bytes, how it is read from a path under a size
 * limit, and how a recorded command line is reduced to its program. Parsing runs on a fixture and
 * on malformed strings, while reading runs on paths in a temporary folder. The cases share no
 * state, so they can run in any order.
 */
#include "TestSupport.h"

#include "applications/RecentlyUsed.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::RecentlyUsedApplication;

namespace {

QByteArray fixture()
{
    QFile file(QStringLiteral(TOVANA_APPLICATIONS_TESTDATA "/recently-used.xbel"));
    // ASSERT cannot be used in a function that returns a value. If opening fails, the empty bytes
    // are refused by the parser and the caller's ASSERT_TRUE stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(RecentlyUsed, ListsEachApplicationOnceTheMostRecentlyUsedFirst)
{
    const tovana::Result<QList<RecentlyUsedApplication>> used = tovana::parseRecentlyUsed(fixture());
    ASSERT_TRUE(used) << used.error().toStdString();
    ASSERT_EQ(used->size(), 2);
    EXPECT_EQ(used->at(0).name, u"gimp"_s);
    EXPECT_EQ(used->at(0).modified, utc("2024-03-05T10:00:00Z")) << "its latest use";
    EXPECT_EQ(used->at(1).name, u"org.gnome.TextEditor"_s);
    EXPECT_EQ(used->at(1).exec, u"'gnome-text-editor %u'"_s);
}

TEST(RecentlyUsed, RefusesWhatIsNoBookmarkFile)
{
    for (const char* text : {"<xbel><bookmark>", "<html/>", "", "not xml"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(tovana::parseRecentlyUsed(QByteArray(text)));
    }
}

TEST(RecentlyUsed, ReadsTheFileWithinItsBound)
{
    QTemporaryDir dir;
    const tovana::Result<QList<RecentlyUsedApplication>> none = tovana::readRecentlyUsed(dir.filePath(u"none.xbel"_s));
    ASSERT_TRUE(none) << "no file is no list";
    EXPECT_TRUE(none->isEmpty());
    EXPECT_FALSE(tovana::readRecentlyUsed(dir.path())) << "a folder is refused";

    const QString huge = dir.filePath(u"huge.xbel"_s);
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<xbel>");
    // The padding alone is as long as the limit, so the two tags put the file 13 bytes over it.
    file.write(QByteArray(tovana::maxRecentlyUsedBytes, ' '));
    file.write("</xbel>");
    file.close();
    EXPECT_FALSE(tovana::readRecentlyUsed(huge));
}

TEST(RecentlyUsed, FindsTheProgramOfARecordedCommandLine)
{
    // Single quotes enclose the whole command, so the program ends at the space inside them;
    // double quotes enclose just the path, which keeps its space.
    const struct {
        const char* exec;
        const char* program;
    } rows[] = {
        {"'gimp-2.10 %u'", "gimp-2.10"},
        {"gimp %u", "gimp"},
        {"\"/opt/My Apps/tool\" %u", "/opt/My Apps/tool"},
        {"  spaced  ", "spaced"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.exec);
        EXPECT_EQ(tovana::recentlyUsedProgram(QString::fromUtf8(row.exec)), QString::fromUtf8(row.program));
    }
}

} // namespace
