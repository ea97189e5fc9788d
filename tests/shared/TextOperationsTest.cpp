/*
 * Pins down how the text helpers cut text into lines and CSV text into rows. The two CSV readers
 * are tested apart because they differ: one keys fields by column number and strips quotes, the
 * other keys them by the header line and leaves quotes in place. Both leave empty fields out of a
 * row and give no row for a line without any field. The tables run through one loop each, where
 * SCOPED_TRACE puts the case name into a failure message.
 */
#include "Tovanatsv.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LineSplitting, EndsLinesAtEveryKindOfTerminator)
{
    // A terminator ends a line rather than separating two, so "a\nb\n" gives two lines and not
    // three, while "\n" alone gives one empty line. CR LF counts as a single end, but LF CR as
    // two, so "a\n\rb" has an empty line in the middle.
    const struct {
        const char* name;
        QString text;
        QStringList want;
    } cases[] = {
        {"empty text", u""_s, {}},
        {"one line", u"a"_s, {u"a"_s}},
        {"line feed", u"a\nb"_s, {u"a"_s, u"b"_s}},
        {"carriage return", u"a\rb"_s, {u"a"_s, u"b"_s}},
        {"carriage return and line feed", u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        {"line separator", u"a\u2028b"_s, {u"a"_s, u"b"_s}},
        {"paragraph separator", u"a\u2029b"_s, {u"a"_s, u"b"_s}},
        {"final line feed", u"a\nb\n"_s, {u"a"_s, u"b"_s}},
        {"final carriage return and line feed", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {"terminator alone", u"\n"_s, {u""_s}},
        {"empty line between", u"a\n\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {"two carriage returns", u"a\r\rb"_s, {u"a"_s, u""_s, u"b"_s}},
        {"line feed then carriage return", u"a\n\rb"_s, {u"a"_s, u""_s, u"b"_s}},
        {"mixed", u"a\r\n\nb\rc\u2029"_s, {u"a"_s, u""_s, u"b"_s, u"c"_s}},
        {"tab and vertical tab are not terminators", u"a\tb\vc"_s, {u"a\tb\vc"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kelComponentsSeparatedByLineSeparators(c.text), c.want);
    }
}

TEST(ColumnNumberedCsv, ReadsAQuoteLineAndSkipsAComment)
{
    // The empty third field leaves no key "3" but still counts as a column, so "+0.3" lands under
    // "4". Keys start at 1 and values stay text.
    const QList<QVariantMap> rows = kelarrayIndexFromCSV(u"\"IBM\",84.5,,\"+0.3\"\n# symbol,last,,change"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantMap{{u"1"_s, u"IBM"_s}, {u"2"_s, u"84.5"_s}, {u"4"_s, u"+0.3"_s}}));
}

TEST(ColumnNumberedCsv, SplitsAtEveryCommaAndDropsLinesWithoutFields)
{
    // Quotes are removed but do not group: "Acme, Inc",5 becomes three columns, and the blank
    // before Inc survives. A # further along a line is plain data, as in C,#2.
    const struct {
        const char* name;
        QString text;
        QList<QVariantMap> want;
    } cases[] = {
        {"quotes do not protect a comma", u"\"Acme, Inc\",5"_s,
         {{{u"1"_s, u"Acme"_s}, {u"2"_s, u" Inc"_s}, {u"3"_s, u"5"_s}}}},
        {"quotes inside a field go too", u"a\"b\"c"_s, {{{u"1"_s, u"abc"_s}}}},
        {"only commas", u",,,"_s, {}},
        {"empty lines and a comment between quote lines", u"A,1\r\n\r\n#x\r\nB,2\r\n"_s,
         {{{u"1"_s, u"A"_s}, {u"2"_s, u"1"_s}}, {{u"1"_s, u"B"_s}, {u"2"_s, u"2"_s}}}},
        {"a comment only at the start of a line", u"C,#2"_s, {{{u"1"_s, u"C"_s}, {u"2"_s, u"#2"_s}}}},
        {"blanks are kept", u" D , 3"_s, {{{u"1"_s, u" D "_s}, {u"2"_s, u" 3"_s}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kelarrayIndexFromCSV(c.text), c.want);
    }
}

TEST(HeaderKeyedCsv, MapsEachLineByTheFirstRemainingLine)
{
    const struct {
        const char* name;
        QString text;
        QList<QVariantMap> want;
    } cases[] = {
        {"fields under their header names, quotes kept", u"Symbol,Price,Change\nIBM,84.5,\n\"X\",1,-2"_s,
         {{{u"Symbol"_s, u"IBM"_s}, {u"Price"_s, u"84.5"_s}},
          {{u"Symbol"_s, u"\"X\""_s}, {u"Price"_s, u"1"_s}, {u"Change"_s, u"-2"_s}}}},
        {"a comment before the header", u"# made by hand\nA,B\n1,2"_s, {{{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}}}},
        {"columns beyond the header are dropped", u"A\n1,2,3"_s, {{{u"A"_s, u"1"_s}}}},
        {"columns beyond the line are missing", u"A,B,C\n1"_s, {{{u"A"_s, u"1"_s}}}},
        {"a line with only empty fields", u"A,B\n,\n3,4"_s, {{{u"A"_s, u"3"_s}, {u"B"_s, u"4"_s}}}},
        {"a column without a header name", u"A,,C\n1,2,3"_s, {{{u"A"_s, u"1"_s}, {u"C"_s, u"3"_s}}}},
        {"header only", u"A,B\n"_s, {}},
        {"empty text", u""_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arrayFromCSV(c.text), c.want);
    }
}

TEST(TabSeparatedText, IsNotReadYet)
{
    EXPECT_TRUE(arrayFromTSV(u"A\tB\n1\t2"_s).isEmpty());
}

} // namespace
