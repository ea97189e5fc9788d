/*
 * Checks the reading of desktop entries, the argument list made from their Exec line, and the
 * language keys made from a locale name. Most parsing tests pass text straight to the parser under
 * a fixed ID and path, and only the size and file type test touches the disk. Results hold either
 * a value or an error text, so each test asserts which one it got before using it. The launch
 * tests fill in an entry by hand and so don't depend on the parser.
 */
#include "TestSupport.h"

#include "applications/DesktopEntry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::DesktopEntry;

namespace {

tovana::Result<DesktopEntry> parse(const char* text, const QStringList& languages = {})
{
    // The ID and path come from the caller, not from the text, and are expected back unchanged in
    // the entry. Without languages the plain Name is used.
    return tovana::parseDesktopEntry(QByteArray(text), u"fixture.desktop"_s, u"/apps/fixture.desktop"_s, languages);
}

TEST(DesktopEntry, ReadsTheApplicationsKeysWithTheirEscapesAndLists)
{
    // The wanted languages are de_CH and then de. The file has de and de_AT, so de_CH finds
    // nothing and de gives "Texteditor"; de_AT is not taken as a near match.
    const tovana::Result<DesktopEntry> entry = parse(
        "# a comment\n"
        "[Desktop Entry]\n"
        "Type = Application\n"
        "Name=Text\\sEditor\n"
        "Name[de]=Texteditor\n"
        "Name[de_AT]=Texteditor (AT)\n"
        "GenericName=Editor\n"
        "Exec=editor %F\n"
        "TryExec=editor\n"
        "Icon=accessories-text-editor\n"
        "StartupWMClass=Editor\n"
        "Categories=Utility;TextEditor;Semi\\;Colon;\n"
        "OnlyShowIn=GNOME;XFCE;\n"
        "NoDisplay=true\n"
        "Terminal=false\n"
        "Name=Written twice\n"
        "\n"
        "[Desktop Action new]\n"
        "Name=New window\n"
        "Exec=editor --new\n",
        {u"de_CH"_s, u"de"_s});
    ASSERT_TRUE(entry) << entry.error().toStdString();
    EXPECT_EQ(entry->id, u"fixture.desktop"_s);
    EXPECT_EQ(entry->path, u"/apps/fixture.desktop"_s);
    EXPECT_EQ(entry->name, u"Texteditor"_s) << "the first language the file has";
    EXPECT_EQ(entry->genericName, u"Editor"_s);
    EXPECT_EQ(entry->exec, u"editor %F"_s) << "the first Exec, not the action's";
    EXPECT_EQ(entry->tryExec, u"editor"_s);
    EXPECT_EQ(entry->icon, u"accessories-text-editor"_s);
    EXPECT_EQ(entry->startupWMClass, u"Editor"_s);
    // In the file the third item reads "Semi\;Colon". The escaped semicolon belongs to the text,
    // so there are three items and not four, and the closing semicolon adds no empty one.
    EXPECT_EQ(entry->categories, (QStringList{u"Utility"_s, u"TextEditor"_s, u"Semi;Colon"_s}));
    EXPECT_EQ(entry->onlyShowIn, (QStringList{u"GNOME"_s, u"XFCE"_s}));
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->terminal);
    EXPECT_FALSE(entry->hidden);

    // With no language asked for the plain Name is read, and its "\s" becomes a space.
    const tovana::Result<DesktopEntry> plain = parse("[Desktop Entry]\nType=Application\nName=Text\\sEditor\nExec=e\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, u"Text Editor"_s);
}

TEST(DesktopEntry, AHiddenEntryIsHiddenWhateverElseItLacks)
{
    // Type, Name and Exec are all missing, and each of these alone gets an entry refused in the
    // next test. Hidden has to be honoured before those checks, or such a file could not mask
    // another one.
    const tovana::Result<DesktopEntry> entry = parse("[Desktop Entry]\nHidden=true\n");
    ASSERT_TRUE(entry) << entry.error().toStdString();
    EXPECT_TRUE(entry->hidden);
}

TEST(DesktopEntry, RefusesFilesThatAreNoApplicationEntry)
{
    // The reason is a part of the error text, so a row passes only when it is refused for the
    // fault it was written for. An Exec line with nothing but a space counts as missing.
    const struct {
        const char* text;
        const char* reason;
    } rows[] = {
        {"", "no [Desktop Entry]"},
        {"Name=x\n[Desktop Entry]\n", "before its [Desktop Entry]"},
        {"[Other]\nName=x\n[Desktop Entry]\nType=Application\nName=x\nExec=x\n", "first group"},
        {"[Desktop Entry]\nType=Link\nName=x\nURL=http://example.org\n", "Type Link"},
        {"[Desktop Entry]\nName=x\nExec=x\n", "no Type"},
        {"[Desktop Entry]\nType=Application\nExec=x\n", "no Name"},
        {"[Desktop Entry]\nType=Application\nName=x\nExec= \n", "no Exec"},
        {"[Desktop Entry]\nType=Application\nName=\xff\xfe\nExec=x\n", "UTF-8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const tovana::Result<DesktopEntry> entry = parse(row.text);
        ASSERT_FALSE(entry);
        EXPECT_TRUE(entry.error().contains(QString::fromUtf8(row.reason))) << entry.error().toStdString();
    }
}

TEST(DesktopEntry, ReadsOnlyRegularFilesOfBoundedSize)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(u"big.desktop"_s);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=x\nExec=x\n");
    // The filler is one long comment line after a complete entry, so the size is the only ground
    // for refusal. The file exceeds the limit by the length of the entry above.
    file.write(QByteArray(tovana::maxDesktopEntryBytes, '#'));
    // Writes out what is still buffered, so that the reader sees the full size.
    file.close();
    EXPECT_FALSE(tovana::readDesktopEntry(big, u"big.desktop"_s, {}));
    EXPECT_FALSE(tovana::readDesktopEntry(dir.path(), u"folder.desktop"_s, {}));
    EXPECT_FALSE(tovana::readDesktopEntry(dir.filePath(u"missing.desktop"_s), u"missing.desktop"_s, {}));
}

TEST(DesktopEntry, TurnsTheExecLineIntoAnArgumentListWithoutFiles)
{
    // An argument that is only a file code disappears, while "--open=%u" keeps its "--open=". "%i"
    // becomes two arguments, and "%c" stays within one even though the name has a space. Inside
    // quotes "%f" is left as it stands, and a semicolon or "$" has no special meaning. An empty
    // pair of quotes does give an empty argument.
    const struct {
        const char* exec;
        QStringList arguments;
    } rows[] = {
        {"editor", {u"editor"_s}},
        {"editor %F", {u"editor"_s}},
        {"editor --open=%u --x", {u"editor"_s, u"--open="_s, u"--x"_s}},
        {"editor %U %f %u %D %N %v %m", {u"editor"_s}},
        {"editor %i", {u"editor"_s, u"--icon"_s, u"fixture-icon"_s}},
        {"editor --title=%c", {u"editor"_s, u"--title=Fixture Editor"_s}},
        {"editor %k", {u"editor"_s, u"/apps/fixture.desktop"_s}},
        {"editor 100%%", {u"editor"_s, u"100%"_s}},
        {"\"/opt/My Editor/bin/editor\" --x", {u"/opt/My Editor/bin/editor"_s, u"--x"_s}},
        {"sh -c \"echo \\\"$HOME\\\" \\$PATH \\`x\\` \\\\ ; rm -rf / %f\"",
         {u"sh"_s, u"-c"_s, u"echo \"$HOME\" $PATH `x` \\ ; rm -rf / %f"_s}},
        {"editor \"\"", {u"editor"_s, QString()}},
        {"editor  --two   spaces", {u"editor"_s, u"--two"_s, u"spaces"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.exec);
        DesktopEntry entry;
        // These three fields are what "%c", "%i" and "%k" are filled from.
        entry.name = u"Fixture Editor"_s;
        entry.icon = u"fixture-icon"_s;
        entry.path = u"/apps/fixture.desktop"_s;
        entry.exec = QString::fromUtf8(row.exec);
        const tovana::Result<QStringList> arguments = tovana::launchArguments(entry);
        ASSERT_TRUE(arguments) << arguments.error().toStdString();
        EXPECT_EQ(*arguments, row.arguments);
    }
}

TEST(DesktopEntry, RefusesExecLinesItCannotStartSafely)
{
    // In turn: an unknown code, a quote without its end, a "%" with nothing after it, no program
    // left once the code is dropped, and "%i" inside a longer argument, where it can't become two.
    for (const char* exec : {"editor %x", "editor \"unclosed", "editor %", "%f", "editor --icon=%i"}) {
        SCOPED_TRACE(exec);
        DesktopEntry entry;
        entry.exec = QString::fromUtf8(exec);
        EXPECT_FALSE(tovana::launchArguments(entry));
    }
    // Without an icon "%i" leaves nothing behind, not even "--icon". A refusal would give an empty
    // list here and fail the comparison.
    DesktopEntry noIcon;
    noIcon.exec = u"editor %i"_s;
    EXPECT_EQ(tovana::launchArguments(noIcon).valueOr({}), QStringList{u"editor"_s});
}

TEST(DesktopEntry, MatchesLocaleKeysInTheDesktopEntryOrder)
{
    // The encoding is dropped, and the keys run from the most exact to the plainest.
    // "sr_YU.UTF-8@Latn" gives country with modifier, country, modifier, then language alone. "C"
    // and "POSIX" name no language, so they give no keys.
    const struct {
        const char* locale;
        QStringList keys;
    } rows[] = {
        {"sr_YU.UTF-8@Latn", {u"sr_YU@Latn"_s, u"sr_YU"_s, u"sr@Latn"_s, u"sr"_s}},
        {"de_DE.UTF-8", {u"de_DE"_s, u"de"_s}},
        {"fr", {u"fr"_s}},
        {"ca@valencia", {u"ca@valencia"_s, u"ca"_s}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(tovana::desktopEntryLanguages(QString::fromUtf8(row.locale)), row.keys);
    }
}

} // namespace
