/*
 * Checks which login entry AutoLogin::RemoveAutoLogin removes for a given program path, and what
 * it reports. FakeLoginItemSource supplies the entries or a failure and records the names removed,
 * while the print callback collects the messages, so each case compares the result code, the
 * removals and the text.
 */
#include "AppFixture.h"
#include "AutoLogin.h"

#include "TestSupport.h"

using namespace Qt::StringLiterals;
using Item = LoginItemSource::Item;

namespace {

const QString app = u"/opt/tovana/Tovana 2.app/Contents/MacOS/Tovana 2"_s;

TEST(AutoLogin, OnlyTheLastEntryOfExactlyThisProgramGoes)
{
    const struct {
        const char* label;
        QList<Item> entries;
        QStringList removed;
        QStringList printed;
    } rows[] = {
        {"no entries", {}, {}, {}},
        {"the menu bar's own entry stays", {{u"bar.desktop"_s, u"/usr/bin/tovana-menubar"_s}}, {}, {}},
        {"this program", {{u"bar.desktop"_s, u"/usr/bin/tovana-menubar"_s}, {u"tovana.desktop"_s, app}},
         {u"tovana.desktop"_s}, {}},
        {"listed twice: the last one", {{u"first.desktop"_s, app}, {u"second.desktop"_s, app}},
         {u"second.desktop"_s}, {}},
        {"another letter case is another program",
         {{u"lower.desktop"_s, u"/opt/tovana/tovana 2.app/Contents/MacOS/Tovana 2"_s}}, {}, {}},
        {"entries that cannot be read or start nothing are skipped",
         {{u"broken.desktop"_s, std::nullopt, false}, {u"noexec.desktop"_s, std::nullopt}, {u"tovana.desktop"_s, app}},
         {u"tovana.desktop"_s},
         {u"\n element #1 of 3 of tCFArrayRef is NULL."_s,
          u"\n 'path' key missing from tiledataCFDictionaryRef for element 1."_s, u"\n noexec.desktop"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        FakeLoginItemSource source;
        source.entries = row.entries;
        QStringList printed;
        // The result is 0 in each row, also where nothing matches: a program without an entry is
        // no failure.
        EXPECT_EQ(AutoLogin::RemoveAutoLogin(source, app, [&](const QString& text) { printed << text; }), 0);
        EXPECT_EQ(source.removed, row.removed);
        // In the last row the two messages count differently: the entry at index 0 is "#1 of 3",
        // while the one at index 1 is "element 1".
        EXPECT_EQ(printed, row.printed);
    }
}

TEST(AutoLogin, FailuresChangeNothingAndAreReported)
{
    FakeLoginItemSource source;
    source.entries = {{u"tovana.desktop"_s, app}};
    QStringList printed;
    const auto print = [&](const QString& text) { printed << text; };

    // Only a removal that fails gives 1. A list that cannot be read, or an empty program path,
    // gives 0 below.
    source.removeFailure = u"read-only folder"_s;
    EXPECT_EQ(AutoLogin::RemoveAutoLogin(source, app, print), 1);
    EXPECT_EQ(printed, QStringList{u"\nCFPreferencesAppSynchronize failure.!"_s});

    printed.clear();
    // With removal working again, an entry taken out by either call below would show up in
    // removed.
    source.removeFailure.reset();
    source.listFailure = u"no autostart folder"_s;
    EXPECT_EQ(AutoLogin::RemoveAutoLogin(source, app, print), 0);
    EXPECT_EQ(AutoLogin::RemoveAutoLogin(source, QString(), print), 0);
    EXPECT_TRUE(source.removed.isEmpty());
}

} // namespace
