/*
 * Checks how autostart entries become a list of login items, and how an item is removed again. The
 * Exec value is tested alone first, as a pure text function. The folder tests then work on fresh
 * copies of the fixture entries below a private home, so deleting files there leaves the fixtures
 * whole. The fake used in place of the real list is held to the same basic contract: a listed item
 * can be removed once.
 */
#include "TestSupport.h"

#include "Environment.h"
#include "LogCapture.h"
#include "session/FakeLoginItems.h"
#include "session/LoginItems.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::LoginItems;
using Item = tovana::LoginItems::Item;

namespace {

TEST(DesktopEntryProgram, TakesTheFirstWordAsTheExecKeyQuotesIt)
{
    // Inside quotes a backslash before a quote, backtick, dollar or backslash is dropped and the
    // character kept. Outside and inside, %% becomes one %, while a field code such as %U vanishes
    // even in mid-word: /usr/bin/a%Ub gives /usr/bin/ab. An empty result means there is no
    // program, as with a quote that is never closed.
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"/usr/bin/plain", "/usr/bin/plain"},
        {"/usr/bin/plain --flag %U", "/usr/bin/plain"},
        {"  \t/usr/bin/indented arg", "/usr/bin/indented"},
        {"\"/home/ann/My Apps/Tovana 2\" --x", "/home/ann/My Apps/Tovana 2"},
        {"\"/opt/\\\"q\\\" \\`b\\` \\$HOME \\\\ end\"", "/opt/\"q\" `b` $HOME \\ end"},
        {"/opt/100%%/run", "/opt/100%/run"},
        {"\"/opt/100%%\"", "/opt/100%"},
        {"/usr/bin/a%Ub", "/usr/bin/ab"},
        {"Tovana2", "Tovana2"},
        {"", ""},
        {"   ", ""},
        {"\"/usr/bin/unterminated --flag", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(tovana::desktopEntryProgram(QString::fromUtf8(c.exec)), QString::fromUtf8(c.program));
    }
}

// A private home whose autostart folder holds the fixture entries.
class LoginItemsFolder : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so no test works on a half-filled
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QDir fixtures(QStringLiteral(TOVANA_AUTOSTART_TESTDATA));
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), folder + u'/' + name));
    }
    // Only joins the two parts and doesn't tidy the path, which lets a test build one with "../"
    // in it.
    QString entry(const QString& name) const { return folder + u'/' + name; }

    // Must stay above folder: members are initialised in the order they are declared, and folder
    // asks home for its path.
    tovana::test::ScopedXdgHome home;
    const QString folder = home.configHome() + u"/autostart"_s;
};

TEST_F(LoginItemsFolder, ListsTheApplicationsTheUserStartsAtLogin)
{
    // Has to exist before the list is read, or the warnings about skipped entries would not be
    // recorded.
    tovana::test::LogCapture log;
    // The order counts, as QList compares item by item; the entries are expected by file name.
    const QList<Item> expected{
        {entry(u"a-plain.desktop"_s), u"/usr/bin/plain"_s},
        {entry(u"b-quoted.desktop"_s), u"/home/ann/My Apps/Tovana 2.app/Contents/MacOS/Tovana 2"_s},
        // The value's escapes, then the Exec key's quoting.
        {entry(u"c-escapes.desktop"_s), u"/opt/a\\b/$HOME/100%"_s},
        // Hidden and a link are not started; no Exec starts nothing; a quote
        // left open is no program. Only the [Desktop Entry] group counts.
        {entry(u"h-groups.desktop"_s), u"/usr/bin/main"_s},
        {entry(u"i-wrapped.desktop"_s), u"/usr/bin/env"_s},
        // tovana-menubar.desktop is the menu bar's own; README is no entry.
    };
    EXPECT_EQ(LoginItems::system().list(), expected);
    EXPECT_TRUE(log.containsPart(u"f-noexec.desktop\" starts no program"_s));
    EXPECT_TRUE(log.containsPart(u"g-broken-quote.desktop\" starts no program"_s));
}

TEST_F(LoginItemsFolder, ListsNothingWithoutAFolderAndSkipsWhatIsNotAFile)
{
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(LoginItems::system().list().isEmpty());
    // Creates the autostart folder anew, and in it a directory whose name ends like an entry. The
    // suffix alone must not be enough to be listed.
    ASSERT_TRUE(QDir().mkpath(folder + u"/folder.desktop"_s));
    EXPECT_TRUE(LoginItems::system().list().isEmpty());
}

TEST_F(LoginItemsFolder, RemovesAnEntryByDeletingItsFile)
{
    LoginItems& items = LoginItems::system();
    const Item quoted{entry(u"b-quoted.desktop"_s), u"/home/ann/My Apps/Tovana 2.app/Contents/MacOS/Tovana 2"_s};
    const tovana::Status removed = items.remove(quoted);
    ASSERT_TRUE(removed) << removed.error().toStdString();
    EXPECT_FALSE(QFile::exists(quoted.file));
    EXPECT_FALSE(items.list().contains(quoted));
    // Five entries were listed before, so four remain. The menu bar's own entry isn't among them,
    // which is why its file is checked separately.
    EXPECT_EQ(items.list().size(), 4);
    EXPECT_TRUE(QFile::exists(entry(u"tovana-menubar.desktop"_s)));
}

TEST_F(LoginItemsFolder, RemovesALinkAndLeavesWhatItPointsTo)
{
    const QString target = home.root() + u"/elsewhere.desktop"_s;
    ASSERT_TRUE(QFile::copy(entry(u"a-plain.desktop"_s), target));
    ASSERT_TRUE(QFile::link(target, entry(u"linked.desktop"_s)));
    ASSERT_TRUE(LoginItems::system().remove({entry(u"linked.desktop"_s), u"/usr/bin/plain"_s}));
    // This check follows links, so a link left behind would still count as existing while its
    // target does. With the target present, false means that the link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(entry(u"linked.desktop"_s)));
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(LoginItemsFolder, RefusesToRemoveAnythingButAnEntryOfTheFolder)
{
    // Sits directly in the config folder, so autostart/../outside.desktop in the table leads to
    // this same file by another path.
    const QString outside = home.configHome() + u"/outside.desktop"_s;
    ASSERT_TRUE(QFile::copy(entry(u"a-plain.desktop"_s), outside));
    ASSERT_TRUE(QDir().mkpath(entry(u"folder.desktop"_s)));
    ASSERT_TRUE(QFile::copy(entry(u"a-plain.desktop"_s), entry(u"not-an-entry.txt"_s)));
    const struct {
        const char* what;
        QString file;
        // Part of the error text. It shows which rule refused the item, so a row can't pass
        // because some other check failed first.
        const char* reason;
    } cases[] = {
        {"the menu bar's own entry", entry(u"tovana-menubar.desktop"_s), "the menu bar's own entry is left alone"},
        {"a file outside the folder", outside, "is not an entry of the autostart folder"},
        {"a way out of the folder", entry(u"../outside.desktop"_s), "is not an entry of the autostart folder"},
        {"not a desktop entry", entry(u"not-an-entry.txt"_s), "is not an entry of the autostart folder"},
        {"a folder", entry(u"folder.desktop"_s), "is not a regular file"},
        {"a missing entry", entry(u"missing.desktop"_s), "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the call because the missing entry's row starts out false. A refusal must
        // neither delete a file nor create one.
        const bool existed = QFileInfo::exists(c.file);
        const tovana::Status status = LoginItems::system().remove({c.file, u"/usr/bin/plain"_s});
        EXPECT_FALSE(status);
        EXPECT_TRUE(status.error().contains(QString::fromUtf8(c.reason))) << status.error().toStdString();
        EXPECT_EQ(QFileInfo::exists(c.file), existed);
    }
}

TEST(FakeLoginItems, RemovesOnlyWhatItLists)
{
    tovana::FakeLoginItems items({{u"/a.desktop"_s, u"/usr/bin/a"_s}, {u"/b.desktop"_s, u"/usr/bin/b"_s}});
    EXPECT_TRUE(items.remove({u"/a.desktop"_s, u"/usr/bin/a"_s}));
    // The same item a second time is refused, and the record of removed files below still holds it
    // once.
    EXPECT_FALSE(items.remove({u"/a.desktop"_s, u"/usr/bin/a"_s}));
    EXPECT_EQ(items.list(), (QList<Item>{{u"/b.desktop"_s, u"/usr/bin/b"_s}}));
    EXPECT_EQ(items.removed(), QStringList{u"/a.desktop"_s});
}

} // namespace
