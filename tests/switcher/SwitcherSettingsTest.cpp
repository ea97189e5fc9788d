/*
 * Checks how the switcher's flags are read from two settings domains and how they are written back
 * at an unload. Reading prefers the suite's domain, turns to the earlier one for some missing
 * values, and replaces values it cannot follow with defaults. Writing carries the display flags
 * over once and replaces the recent list each time. Both domains live in one store in a temporary
 * folder, and a second store on that folder shows what reached the disk.
 */
#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "SwitcherSettings.h"

#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class SwitcherSettingsTest : public ::testing::Test {
protected:
    tovana::SettingsDomain& suite() { return store.domain(u"com.norvane.Tovana2"_s); }
    tovana::SettingsDomain& earlier() { return store.domain(u"com.pelorin.Tovana"_s); }

    QTemporaryDir folder;
    tovana::VirtualClock clock{utc(2024, 3, 1, 12, 0)};
    tovana::SettingsStore store{folder.path(), clock};
};

TEST_F(SwitcherSettingsTest, TakesWhatTheSuiteDomainLacksFromTheEarlierVersionsDomain)
{
    // The wanted flags stand in the order VobFlag, RecentFlag, RecentSortFlag, PrefsFlag, with
    // defaults -3, 1, 0, 1. RecentSortFlag is not taken from the earlier domain: its 100 there
    // still gives 0. A stored 0 for VobFlag counts as present, so it gives -3 and hides the
    // earlier -4, while a text counts as absent and lets that -4 through.
    const struct {
        const char* name;
        QVariantMap suite;
        QVariantMap earlier;
        SwitcherFlags wanted;
    } rows[] = {
        {"nothing stored", {}, {}, {-3, 1, 0, 1}},
        {"the suite's values", {{u"VobFlag"_s, -5}, {u"RecentFlag"_s, 0}, {u"RecentSortFlag"_s, 100}, {u"PrefsFlag"_s, 0}},
         {{u"VobFlag"_s, -4}}, {-5, 0, 100, 0}},
        {"the earlier version's", {}, {{u"VobFlag"_s, -4}, {u"RecentFlag"_s, 0}, {u"PrefsFlag"_s, 0}, {u"RecentSortFlag"_s, 100}},
         {-4, 0, 0, 0}},
        {"a stored 0 is icons and names", {{u"VobFlag"_s, 0}}, {{u"VobFlag"_s, -4}}, {-3, 1, 0, 1}},
        {"reals count as numbers", {{u"VobFlag"_s, -4.0}}, {}, {-4, 1, 0, 1}},
        {"odd values", {{u"VobFlag"_s, 7}, {u"RecentFlag"_s, 5}, {u"RecentSortFlag"_s, 50}, {u"PrefsFlag"_s, -1}}, {},
         {-3, 1, 0, 1}},
        {"texts are no numbers", {{u"VobFlag"_s, u"-5"_s}}, {{u"VobFlag"_s, -4}}, {-4, 1, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one store, so both domains are emptied or values of the previous row
        // would leak into this one.
        suite().reset();
        earlier().reset();
        for (auto it = row.suite.begin(); it != row.suite.end(); ++it)
            suite().setValue(it.key(), it.value());
        for (auto it = row.earlier.begin(); it != row.earlier.end(); ++it)
            earlier().setValue(it.key(), it.value());
        tovana::test::LogCapture log;
        const SwitcherFlags flags = readSwitcherFlags(suite(), earlier());
        EXPECT_EQ(flags.VobFlag, row.wanted.VobFlag);
        EXPECT_EQ(flags.RecentFlag, row.wanted.RecentFlag);
        EXPECT_EQ(flags.RecentSortFlag, row.wanted.RecentSortFlag);
        EXPECT_EQ(flags.PrefsFlag, row.wanted.PrefsFlag);
    }
}

TEST_F(SwitcherSettingsTest, SaysWhichStoredValueItCouldNotFollow)
{
    // Both values are numbers but not ones the switcher knows, so defaults are used and the log
    // names each flag with its value.
    suite().setValue(u"VobFlag"_s, 7);
    suite().setValue(u"RecentSortFlag"_s, 50);
    tovana::test::LogCapture log;
    readSwitcherFlags(suite(), earlier());
    EXPECT_TRUE(log.containsPart(u"VobFlag 7"_s)) << log.lines().join(u"\n"_s).toStdString();
    EXPECT_TRUE(log.containsPart(u"RecentSortFlag 50"_s));
}

TEST_F(SwitcherSettingsTest, TheFirstUnloadCarriesTheDisplayValuesOverAndEveryOneTheRecentList)
{
    const SwitcherFlags flags{-4, 0, 100, 1};
    ASSERT_TRUE(writeSwitcherPrefs(suite(), flags, {{u"Alpha"_s, u"/a.desktop"_s}}));
    EXPECT_EQ(suite().integer(u"upgraded"_s), 2);
    EXPECT_EQ(suite().integer(u"VobFlag"_s), -4);
    EXPECT_EQ(suite().integer(u"RecentFlag"_s), 0);
    EXPECT_EQ(suite().integer(u"PrefsFlag"_s), 1);
    EXPECT_FALSE(suite().contains(u"RecentSortFlag"_s)) << "its option item writes it";

    // The first call left upgraded at 2, so this one keeps the stored display flags: VobFlag stays
    // -4 although -5 is passed. The recent list is replaced, not merged, so Alpha is gone.
    ASSERT_TRUE(writeSwitcherPrefs(suite(), {-5, 1, 0, 0}, {{u"Beta"_s, u"/b.desktop"_s}}));
    EXPECT_EQ(suite().integer(u"VobFlag"_s), -4);
    EXPECT_EQ(suite().integer(u"PrefsFlag"_s), 1);
    EXPECT_EQ(suite().dictionary(u"RecentList"_s), (QVariantMap{{u"Beta"_s, u"/b.desktop"_s}}));

    // Written to the file, where the next load (in another process) reads it.
    tovana::SettingsStore other(folder.path(), clock);
    EXPECT_EQ(other.domain(u"com.norvane.Tovana2"_s).dictionary(u"RecentList"_s),
              (QVariantMap{{u"Beta"_s, u"/b.desktop"_s}}));
}

} // namespace
