/*
 * Checks the helpers that open desktop programs, look up labelled values and sort table rows. The
 * launch tests put fake programs in a folder, call a helper with a RecordingDesktopServices and
 * compare the recorded requests, which shows both the chosen program and its arguments. Requests
 * pile up in the fixture's recorder for the length of one test, which matters wherever a total is
 * compared. The row tests sort a copy of a table and compare one column of the result, then
 * examine the pairwise comparison by itself.
 */
#include "AddressMultiValue.h"
#include "AddressUtils.h"

#include "Environment.h"
#include "FakePrograms.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "desktop/RecordingDesktopServices.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = tovana::RecordingDesktopServices::Kind;
using Request = tovana::RecordingDesktopServices::Request;

namespace {

// PATH holds only a private folder, where the test puts the programs it
// pretends are installed; nothing is ever started.
class LaunchTables : public ::testing::Test {
protected:
    tovana::test::FakePrograms programs;
    tovana::RecordingDesktopServices desktop;
};

TEST_F(LaunchTables, PreferencePanesStartTheFirstInstalledSettingsProgram)
{
    // The same pane needs a different argument for each settings program. The GNOME case installs
    // two programs to show that gnome-control-center is preferred when systemsettings is there as
    // well.
    const struct {
        const char* name;
        std::vector<const char*> installed;
        const char* program; // empty: nothing started
        QStringList arguments;
    } cases[] = {
        {"GNOME", {"gnome-control-center", "systemsettings"}, "gnome-control-center", {u"datetime"_s}},
        {"Plasma 6", {"systemsettings"}, "systemsettings", {u"kcm_clock"_s}},
        {"Plasma 5", {"systemsettings5"}, "systemsettings5", {u"clock"_s}},
        {"neither", {}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, or a program installed for an earlier case would
        // still be found and the "neither" case could not be staged.
        QDir(programs.folder()).removeRecursively();
        QDir().mkpath(programs.folder());
        for (const char* program : c.installed)
            programs.install(program);
        tovana::RecordingDesktopServices recording;
        tovana::test::LogCapture log;
        TovanaOpenPreferencesPanel(u"DateAndTime.prefPane"_s, recording);
        // The pointer is set in every case, so the test looks at the first character: an empty
        // text means that no start is expected, just one log line.
        if (*c.program) {
            EXPECT_EQ(recording.requests(),
                      (QList<Request>{{Kind::StartProgram, programs.folder() + u'/' + QString::fromUtf8(c.program), c.arguments}}));
        } else {
            EXPECT_TRUE(recording.requests().isEmpty());
            EXPECT_EQ(log.lines().size(), 1);
        }
    }
}

TEST_F(LaunchTables, PanesWithoutACounterpartOnlyLog)
{
    programs.install("gnome-control-center");
    // The second name differs from the known pane in case alone, so names must match exactly. The
    // empty and the 300 character names stand for input that fits no pane.
    for (const QString& pane : {u"Speech.prefPane"_s, u"dateandtime.prefPane"_s, u""_s, QString(300, u'x')}) {
        SCOPED_TRACE(pane.left(20).toStdString());
        tovana::test::LogCapture log;
        TovanaOpenPreferencesPanel(pane, desktop);
        EXPECT_EQ(log.lines().size(), 1);
    }
    EXPECT_TRUE(desktop.requests().isEmpty());
}

TEST_F(LaunchTables, CreatorCodesStartTheirProgramOrSayWhyNot)
{
    const QString calendar = programs.install("korganizer");
    const QString snipvault = programs.install("snipvault");
    EXPECT_TRUE(MyLaunchApplicationByCreator(u"wrbt"_s, desktop).ok());
    EXPECT_TRUE(MyLaunchApplicationByCreator(u"Snvt"_s, desktop).ok());
    EXPECT_EQ(desktop.requests(),
              (QList<Request>{{Kind::StartProgram, calendar, {}}, {Kind::StartProgram, snipvault, {}}}));

    // With its program gone, "Snvt" must now fail although it worked above, so the lookup has to
    // see the folder as it is at the time of the call. "snvt" fails because case counts in creator
    // codes.
    QFile::remove(snipvault);
    for (const QString& creator : {u"Snvt"_s, u"snvt"_s, u"OPIM"_s, u""_s}) {
        SCOPED_TRACE(creator.toStdString());
        const tovana::Status status = MyLaunchApplicationByCreator(creator, desktop);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.error().isEmpty());
    }
    // The two requests are those of the successful starts above; the four failed calls must not
    // add to them.
    EXPECT_EQ(desktop.requests().size(), 2);

    // korganizer is still installed, so this call gets past the lookup and fails at the desktop
    // service, whose own message must reach the caller.
    desktop.failWith(u"refused"_s);
    EXPECT_EQ(MyLaunchApplicationByCreator(u"wrbt"_s, desktop).error(), u"refused"_s);
}

TEST(FindFirstMatch, FindsTheFirstEqualLabelOrLeavesTheIndexAlone)
{
    // "work" occurs twice so that the first hit, 1, can be told from the second, 2. "Home" must
    // pass over "home" at 0 and land on 3.
    const AddressMultiValue values{{u"home"_s, u"a"_s}, {u"work"_s, u"b"_s}, {u"work"_s, u"c"_s}, {u"Home"_s, u"d"_s}};
    const struct {
        const char* label;
        const AddressMultiValue* in;
        bool found;
        qsizetype index;
    } cases[] = {
        {"home", &values, true, 0},
        {"work", &values, true, 1},
        {"Home", &values, true, 3},
        {"other", &values, false, 99},
        {"", &values, false, 99},
    };
    const AddressMultiValue empty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // 99 lies outside the list, so finding it unchanged after a failed search shows that the
        // index was not written.
        qsizetype index = 99;
        EXPECT_EQ(FindFirstMatch(*c.in, QString::fromUtf8(c.label), &index), c.found);
        EXPECT_EQ(index, c.index);
    }
    qsizetype index = 99;
    EXPECT_FALSE(FindFirstMatch(empty, u"home"_s, &index));
    EXPECT_EQ(index, 99);
}

// The first cell of each row, for comparing orders at a glance.
QStringList firstCells(const QList<QVariantList>& rows, int column)
{
    // A row too short for the column yields "-", which keeps missing cells visible in the compared
    // order.
    QStringList cells;
    for (const QVariantList& row : rows)
        cells << (column < row.size() ? row.at(column).toString() : u"-"_s);
    return cells;
}

TEST(RowOrder, SortsByTheColumnOfTheContext)
{
    using Rows = QList<QVariantList>;
    // In the mixed column 10 comes before 9 because the cells are compared as texts: "1" sorts
    // before "9", and "10" before "1a" because "0" sorts before "a". In the column of numbers 9
    // comes before 10.
    const struct {
        const char* name;
        Rows rows;
        RowSortContext context;
        QStringList order; // the sorted column, "-" for a missing cell
    } cases[] = {
        {"numbers compare as numbers", {{10}, {9}, {100}, {-1.5}}, {u"0"_s}, {u"-1.5"_s, u"9"_s, u"10"_s, u"100"_s}},
        {"texts compare without case",
         {{u"b"_s}, {u"B"_s}, {u"a"_s}, {u"C"_s}}, {u"0"_s}, {u"a"_s, u"b"_s, u"B"_s, u"C"_s}},
        {"numbers and texts in one column meet as texts",
         {{9}, {u"1a"_s}, {10}, {u"Zed"_s}}, {u"0"_s}, {u"10"_s, u"1a"_s, u"9"_s, u"Zed"_s}},
        {"descending", {{1}, {3}, {2}}, {u"0"_s, true}, {u"3"_s, u"2"_s, u"1"_s}},
        {"a later column", {{u"x"_s, 2}, {u"y"_s, 1}}, {u"1"_s}, {u"1"_s, u"2"_s}},
        {"short rows come before any value",
         {{u"x"_s, 5}, {u"y"_s}, {u"z"_s, -7}, {}}, {u"1"_s}, {u"-"_s, u"-"_s, u"-7"_s, u"5"_s}},
        {"short rows come last when descending",
         {{u"y"_s}, {u"x"_s, 5}, {u"z"_s, -7}}, {u"1"_s, true}, {u"5"_s, u"-7"_s, u"-"_s}},
        {"no column keeps the order", {{3}, {1}, {2}}, {u""_s}, {u"3"_s, u"1"_s, u"2"_s}},
        {"a column past every row keeps the order", {{3}, {1}}, {u"7"_s}, {u"-"_s, u"-"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sorting happens in place and the cases are const, so each one works on its own copy.
        Rows rows = c.rows;
        sortRowsByContext(rows, c.context);
        // toInt() gives 0 for an empty column text, so the "no column" case shows the cells of
        // column 0 and finds them in their first order.
        EXPECT_EQ(firstCells(rows, c.context.column.toInt()), c.order);
    }
}

TEST(RowOrder, EqualRowsKeepTheirOrder)
{
    // "a", "A" and "a" are equal without case, so they come before "b" in the order they were
    // added. The second cell numbers the rows, which gives 1, 2, 4, 3.
    QList<QVariantList> rows{{u"a"_s, 1}, {u"A"_s, 2}, {u"b"_s, 3}, {u"a"_s, 4}};
    sortRowsByContext(rows, {u"0"_s});
    EXPECT_EQ(firstCells(rows, 1), (QStringList{u"1"_s, u"2"_s, u"4"_s, u"3"_s}));
}

// Every triple of a mixed set obeys the rules of a strict weak order, so
// sorting is well defined whatever rows a table holds.
TEST(RowOrder, PairwiseOrderIsAStrictWeakOrder)
{
    // These values are picked to break a careless comparison. Using numbers where both cells are
    // numbers and texts elsewhere would run in a circle: 9 < 10, "10" < "1a", "1a" < "9". A plain
    // NaN comparison would make NaN equal to both 2.5 and 9, although those two differ.
    const QList<QVariantList> values{{9}, {10}, {u"1a"_s}, {u"9"_s}, {u"A"_s}, {u"a"_s}, {}, {qQNaN()}, {2.5}, {true}};
    for (const bool asText : {false, true}) {
        const RowSortContext context{u"0"_s, false, asText};
        auto less = [&](const QVariantList& a, const QVariantList& b) { return ORDER_BY_CONTEXT2(a, b, context) < 0; };
        // Two rows count as equal when neither comes before the other. This equality must carry
        // over from pair to pair too, which the last check of the inner loop tests.
        auto same = [&](const QVariantList& a, const QVariantList& b) { return !less(a, b) && !less(b, a); };
        for (const QVariantList& a : values) {
            EXPECT_FALSE(less(a, a));
            for (const QVariantList& b : values) {
                if (less(a, b)) {
                    EXPECT_FALSE(less(b, a));
                }
                for (const QVariantList& d : values) {
                    if (less(a, b) && less(b, d)) {
                        EXPECT_TRUE(less(a, d));
                    }
                    if (same(a, b) && same(b, d)) {
                        EXPECT_TRUE(same(a, d));
                    }
                }
            }
        }
    }
}

TEST(RowOrder, DebugLinesNameBothCells)
{
    tovana::test::ScopedDebugLevel debug(1);
    tovana::test::LogCapture log;
    // The last flag asks for comparison as text, so 9 is taken as "9" and comes before "x". The
    // logged line holds the result, -1, and then both cells.
    EXPECT_TRUE(ORDER_BY_CONTEXT2({9}, {u"x"_s}, {u"0"_s, false, true}) < 0);
    EXPECT_TRUE(log.contains(u"order: -1, f 9, s x"_s)) << log.lines().join(u'\n').toStdString();
}

} // namespace
