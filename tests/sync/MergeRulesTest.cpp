/*
 * Pins down how merge combines a remote list with a local one for a numeric option tag, and how
 * countLocation counts what a tag would take. Small helpers build records in two shapes,
 * positional lists for locations and keyed maps for stocks, and results are reduced to their names
 * so that content and order are compared together. Tags in the tens run against stocks and tags in
 * the twenties against locations. Lists go in and an Outcome with a kind and a list comes out, so
 * no files are needed.
 */
#include "MergeRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace Qt::StringLiterals;
using Kind = MergeRules::Outcome::Kind;

namespace {

// A location named by its city, with its shown-in-menu (slot 10) and
// floating (slot 11) flags.
QVariant location(const char* city, const QVariant& menu, const QVariant& floating)
{
    // Position is meaning here: names() reads the city back from index 1, and the flags must land
    // at 10 and 11, so dropping a filler value would shift them.
    return QVariantList{u"note"_s, QString::fromUtf8(city), u""_s, u"Country"_s, u"Europe/Paris"_s, 1.0, u"CET"_s,
                        u""_s, u""_s, u""_s, menu, floating};
}

// The flag is a QVariant so that a case can store the integer 1, which must not count as checked.
QVariant stock(const char* symbol, const QVariant& checked)
{
    return QVariantMap{{u"1"_s, QString::fromUtf8(symbol)}, {u"10"_s, u"Company"_s}, {u"11"_s, u"kept"_s},
                       {u"checked"_s, checked}};
}

QStringList names(const QVariantList& list)
{
    QStringList out;
    // The stored type picks the lookup, key "1" for a map and index 1 for a list; value(1) gives
    // an empty text for a list too short to have one.
    for (const QVariant& entry : list)
        out << (entry.typeId() == QMetaType::QVariantMap ? entry.toMap().value(u"1"_s).toString()
                                                          : entry.toList().value(1).toString());
    return out;
}

const QVariantList localLocations{location("Home", true, false), location("Work", false, true)};
// Slot flags that are not the boolean true do not count, and a short record cannot be tested.
const QVariantList remoteLocations{
    location("Menu", true, false),
    location("Float", false, true),
    location("Both", true, true),
    location("Neither", false, false),
    location("NumberOne", 1, 1),
    QVariantList{u"note"_s, u"Short"_s},
};

TEST(MergeRules, MergesLocationsByEachOptionTag)
{
    // Tags 21 to 23 replace the local list with the floating, the shown or either kind of entry;
    // 24 to 26 append those same selections after Home and Work. NumberOne holds 1 in both slots,
    // so only 20, which takes the remote list unfiltered, lets it through.
    const struct {
        int tag;
        QStringList expected;
    } cases[] = {
        {20, {u"Menu"_s, u"Float"_s, u"Both"_s, u"Neither"_s, u"NumberOne"_s, u"Short"_s}},
        {21, {u"Float"_s, u"Both"_s}},
        {22, {u"Menu"_s, u"Both"_s}},
        {23, {u"Menu"_s, u"Float"_s, u"Both"_s}},
        {24, {u"Home"_s, u"Work"_s, u"Float"_s, u"Both"_s}},
        {25, {u"Home"_s, u"Work"_s, u"Menu"_s, u"Both"_s}},
        {26, {u"Home"_s, u"Work"_s, u"Menu"_s, u"Float"_s, u"Both"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const MergeRules::Outcome outcome = MergeRules::merge(c.tag, remoteLocations, localLocations);
        ASSERT_EQ(outcome.kind, Kind::Write);
        EXPECT_EQ(names(outcome.list), c.expected);
    }
}

TEST(MergeRules, MergesStocksByEachOptionTagAndKeepsEveryKeyOfTheRecordsTaken)
{
    const QVariantList local{stock("AAPL", true)};
    const QVariantList remote{stock("IBM", true), stock("MSFT", false), stock("ONE", 1), stock("IBM", true)};
    const struct {
        int tag;
        QStringList expected;
    } cases[] = {
        {10, {u"IBM"_s, u"MSFT"_s, u"ONE"_s, u"IBM"_s}},
        {11, {u"AAPL"_s, u"IBM"_s, u"MSFT"_s, u"ONE"_s, u"IBM"_s}}, // nothing de-duplicated
        {12, {u"IBM"_s, u"IBM"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const MergeRules::Outcome outcome = MergeRules::merge(c.tag, remote, local);
        ASSERT_EQ(outcome.kind, Kind::Write);
        EXPECT_EQ(names(outcome.list), c.expected);
        // The four keys are 1, 10, 11 and checked, the last two of the numbered ones being there
        // only to prove that they survive.
        for (const QVariant& record : outcome.list)
            EXPECT_EQ(record.toMap().size(), 4) << "a record lost keys";
    }
    EXPECT_TRUE(MergeRules::merge(12, QVariantList{stock("MSFT", false)}, local).list.isEmpty())
        << "12 with nothing checked leaves an empty list";
}

TEST(MergeRules, WithoutARemoteListOnlyTheAppendingOptionsWriteAndUnknownTagsWriteNothing)
{
    for (const int tag : {10, 12, 20, 21, 22, 23}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(MergeRules::merge(tag, std::nullopt, localLocations).kind, Kind::NoRemoteList);
    }
    for (const int tag : {11, 24, 25, 26}) {
        SCOPED_TRACE(tag);
        const MergeRules::Outcome outcome = MergeRules::merge(tag, std::nullopt, localLocations);
        EXPECT_EQ(outcome.kind, Kind::Write);
        EXPECT_EQ(outcome.list, localLocations);
    }
    // An option nobody offers (a damaged setting) must not empty the local file.
    for (const int tag : {0, 13, 19, 27, 99, -1}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(MergeRules::merge(tag, remoteLocations, localLocations).kind, Kind::UnknownOption);
    }
}

TEST(MergeRules, AppendingTwiceAppendsTwice)
{
    const QVariantList once = MergeRules::merge(26, remoteLocations, localLocations).list;
    const QVariantList twice = MergeRules::merge(26, remoteLocations, once).list;
    // Two local entries, then Menu, Float and Both from each of the two merges.
    EXPECT_EQ(twice.size(), 2 + 3 + 3);
}

TEST(MergeRules, CountsTheLocationsAnOptionTakes)
{
    // Only remote entries count, so 24 gives 2 although its merged list has four.
    const struct {
        int tag;
        qsizetype count;
    } cases[] = {{20, 6}, {21, 2}, {22, 2}, {23, 3}, {24, 2}, {25, 2}, {26, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(MergeRules::countLocation(remoteLocations, c.tag), c.count);
    }
}

} // namespace
