/*
 * Tests the recent-applications list in three parts: the menu entries made from paths, the list
 * kept as a dictionary of names and paths, and the list's first filling from what the desktop
 * recorded. The menu tests pass factsOf() in place of a catalogue, so a path's own text decides
 * its group, title and whether it can start, and lines() turns the result into strings to compare.
 * The last test uses a real catalogue over a private home and waits for it to load before asking.
 */
#include "Environment.h"
#include "SwitcherDesktop.h"
#include "TestSupport.h"

#include "RecentApplications.h"
#include "SwitcherApplications.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/RecentlyUsed.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Paths named for their facts: "/A/Title" is a launchable application of
// group A (Applications), U (Utilities), D (Development) or O (Other);
// a "!" after the title makes it not launchable.
RecentPathFacts factsOf(const QString& path)
{
    // Skipping empty parts drops the one before the leading slash: "/A/Gone!" gives "A" and
    // "Gone!", so the title becomes "Gone" and launchable is false.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    RecentPathFacts facts;
    const QString group = parts.value(0);
    facts.group = group == u"A"_s   ? RecentGroup::Applications
                  : group == u"U"_s ? RecentGroup::Utilities
                  : group == u"D"_s ? RecentGroup::Development
                                    : RecentGroup::Other;
    facts.title = parts.value(1);
    facts.launchable = !facts.title.endsWith(u'!');
    if (!facts.launchable)
        facts.title.chop(1);
    return facts;
}

// A header becomes its group's number in brackets and an application its title and position, so
// "[1]" is the utilities' header and "Beta 1" an entry.
QStringList lines(const QList<RecentEntry>& entries)
{
    QStringList out;
    for (const RecentEntry& entry : entries) {
        if (entry.isHeader)
            out << u"[%1]"_s.arg(int(entry.group));
        else
            out << u"%1 %2"_s.arg(entry.title).arg(entry.position);
    }
    return out;
}

TEST(RecentMenuEntries, SortsByTitleSkipsWhatCannotStartAndRepeatsNothing)
{
    const QStringList paths{u"/O/zed"_s, u"/A/Beta"_s, u"/U/alpha"_s, u"/A/Gone!"_s, u"/D/Charlie"_s, u"/A/Beta"_s};
    // In sorted order the six paths are alpha 0, Beta 1, the second Beta 2, Charlie 3, Gone 4 and
    // zed 5. The repeat and Gone give no entry but keep their numbers.
    EXPECT_EQ(lines(recentMenuEntries(paths, false, factsOf)),
              (QStringList{u"alpha 0"_s, u"Beta 1"_s, u"Charlie 3"_s, u"zed 5"_s}))
        << "case-blind order; positions count the skipped paths";
}

TEST(RecentMenuEntries, GroupedShowsEachGroupsHeaderOnceInGroupOrder)
{
    // Sorted by a key that mixes the groups, the utilities would land between
    // the applications and their header would come twice.
    const QStringList paths{u"/A/Zeta"_s, u"/U/Terminal"_s, u"/A/Alpha"_s, u"/O/tool"_s, u"/D/Builder"_s,
                            u"/U/Archiver"_s, u"/D/Old IDE!"_s};
    // Old IDE sorts after Builder and takes position 5 without showing, so tool comes at 6;
    // headers take no position.
    EXPECT_EQ(lines(recentMenuEntries(paths, true, factsOf)),
              (QStringList{u"[0]"_s, u"Alpha 0"_s, u"Zeta 1"_s, u"[1]"_s, u"Archiver 2"_s, u"Terminal 3"_s, u"[2]"_s,
                           u"Builder 4"_s, u"[3]"_s, u"tool 6"_s}));
    EXPECT_TRUE(recentMenuEntries({u"/A/Gone!"_s}, true, factsOf).isEmpty()) << "no header without an application";
}

TEST(RecentList, KeepsTextEntriesAndTheLaterPathOfAName)
{
    RecentList list = RecentList::fromDictionary(
        {{u"Alpha"_s, u"/a.desktop"_s}, {u"Broken"_s, 42}, {u"Beta"_s, u"/b.desktop"_s}});
    EXPECT_EQ(list.toDictionary(), (QVariantMap{{u"Alpha"_s, u"/a.desktop"_s}, {u"Beta"_s, u"/b.desktop"_s}}));
    // The name is the key, so this replaces /a.desktop. The next two calls lack a name or a path
    // and change nothing.
    list.add(u"Alpha"_s, u"/other/a.desktop"_s);
    list.add(u""_s, u"/nameless"_s);
    list.add(u"Pathless"_s, u""_s);
    EXPECT_EQ(list.paths(), (QStringList{u"/other/a.desktop"_s, u"/b.desktop"_s}));
}

TEST(RecentList, IsSeededFromTheDesktopsRecentlyUsedApplications)
{
    tovana::test::ScopedXdgHome home;
    tovana::test::SwitcherDesktop desktop(home);
    // The settings come from the environment, so the private home and its desktop files have to be
    // in place first.
    tovana::DesktopEntryCatalog catalogue(tovana::DesktopEntryCatalog::Settings::fromEnvironment());
    catalogue.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.isLoaded(); }, 10000));

    const QList<tovana::RecentlyUsedApplication> used{
        {u"alpha"_s, u"'alpha %u'"_s, {}},           // by desktop-file ID
        {u"org.example.Util"_s, u"'util-tool %u'"_s, {}}, // by its program
        {u"zed"_s, u"'zed %u'"_s, {}},               // a program without an entry
        {u"nowhere"_s, u"'nowhere-tool %u'"_s, {}},  // found nowhere
    };
    const RecentList seeded =
        seededRecentList(used, catalogue, qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts));
    // Four go in and three come out. The utility is keyed by its entry's name and zed, which has
    // no entry, by its program's name.
    EXPECT_EQ(seeded.toDictionary(), (QVariantMap{{u"Alpha"_s, desktop.entry("alpha")},
                                                  {u"Utility Tool"_s, desktop.entry("util")},
                                                  {u"zed"_s, desktop.program("zed")}}));

    // What the recent submenu makes of such paths.
    const RecentPathFacts alpha = recentPathFacts(desktop.entry("alpha"), catalogue);
    EXPECT_TRUE(alpha.launchable);
    EXPECT_EQ(alpha.title, u"Alpha"_s);
    EXPECT_EQ(alpha.group, RecentGroup::Applications);
    EXPECT_EQ(recentPathFacts(desktop.entry("devtool"), catalogue).group, RecentGroup::Development);
    EXPECT_EQ(recentPathFacts(desktop.entry("util"), catalogue).group, RecentGroup::Utilities);
    EXPECT_FALSE(recentPathFacts(desktop.entry("gone"), catalogue).launchable) << "TryExec names no program";
    EXPECT_EQ(recentPathFacts(desktop.program("zed"), catalogue).group, RecentGroup::Other);
    EXPECT_TRUE(recentPathFacts(desktop.program("zed"), catalogue).launchable);
    EXPECT_FALSE(recentPathFacts(home.root() + u"/deleted"_s, catalogue).launchable);
}

} // namespace
