// The web-link lists: what a menu makes of their rows, damaged ones
// included, where a list is found, and how the editor's rows change.

#include "WebLinkList.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "plist/PropertyList.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using WebLinkList::MenuEntry;
using WebLinkList::RowKind;

namespace {

// Makes a link row in its full form of four elements: address, title, description and the flag
// that shows it. The description is the same for all rows because the outlines compared here leave
// it out.
QVariant link(const QString& address, const QString& title) { return QVariantList{address, title, u"about it"_s, true}; }

// The menu as text: titles, "-" for separators, folders with their entries
// in brackets, so a case reads as the menu it makes.
QString outline(const QList<MenuEntry>& entries)
{
    // An empty menu gives an empty text, which is what the cases with a wanted "" rely on.
    QStringList parts;
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case RowKind::Separator: parts << u"-"_s; break;
        // Folders recurse, so nesting shows as nested brackets: a folder Out holding In holding
        // link A reads "Out [In [A=...]]".
        case RowKind::Folder: parts << entry.title + u" ["_s + outline(entry.children) + u']'; break;
        // Any kind other than separator and folder is written as title=address, so a wrong title
        // and a wrong address both show in a failed comparison.
        default: parts << entry.title + u'=' + entry.address; break;
        }
    }
    return parts.join(u", "_s);
}

// Each case turns stored rows into a menu and compares both the outline and the log. A row that is
// merely switched off must vanish silently, while a damaged one must be logged and skipped without
// taking its neighbours along. A missing flag counts as on, but a flag of another type, such as
// the number 1, counts as off.
TEST(WebLinkMenu, ShowsWhatTheFlagsAllowAndSkipsDamagedRows)
{
    const QVariantList news{link(u"https://a.example"_s, u"A"_s), link(u"https://b.example"_s, u"B"_s)};
    const struct {
        const char* name;
        QVariantList rows;
        const char* want;
        // The number in the wanted log text is the row's position counted from zero: in the case
        // with a title that is no text, the good link is row 0 and the damaged one is reported as
        // 1.
        const char* logged; // a part of the log line, or nullptr for none
    } cases[] = {
        {"links and a separator", {link(u"https://a.example"_s, u"A"_s), QVariantList{u""_s, u"-"_s}},
         "A=https://a.example, -", nullptr},
        {"a link of only address and title", {QVariantList{u"https://a.example"_s, u"A"_s}}, "A=https://a.example",
         nullptr},
        {"a link switched off", {QVariantList{u"https://a.example"_s, u"A"_s, u""_s, false}}, "", nullptr},
        {"a flag that is no boolean hides the row", {QVariantList{u"https://a.example"_s, u"A"_s, u""_s, 1}}, "",
         nullptr},
        {"a folder", {QVariantList{u"News"_s, news}}, "News [A=https://a.example, B=https://b.example]", nullptr},
        {"a folder switched off hides what it holds", {QVariantList{u"News"_s, news, false}}, "", nullptr},
        {"folders in folders", {QVariantList{u"Out"_s, QVariantList{QVariantList{u"In"_s, news, true}}}},
         "Out [In [A=https://a.example, B=https://b.example]]", nullptr},
        {"a row of one element", {QVariantList{u"https://a.example"_s}, link(u"https://b.example"_s, u"B"_s)},
         "B=https://b.example", "Bug in URL file: 0. "},
        {"an empty row", {QVariantList{}}, "", "Bug in URL file: 0. "},
        {"a row that is no list", {u"https://a.example"_s}, "", "Bug in URL file: 0. https://a.example"},
        {"a title that is no text", {link(u"https://a.example"_s, u"A"_s), QVariantList{u"https://b.example"_s, 7}},
         "A=https://a.example", "Bug in URL file: 1. "},
        {"an address that is no text", {QVariantList{QVariantMap{}, u"A"_s}}, "", "Bug in URL file: 0. "},
        {"a damaged row inside a folder",
         {QVariantList{u"News"_s, QVariantList{QVariantList{u"x"_s}, link(u"https://b.example"_s, u"B"_s)}}},
         "News [B=https://b.example]", "Bug in URL file: 0. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the lines of an earlier damaged row from satisfying,
        // or spoiling, the check of a later one.
        tovana::test::LogCapture log;
        EXPECT_EQ(outline(WebLinkList::menuEntries(c.rows)), QString::fromUtf8(c.want));
        if (c.logged)
            EXPECT_TRUE(log.containsPart(QString::fromUtf8(c.logged))) << log.lines().join(u'\n').toStdString();
        else
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

// The flag sits at index 3 in a link and at index 2 in a folder, so the flip must tell the two
// apart before it writes. A missing flag means on, and flipping it therefore gives false. A link
// of two elements first gets an empty description, so that its new flag lands at index 3 and not
// in the description's place.
TEST(WebLinkRow, FlipsTheFlagOfRowsOfEveryLength)
{
    const struct {
        const char* name;
        QVariantList row;
        QVariantList want;
    } cases[] = {
        {"a link of four, on", {u"u"_s, u"t"_s, u"d"_s, true}, {u"u"_s, u"t"_s, u"d"_s, false}},
        {"a link of four, off", {u"u"_s, u"t"_s, u"d"_s, false}, {u"u"_s, u"t"_s, u"d"_s, true}},
        {"a flag that is no boolean counts as off", {u"u"_s, u"t"_s, u"d"_s, u"yes"_s}, {u"u"_s, u"t"_s, u"d"_s, true}},
        {"a link of three gets its flag, off", {u"u"_s, u"t"_s, u"d"_s}, {u"u"_s, u"t"_s, u"d"_s, false}},
        {"a link of two too", {u"u"_s, u"t"_s}, {u"u"_s, u"t"_s, u""_s, false}},
        {"a folder of two", {u"f"_s, QVariantList{}}, {u"f"_s, QVariantList{}, false}},
        {"a folder of three", {u"f"_s, QVariantList{}, false}, {u"f"_s, QVariantList{}, true}},
        {"more elements stay", {u"u"_s, u"t"_s, u"d"_s, true, u"extra"_s}, {u"u"_s, u"t"_s, u"d"_s, false, u"extra"_s}},
        {"a damaged row stays as it is", {7}, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wanted list is wrapped in a QVariant so that type and content are compared together:
        // a flag that came back as a number instead of a boolean would not pass unnoticed.
        EXPECT_EQ(WebLinkList::withEnabledFlipped(c.row), QVariant(c.want));
    }
}

// A private home with a machine-wide folder, and a bundle with defaults.
class WebLinkFileTest : public ::testing::Test {
protected:
    // ASSERT_TRUE leaves only this helper when writing fails. The calling test goes on, with the
    // failure already recorded.
    void write(const QString& path, const QVariant& rows)
    {
        // The list folders do not exist in a new private home, so the parent folders are made
        // first.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(tovana::PropertyList::writeFile(path, rows));
    }
    // Lays out the least a bundle needs here: an Info.plist with an identifier and one resource
    // list. The path is fixed, so a second call in the same test would write into the same bundle.
    QString bundleWith(const QString& name, const QVariantList& rows)
    {
        const QString path = folder.path() + u"/Extra.menu"_s;
        write(path + u"/Contents/Info.plist"_s, QVariantMap{{u"CFBundleIdentifier"_s, u"test.extra"_s}});
        write(path + u"/Contents/Resources/"_s + name + u".plist"_s, rows);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so lists saved by one test are not found by
    // the next.
    tovana::test::ScopedXdgHome home;
    QTemporaryDir folder;
    tovana::VirtualClock clock{utc(2006, 5, 1, 16, 30)};
};

// The places are filled from the lowest rank to the highest while the lower ones stay filled. Each
// new answer therefore shows that the higher place wins, and not just that it is the only one
// left.
TEST_F(WebLinkFileTest, FindsTheUsersCopyFirstThenTheMachinesThenTheDefault)
{
    // The lookups below get a pointer to the bundle held in this result, so it has to live until
    // the last of them.
    const auto extra = tovana::Bundle::atPath(bundleWith(u"StocksURL"_s, {link(u"https://d.example"_s, u"D"_s)}));
    ASSERT_TRUE(extra);
    const QString user = WebLinkList::userListPath(u"StocksURL"_s);
    const QString machine = WebLinkList::machineListPath(u"StocksURL"_s);
    EXPECT_TRUE(user.startsWith(home.dataHome())) << user.toStdString();
    EXPECT_TRUE(machine.endsWith(u"/Norvane Works/Tovana/StocksURL.plist"_s)) << machine.toStdString();

    EXPECT_EQ(WebLinkList::findListFile(u"StocksURL"_s, {&*extra}), extra->pathForResource(u"StocksURL"_s, u"plist"_s));
    EXPECT_EQ(WebLinkList::findListFile(u"MenuURL"_s, {&*extra}), QString()) << "no place has it";
    // Makes a folder with the very name of the list, StocksURL.plist, so a check for mere
    // existence would wrongly choose it.
    QDir().mkpath(user);
    EXPECT_EQ(WebLinkList::findListFile(u"StocksURL"_s, {&*extra}), extra->pathForResource(u"StocksURL"_s, u"plist"_s))
        << "a folder in the user's place does not count";
    // The folder has to go before the user's list is written further down, since a file cannot
    // take the name of an existing folder.
    QDir(user).removeRecursively();
    write(machine, QVariantList{link(u"https://m.example"_s, u"M"_s)});
    EXPECT_EQ(WebLinkList::findListFile(u"StocksURL"_s, {&*extra}), machine);
    write(user, QVariantList{});
    EXPECT_EQ(WebLinkList::findListFile(u"StocksURL"_s, {&*extra}), user) << "even an empty user's copy comes first";
    // An empty list is a good list: a user who removed all links must not get the default ones
    // back.
    const WebLinkList::Read read = WebLinkList::readList(user);
    EXPECT_EQ(read.state, tovana::StoredFile::State::Good);
    EXPECT_TRUE(read.rows.isEmpty());
}

// Goes through damage, reading, saving and the kept copy, in that order. The copy must hold the
// damaged bytes unchanged, since they may be all that is left of the user's links.
TEST_F(WebLinkFileTest, KeepsADamagedUsersCopyBeforeASaveReplacesIt)
{
    const QString user = WebLinkList::userListPath(u"MenuURL"_s);
    QDir().mkpath(QFileInfo(user).path());
    // Two kinds of damage: bytes that are no property list at all, and a well-formed property list
    // whose root is a dictionary instead of an array. Both must read as damaged.
    for (const QByteArray& damaged : {QByteArray("not a list at all"),
                                      QByteArray("<plist version=\"1.0\"><dict/></plist>")}) {
        SCOPED_TRACE(damaged.toStdString());
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // Closing flushes the buffered bytes, so the read that follows sees the whole content.
        file.close();
        EXPECT_EQ(WebLinkList::readList(user).state, tovana::StoredFile::State::Damaged);

        const QVariantList rows{link(u"https://a.example"_s, u"A"_s)};
        const auto saved = WebLinkList::saveUserList(u"MenuURL"_s, rows, clock);
        ASSERT_TRUE(saved) << saved.error().toStdString();
        EXPECT_EQ(WebLinkList::readList(user).rows, rows);
        const QStringList copies = QDir(QFileInfo(user).path()).entryList({u"MenuURL.plist.damaged-*"_s});
        // Stops the test unless there is exactly one copy, because taking the first entry of an
        // empty list is not allowed.
        ASSERT_EQ(copies.size(), 1);
        QFile copy(QFileInfo(user).path() + u'/' + copies.first());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged);
        // The next round counts the copies again, and a leftover from this one would disturb that
        // count.
        ASSERT_TRUE(QFile::remove(copy.fileName()));
    }
}

} // namespace
