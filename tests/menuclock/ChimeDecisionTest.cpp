/*
 * Checks the rules that lead from a time of day and a stored settings line to a chime: reading the
 * settings, respecting the quiet hours, choosing the kind of chime, counting the strokes and
 * wording the hour. The functions get all they need as arguments, so each rule is tested alone
 * with a table of inputs and no clock or sound. Hours go in on the 24-hour clock and are reduced
 * to twelve for strokes and speech.
 */
#include "ChimeDecision.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Packs a time the way the quiet-hour limits are written, so 6:45 becomes 645 and compares
// correctly with 700. The numbers serve for ordering only: 700 - 645 is 55, not the 15 minutes in
// between.
int g(int hour, int minute)
{
    return hour * 100 + minute;
}

TEST(ChimeSettings, ReadsTheFieldsThereAreAndLeavesTheRestOff)
{
    // Reading stops at the first field that is not a number, so in "1 x 1" the last 1 is not used.
    // Missing fields stay 0, an eighth is ignored, and values above 1 are kept as they are.
    const struct {
        const char* text;
        ChimeSettings want;
    } cases[] = {
        {"Chimes: 1 0 1 1 1 1 1", {1, 0, 1, 1, 1, 1, 1}},
        {"Chimes: 0 1 0 0 1 0 0", {0, 1, 0, 0, 1, 0, 0}},
        {"Chimes: 1 0 1", {1, 0, 1, 0, 0, 0, 0}},
        {"Chimes: 1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7}},
        {"Chimes: 1 x 1", {1, 0, 0, 0, 0, 0, 0}},
        {"Chimes:", {}},
        {"1 0 1 1 1 1 1", {}}, // the label is part of the format
        {"garbage", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChimeSettings::parse(QString::fromUtf8(c.text)), c.want);
    }
    // A null string, as opposed to the empty one in the table, must also give all settings off.
    EXPECT_EQ(ChimeSettings::parse(QString()), ChimeSettings{});
}

TEST(ChimeSettings, ReadsTheSameUnderAGermanLocale)
{
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    // Without the locale the test would run under the default one and pass without showing
    // anything.
    if (!german.available())
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/deps.sh makes it)";
    EXPECT_EQ(ChimeSettings::parse(u"Chimes: 1 0 1 0 1 1 0"_s), (ChimeSettings{1, 0, 1, 0, 1, 1, 0}));
}

TEST(QuietHours, BothLimitsAreQuietWithAndWithoutMidnightInBetween)
{
    // When the start is later than the end, the quiet time runs over midnight. Both limits belong
    // to it, so with 2200 to 700 a chime at 7:00 is silent and the one at 7:15 sounds. Since a
    // start of 0 switches the rule off, a range that begins exactly at midnight cannot be
    // expressed.
    const struct {
        int start;
        int end;
        int hour;
        int minute;
        bool maySound;
    } cases[] = {
        // 22:00 to 07:00, over midnight.
        {2200, 700, 7, 15, true},
        {2200, 700, 21, 45, true},
        {2200, 700, 22, 0, false},
        {2200, 700, 23, 0, false},
        {2200, 700, 6, 45, false},
        {2200, 700, 7, 0, false},
        {2200, 700, 0, 0, false},
        // 01:00 to 07:00.
        {100, 700, 0, 0, true},
        {100, 700, 0, 30, true},
        {100, 700, 7, 15, true},
        {100, 700, 18, 0, true},
        {100, 700, 1, 0, false},
        {100, 700, 3, 0, false},
        {100, 700, 7, 0, false},
        // 13:00 to 14:00.
        {1300, 1400, 12, 45, true},
        {1300, 1400, 14, 15, true},
        {1300, 1400, 13, 30, false},
        // A start of 0 means no quiet hours, whatever the end.
        {0, 700, 3, 0, true},
        {0, 0, 0, 0, true},
        {0, 2359, 12, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " at " << c.hour << ":" << c.minute);
        EXPECT_EQ(chimesMaySound(g(c.hour, c.minute), c.start, c.end), c.maySound);
    }
}

TEST(QuietHours, GivesBothHalvesOfTheRuleForTheLog)
{
    // Over midnight both halves must hold for a chime to sound: 645 is before 2200 but not after
    // 700, so it stays silent.
    const QuietHoursCheck early = checkQuietHours(g(6, 45), 2200, 700);
    EXPECT_EQ(early.beforeStart, 1);
    EXPECT_EQ(early.afterEnd, 0);
    EXPECT_FALSE(early.maySound);
    // Within one day either half is enough: 1800 is not before 100, but it is after 700, so the
    // chime sounds.
    const QuietHoursCheck late = checkQuietHours(g(18, 0), 100, 700);
    EXPECT_EQ(late.beforeStart, 0);
    EXPECT_EQ(late.afterEnd, 1);
    EXPECT_TRUE(late.maySound);
}

TEST(ChimeKind, EachQuarterChimesOnlyWhenItsSettingIsOnAndTheFullHourAlways)
{
    // The fourth, fifth and sixth fields switch the quarter, the half and the three-quarter chime.
    // The other fields are 0 here to show that they have no part in the choice.
    const ChimeSettings all = ChimeSettings::parse(u"Chimes: 0 0 0 1 1 1 0"_s);
    const ChimeSettings none{};
    const struct {
        int minute;
        const ChimeSettings& settings;
        ChimeKind want;
    } cases[] = {
        {45, all, ChimeKind::ThreeQuarter}, {30, all, ChimeKind::Half},   {15, all, ChimeKind::Quarter},
        {0, all, ChimeKind::FullHour},      {1, all, ChimeKind::None},    {59, all, ChimeKind::None},
        {45, none, ChimeKind::None},        {30, none, ChimeKind::None},  {15, none, ChimeKind::None},
        {0, none, ChimeKind::FullHour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minute);
        EXPECT_EQ(chimeKind(c.minute, c.settings), c.want);
    }
    // Each quarter answers to its own setting only.
    EXPECT_EQ(chimeKind(30, ChimeSettings::parse(u"Chimes: 0 0 0 1 0 1 0"_s)), ChimeKind::None);
    // The other two quarters stay switched on in these lines, so a mixed-up field would give a
    // chime instead of None.
    EXPECT_EQ(chimeKind(15, ChimeSettings::parse(u"Chimes: 0 0 0 0 1 1 0"_s)), ChimeKind::None);
    EXPECT_EQ(chimeKind(45, ChimeSettings::parse(u"Chimes: 0 0 0 1 1 0 0"_s)), ChimeKind::None);
}

TEST(StrokeCount, OneStrokeOrTheHourOnATwelveHourDial)
{
    // An onlyOnce of 0 gives a single stroke at any hour, and 1 or 2 gives the hour. On the dial
    // 15 becomes 3, while 0 and 12 both become 12, so midnight is never left without a stroke.
    const struct {
        int hour;
        int onlyOnce;
        int want;
    } cases[] = {
        {0, 1, 12}, {12, 1, 12}, {15, 1, 3}, {23, 1, 11}, {1, 1, 1}, {11, 1, 11}, {13, 2, 1},
        {0, 0, 1},  {12, 0, 1},  {15, 0, 1}, {23, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << "h onlyOnce " << c.onlyOnce);
        EXPECT_EQ(strokeCount(c.hour, c.onlyOnce), c.want);
    }
}

TEST(SpokenHour, NamesMidnightAndNoonOrUsesTheLocalizedFormats)
{
    const ChimeStringLookup english = [](const QString& key) { return key; };
    const QHash<QString, QString> germanTable = {
        {u"%d%@ "_s, u"%d Uhr %@ "_s},
        {u"Mid Night"_s, u"Mitternacht"_s},
        {u"Noon"_s, u"Mittag"_s},
        {u"%d oClock"_s, u"%d Uhr"_s},
    };
    // A key that is not in the table gives a null string here, so every key the German rows use
    // has to be listed above.
    const ChimeStringLookup german = [&germanTable](const QString& key) { return germanTable.value(key); };
    // A table that puts the marker first, and one whose marker holds a directive.
    const ChimeStringLookup markerFirst = [](const QString& key) {
        return key == u"%d%@ "_s ? u"%@ %d"_s : key;
    };
    const ChimeStringLookup missing = [](const QString&) { return QString(); };
    // Only the form without a marker has words for midnight and noon. With a marker the hour is
    // the remainder of twelve, so 0 and 12 both read as 0 and the marker tells them apart.
    const struct {
        const char* name;
        int hour;
        int oClockFlag;
        QString marker;
        const ChimeStringLookup& lookup;
        QString want;
    } cases[] = {
        {"midnight", 0, 0, u"AM"_s, english, u"Mid Night"_s},
        {"noon", 12, 0, u"PM"_s, english, u"Noon"_s},
        {"afternoon", 15, 0, u"PM"_s, english, u"3 oClock"_s},
        {"late evening", 23, 0, u"PM"_s, english, u"11 oClock"_s},
        {"morning", 1, 0, u"AM"_s, english, u"1 oClock"_s},
        {"with marker at midnight", 0, 1, u"AM"_s, english, u"0AM "_s},
        {"with marker at noon", 12, 1, u"PM"_s, english, u"0PM "_s},
        {"with marker in the afternoon", 15, 1, u"PM"_s, english, u"3PM "_s},
        {"German midnight", 0, 0, u""_s, german, u"Mitternacht"_s},
        {"German afternoon", 15, 0, u""_s, german, u"3 Uhr"_s},
        {"German with marker", 15, 1, u"nachm."_s, german, u"3 Uhr nachm. "_s},
        {"marker first", 9, 1, u"AM"_s, markerFirst, u"AM 9"_s},
        {"a marker holding a directive stays as it is", 9, 1, u"%d%@"_s, english, u"9%d%@ "_s},
        {"a missing translation falls back to the key", 15, 0, u"PM"_s, missing, u"3 oClock"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spokenHour(c.hour, c.oClockFlag, c.marker, c.lookup), c.want);
    }
}

TEST(SpokenHour, OnlyTheFirstDirectivesAreFilledAndNothingElseIsRead)
{
    // Returns the same format for whatever key is asked, which puts the filling alone under test.
    // The format is copied into the lookup because it outlives this call.
    const auto table = [](const QString& format) {
        return ChimeStringLookup([format](const QString&) { return format; });
    };
    // The first %d takes the 3 and the first %@ the empty marker, which leaves two blanks before
    // "oClock". The text is not handed to printf, where %s and %n would read arguments that do not
    // exist.
    EXPECT_EQ(spokenHour(15, 0, {}, table(u"%d %d %s %n %@ oClock"_s)), u"3 %d %s %n  oClock"_s);
    // Each directive is found by its own first place in the text, so the marker may come before
    // the hour and the repeated ones stay as written.
    EXPECT_EQ(spokenHour(15, 1, u"PM"_s, table(u"%@%@ %d%d"_s)), u"PM%@ 3%d"_s);
    EXPECT_EQ(spokenHour(15, 1, u"PM"_s, table(u"no directives"_s)), u"no directives"_s);
}

} // namespace
