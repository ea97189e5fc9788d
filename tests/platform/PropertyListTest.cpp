/*
 * Tests a property list reader and writer: values go to XML and back, XML and binary input is
 * parsed, and files are written and read in a temporary folder. Expected results are built as
 * QVariant trees and compared through sameValue, which is stricter than QVariant equality;
 * parsedOrFail turns a refused parse into a test failure plus an invalid QVariant. Fixed inputs
 * come from a test data folder through testFile, while wrapXml and BinaryPlist assemble small or
 * damaged ones in memory. Limits are probed just inside and just past the bound, and many refusal
 * tests also check the error text, so that a failure for another reason does not pass.
 */
#include "plist/PropertyList.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unistd.h>

using namespace Qt::StringLiterals;
namespace plist = tovana::PropertyList;

namespace {

// ADD_FAILURE marks the running test as failed but does not return, so a file that cannot be
// opened yields empty bytes and the caller carries on. A test that expects a parse error therefore
// still fails when its input file is absent.
QByteArray testFile(const char* name)
{
    QFile file(QStringLiteral(TOVANA_PLIST_TESTDATA) + u'/' + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot open test file " << name;
    return file.readAll();
}


// Consecutive byte values starting at first: bytesFrom(200, 50) gives 200 to 249. Callers keep
// first + count within 256 so that no value wraps.
QByteArray bytesFrom(int first, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// Equality that QVariant's own operator does not give: the same type at every
// level (true is not 1, 1 is not 1.0), NaN equal to NaN, -0 distinct from 0.
testing::AssertionResult sameValue(const QVariant& want, const QVariant& got, const QString& where = u"/"_s)
{
    // Builds the failure text with the path to the differing value, such as /Nested/Deep/Bytes/.
    // Both values are streamed through QDebug so that their types show too, which matters when 1
    // and 1.0 would otherwise look alike.
    const auto mismatch = [&](const QString& what) {
        QString wantText, gotText;
        QDebug(&wantText) << want;
        QDebug(&gotText) << got;
        return testing::AssertionFailure() << "at " << where.toStdString() << ": " << what.toStdString()
                                           << "\n  want " << wantText.toStdString() << "\n  got  "
                                           << gotText.toStdString();
    };
    // Must come first: the branches below convert both sides to the type of want, and such a
    // conversion would hide a difference like true against 1.
    if (want.typeId() != got.typeId())
        return mismatch(u"types differ"_s);
    switch (want.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap a = want.toMap(), b = got.toMap();
        // keys() comes back sorted, so the order of insertion does not matter. Once the key lists
        // match, b.value() in the loop below finds an entry for each key and cannot fall back to a
        // default value.
        if (a.keys() != b.keys())
            return mismatch(u"keys differ"_s);
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (auto r = sameValue(it.value(), b.value(it.key()), where + it.key() + u'/'); !r)
                return r;
        }
        return testing::AssertionSuccess();
    }
    case QMetaType::QVariantList: {
        const QVariantList a = want.toList(), b = got.toList();
        // Equal lengths are needed before the loop, which indexes both lists by the positions of
        // the first.
        if (a.size() != b.size())
            return mismatch(u"lengths differ"_s);
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (auto r = sameValue(a[i], b[i], where + QString::number(i) + u'/'); !r)
                return r;
        }
        return testing::AssertionSuccess();
    }
    case QMetaType::Double: {
        const double a = want.toDouble(), b = got.toDouble();
        // NaN compares unequal to itself, so without this test the comparison below would report
        // two NaNs as different.
        if (std::isnan(a) && std::isnan(b))
            return testing::AssertionSuccess();
        // -0.0 == 0.0 is true in C++, so the sign bit is compared separately to catch a lost minus
        // sign.
        if (a != b || std::signbit(a) != std::signbit(b))
            return mismatch(u"reals differ"_s);
        return testing::AssertionSuccess();
    }
    case QMetaType::QDateTime:
        // QDateTime equality compares moments in time, so a local time for the same instant would
        // pass the check below. The time spec is tested on the parsed side to insist on UTC.
        if (got.toDateTime().timeSpec() != Qt::UTC)
            return mismatch(u"date not in UTC"_s);
        return want.toDateTime() == got.toDateTime() ? testing::AssertionSuccess() : mismatch(u"dates differ"_s);
    default:
        // Booleans, signed and unsigned integers, strings and byte arrays end here. The types are
        // already known to be equal, so this compares plain contents; a null string and an empty
        // one count as the same.
        return want == got ? testing::AssertionSuccess() : mismatch(u"values differ"_s);
    }
}

// The value standard.plist holds.
QVariantMap standardValue()
{
    // Both edges of the integer range appear in this tree: Lowest is -2^63 and Huge is 2^64 - 1,
    // which fits only the unsigned type. Whole and MinusZero are reals that a careless writer
    // would turn into integers or plain zero.
    QVariantMap deep{{u"Bytes"_s, bytesFrom(200, 50)}};
    QVariantMap nested{{u"Deep"_s, deep}, {u"No Entries"_s, QVariantMap()}, {u"No Items"_s, QVariantList()}};
    return {
        {u"Alarm Names"_s, QVariantList{u"Wake"_s, u"Tea & <biscuits> \"now\""_s, u""_s}},
        {u"Big"_s, 1e20},
        {u"Blob"_s, bytesFrom(0, 100)},
        {u"City"_s, u"Zürich 東京 😀"_s},
        {u"Count"_s, qlonglong(42)},
        {u"Empty Data"_s, QByteArray()},
        {u"Enabled"_s, true},
        {u"Huge"_s, qulonglong(18446744073709551615ULL)},
        {u"LastRun"_s, utc(2024, 3, 5, 7, 8, 9)},
        {u"Lowest"_s, qlonglong(std::numeric_limits<qint64>::min())},
        {u"MinusZero"_s, -0.0},
        {u"Muted"_s, false},
        {u"Nested"_s, nested},
        {u"Ratio"_s, 1.5},
        {u"Tenth"_s, 0.1},
        {u"Whole"_s, 3.0},
    };
}

// The body goes in raw, with no escaping or checking, so callers can pass broken markup, invalid
// UTF-8 or nothing at all.
QByteArray wrapXml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function.
// On failure the caller gets an invalid QVariant, whose type differs from that of a real expected
// value, so sameValue fails as well instead of reading a value that is not there.
QVariant parsedOrFail(const QByteArray& bytes, const plist::Limits& limits = {})
{
    const auto result = plist::parse(bytes, limits);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.ok() ? result.value() : QVariant();
}

} // namespace

// ---- XML -------------------------------------------------------------------

TEST(PropertyListXml, WritesTheStandardLayoutByteForByte)
{
    // Compares bytes rather than parsed values, so a change in indentation, key order or line
    // wrapping fails here even if the result still reads back the same.
    const auto xml = plist::toXml(standardValue());
    ASSERT_TRUE(xml.ok()) << xml.error().toStdString();
    EXPECT_EQ(*xml, testFile("standard.plist"));
}

TEST(PropertyListXml, ReadsTheStandardFileWithEveryTypeKeptDistinct)
{
    // Together with the byte comparison above this ties standardValue and the file to each other
    // in both directions: a change to one needs the same change in the other.
    EXPECT_TRUE(sameValue(standardValue(), parsedOrFail(testFile("standard.plist"))));
}

TEST(PropertyListXml, ReadsHandEditedFilesWithCommentsCdataAndReferences)
{
    // The list of reals needs sameValue's special handling: -0.0 must keep its sign and NaN must
    // match NaN. Of the dates, one carries 250 milliseconds and two fall on 29 February of a leap
    // year.
    const QVariantMap want{
        {u""_s, u"empty key"_s},
        {u"blank"_s, u""_s},
        {u"cdata"_s, u"<b>bold</b> & raw tail"_s},
        {u"references"_s, u"AB😀 'q' \""_s},
        {u"split  key"_s, qlonglong(31)},
        {u"negative"_s, qlonglong(-12)},
        {u"plus"_s, qlonglong(5)},
        {u"reals"_s, QVariantList{-0.0, std::nan(""), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 2.5e-3, 7.0}},
        {u"dates"_s, QVariantList{utc(2001, 1, 1, 0, 0, 0), utc(2024, 2, 29, 23, 59, 58, 250),
                                  utc(2024, 2, 29, 23, 59, 58)}},
        {u"data"_s, QByteArray("Hello")},
        {u"flags"_s, QVariantList{true, false}},
    };
    EXPECT_TRUE(sameValue(want, parsedOrFail(testFile("lenient.plist"))));
}

TEST(PropertyListXml, ReadsSmallFormsOfEachValue)
{
    // Worked values: 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds,
    // hence the unsigned result. 01:30 at offset +01:30 is midnight UTC, and .123456 seconds keeps
    // 123 milliseconds. The literal "\x1b" "b" is split because a hex escape takes every hex digit
    // after it, and the letter b would be read as part of the number.
    const struct {
        const char* name;
        QByteArray body;
        QVariant want;
    } cases[] = {
        {"true is a boolean", "<true/>", true},
        {"one is an integer", "<integer>1</integer>", qlonglong(1)},
        {"one point zero is a real", "<real>1.0</real>", 1.0},
        {"integers above INT64_MAX stay unsigned", "<integer>9223372036854775808</integer>",
         qulonglong(9223372036854775808ULL)},
        {"negative hexadecimal", "<integer>-0x10</integer>", qlonglong(-16)},
        {"a date with an offset is moved to UTC", "<date>2024-01-01T01:30:00+01:30</date>",
         utc(2024, 1, 1, 0, 0, 0)},
        {"fractional seconds past milliseconds", "<date>2024-01-01T00:00:00.123456Z</date>",
         utc(2024, 1, 1, 0, 0, 0, 123)},
        {"CRLF line ends become LF", "<string>a\r\nb\rc</string>", u"a\nb\nc"_s},
        {"a carriage return by reference survives", "<string>a&#13;b</string>", u"a\rb"_s},
        {"whitespace inside a string is kept", "<string>  two  </string>", u"  two  "_s},
        {"raw control characters are kept", "<string>a\x01\x1b" "b</string>", u"a\x01\x1b" "b"_s},
        {"a leading U+FEFF inside a string is kept", "<string>\xEF\xBB\xBFx</string>", u"\uFEFFx"_s},
        {"a root value without <plist>", "<dict><key>a</key><integer>1</integer></dict>",
         QVariantMap{{u"a"_s, qlonglong(1)}}},
        {"a repeated key keeps its last value",
         "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
         QVariantMap{{u"a"_s, qlonglong(2)}}},
    };
    for (const auto& c : cases) {
        // Adds the case name to failures reported inside this iteration; without it they would all
        // point at the same line.
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameValue(c.want, parsedOrFail(wrapXml(c.body))));
    }
}

TEST(PropertyListXml, ReadsOtherEncodingsAndByteOrderMarks)
{
    const QString text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist version=\"1.0\"><string>Zürich 東京 😀</string></plist>"_s;
    // Starts with the big-endian byte order mark. The loop then writes each UTF-16 unit high byte
    // first, so the emoji, a surrogate pair, becomes four bytes.
    QByteArray utf16be("\xFE\xFF");
    for (QChar c : text) {
        utf16be.append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() & 0xFF));
    }
    EXPECT_TRUE(sameValue(u"Zürich 東京 😀"_s, parsedOrFail(utf16be)));
    // A UTF-8 byte order mark ahead of the XML declaration has to be skipped, not taken as stray
    // text.
    EXPECT_TRUE(sameValue(u"x"_s, parsedOrFail("\xEF\xBB\xBF" + wrapXml("<string>x</string>"))));
    // In ISO-8859-1 the single byte FC is ü, and as UTF-8 it would be invalid, so this passes only
    // if the declared encoding is honoured. The document also has <string> as its root, with no
    // <plist> around it.
    EXPECT_TRUE(sameValue(u"Zürich"_s,
                          parsedOrFail("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><string>Z\xFCrich</string>")));
}

TEST(PropertyListXml, RoundTripsEveryType)
{
    // Chosen for edges. 5e-324 is the smallest positive double, and 1969 lies before the Unix
    // epoch. Data of 50, 51 and 52 bytes leaves 2, 0 and 1 bytes over after groups of three, which
    // covers each form of base64 padding. The string with \r\n needs its carriage return written
    // as a reference, because the parser folds a raw CR LF into a single LF.
    const QVariant values[] = {
        true,
        false,
        qlonglong(1),
        qlonglong(0),
        qlonglong(std::numeric_limits<qint64>::max()),
        qlonglong(std::numeric_limits<qint64>::min()),
        qulonglong(std::numeric_limits<quint64>::max()),
        1.0,
        0.1,
        1.0 / 3.0,
        -0.0,
        5e-324,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        123456789.125,
        std::nan(""),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        u""_s,
        u"  spaces  "_s,
        u"<&>\"' \r\n\t end"_s,
        u"controls \x01\x1f"_s,
        u"Zürich 東京 😀"_s,
        u"]]> looks like the end of CDATA"_s,
        utc(2001, 1, 1, 0, 0, 0),
        utc(1969, 12, 31, 23, 59, 59),
        utc(9999, 12, 31, 23, 59, 59),
        QByteArray(),
        bytesFrom(0, 1),
        bytesFrom(0, 50),
        bytesFrom(0, 51),
        bytesFrom(0, 52),
        QByteArray(3000, '\xff'),
        QVariantMap(),
        QVariantList(),
        QVariantMap{{u"a"_s, QVariantList{QVariantMap{{u"b"_s, bytesFrom(10, 80)}}, QVariantList{}}},
                    {u"Zürich 東京 😀"_s, u"key with <&>"_s}},
    };
    for (const QVariant& value : values) {
        SCOPED_TRACE(QDebug::toString(value).toStdString());
        const auto xml = plist::toXml(value);
        // A value that cannot be written ends the test, since the next line dereferences the
        // result. A value that reads back wrong is only recorded, and the loop goes on to the
        // rest.
        ASSERT_TRUE(xml.ok()) << xml.error().toStdString();
        EXPECT_TRUE(sameValue(value, parsedOrFail(*xml))) << xml->toStdString();
    }
}

TEST(PropertyListXml, WritesConvenienceTypesAsTheirPropertyListTypes)
{
    // Types accepted on writing but not produced by reading. 0.1f widened to double is
    // 0.10000000149..., so getting 0.1 back requires the digits to be chosen for float precision.
    // 999 milliseconds are dropped, not rounded up to the next second. An offset of 7200 seconds
    // is two hours, so 12:00 becomes 10:00 UTC.
    const struct {
        QVariant given;
        QVariant readBack;
    } cases[] = {
        {int(-5), qlonglong(-5)},
        {uint(7), qlonglong(7)},
        {float(0.1f), 0.1},
        {float(1.5f), 1.5},
        {QStringList{u"a"_s, u"b"_s}, QVariantList{u"a"_s, u"b"_s}},
        {utc(2024, 5, 6, 7, 8, 9, 999), utc(2024, 5, 6, 7, 8, 9)},
        {QDateTime(QDate(2024, 5, 6), QTime(12, 0), Qt::OffsetFromUTC, 7200), utc(2024, 5, 6, 10, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QDebug::toString(c.given).toStdString());
        // isPropertyList and toXml must agree on what is acceptable; the refusal test further down
        // checks the same pairing for values that are turned away.
        ASSERT_TRUE(plist::isPropertyList(c.given));
        const auto xml = plist::toXml(c.given);
        ASSERT_TRUE(xml.ok()) << xml.error().toStdString();
        EXPECT_TRUE(sameValue(c.readBack, parsedOrFail(*xml)));
    }
}

TEST(PropertyListXml, WritesRealsInTheShortestExactFormWhateverTheLocale)
{
    // German formatting writes 0,1 and 1.234.567, so a writer that followed the locale would fail
    // the checks on reals and the one on the integer. It has to be in place before the first call
    // to toXml.
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    // The expected text is the fewest digits that read back as the same double: one third needs 16
    // of them. A whole number has no ".0"; the element name alone tells it from an integer.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"}, {1.0, "1"}, {-2.5, "-2.5"}, {1e20, "1e+20"}, {1e-7, "1e-07"},
        {123456.789, "123456.789"}, {1.0 / 3.0, "0.3333333333333333"}, {-0.0, "-0"},
        {std::nan(""), "nan"}, {std::numeric_limits<double>::infinity(), "+infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto xml = plist::toXml(c.value);
        ASSERT_TRUE(xml.ok());
        // The surrounding tags are part of the search, so a longer number that merely begins with
        // the expected digits does not match.
        EXPECT_TRUE(xml->contains("<real>" + QByteArray(c.text) + "</real>")) << xml->toStdString();
    }
    // Seven digits are enough for a thousands separator to show up if grouping were applied.
    const auto integer = plist::toXml(qlonglong(1234567));
    ASSERT_TRUE(integer.ok());
    EXPECT_TRUE(integer->contains("<integer>1234567</integer>"));
}

TEST(PropertyListXml, RefusesEntityDeclarationsAndReferences)
{
    for (const char* name : {"entity-expansion.plist", "external-entity.plist", "undeclared-entity.plist"}) {
        SCOPED_TRACE(name);
        const auto result = plist::parse(testFile(name));
        ASSERT_FALSE(result.ok());
        // The stem "entit" matches both "entity" and "entities". Checking it shows that the file
        // was refused for its entities and not for some other mistake in it.
        EXPECT_TRUE(result.error().contains(u"entit"_s)) << result.error().toStdString();
    }
}

TEST(PropertyListXml, RefusesMalformedDocumentsWithAReason)
{
    // Several cases sit one step past a bound: 18446744073709551616 is 2^64, -9223372036854775809
    // is -2^63 - 1, and 110000 hex follows the last Unicode code point. 23:30 on the last day of
    // 9999 at offset -01:00 is 00:30 UTC in year 10000, so the range must be checked after the
    // offset is applied. The bytes C3 28 are invalid because C3 needs a continuation byte and 28
    // is not one.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty input", ""},
        {"only whitespace", " \n\t "},
        {"not XML at all", "{ a = b; }"},
        {"unclosed dict", wrapXml("<dict><key>a</key><string>b</string>")},
        {"mismatched end tag", wrapXml("<array><string>b</string></dict>")},
        {"key without a value", wrapXml("<dict><key>a</key></dict>")},
        {"value without a key", wrapXml("<dict><string>a</string></dict>")},
        {"text inside a dict", wrapXml("<dict>stray<key>a</key><true/></dict>")},
        {"element inside a string", wrapXml("<string>a<b/>c</string>")},
        {"unknown element", wrapXml("<number>1</number>")},
        {"text inside true", wrapXml("<true>yes</true>")},
        {"empty integer", wrapXml("<integer></integer>")},
        {"integer with junk", wrapXml("<integer>12a</integer>")},
        {"integer above UINT64_MAX", wrapXml("<integer>18446744073709551616</integer>")},
        {"integer below INT64_MIN", wrapXml("<integer>-9223372036854775809</integer>")},
        {"real with two points", wrapXml("<real>1.5.5</real>")},
        {"real out of range", wrapXml("<real>1e999</real>")},
        {"date with month 13", wrapXml("<date>2024-13-01T00:00:00Z</date>")},
        {"date without time", wrapXml("<date>2024-01-01</date>")},
        {"date moved past 9999 by its offset", wrapXml("<date>9999-12-31T23:30:00-01:00</date>")},
        {"bad base64", wrapXml("<data>@@@@</data>")},
        {"stray ampersand", wrapXml("<string>fish & chips</string>")},
        {"character reference to NUL", wrapXml("<string>&#0;</string>")},
        {"character reference to a surrogate", wrapXml("<string>&#xD800;</string>")},
        {"character reference past Unicode", wrapXml("<string>&#x110000;</string>")},
        {"invalid UTF-8", wrapXml("<string>\xC3\x28</string>")},
        {"two values in plist", wrapXml("<true/><false/>")},
        {"empty plist", wrapXml("")},
        {"self-closed plist", "<plist version=\"1.0\"/>"},
        {"content after the end", wrapXml("<true/>") + "<true/>"},
        {"unterminated comment", wrapXml("<!-- <true/>")},
        {"unterminated CDATA", wrapXml("<string><![CDATA[abc</string>")},
        {"unterminated tag", "<plist version=\"1.0\"><dict"},
        {"unterminated attribute", "<plist version=\"1.0><true/></plist>"},
        {"entity in an attribute", "<plist version=\"&v;\"><true/></plist>"},
        {"DOCTYPE after the root", "<plist><true/></plist><!DOCTYPE plist>"},
        {"two DOCTYPEs", "<!DOCTYPE plist><!DOCTYPE plist><plist><true/></plist>"},
        {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?><plist><true/></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = plist::parse(c.bytes);
        EXPECT_FALSE(result.ok());
        // An error without text would leave the caller nothing to show, so a reason is required in
        // each case as well as the failure.
        EXPECT_FALSE(result.error().isEmpty());
    }
}

TEST(PropertyListXml, FailsCleanlyOnEveryTruncation)
{
    const QByteArray whole = testFile("standard.plist");
    // The last "</plist>" and newline are what make it complete.
    const qsizetype complete = whole.lastIndexOf("</plist>") + 8;
    // The longest prefix tried lacks just the final ">". The length complete itself is left out
    // because the document is already whole there; only the trailing newline would be absent.
    for (qsizetype length = 0; length < complete; ++length) {
        const auto result = plist::parse(whole.left(length));
        EXPECT_FALSE(result.ok()) << "length " << length;
    }
}

// ---- limits ----------------------------------------------------------------

namespace {

// The depth counts the innermost, empty array too: a depth of 2 gives
// <array><array></array></array>.
QByteArray nestedArrays(int depth)
{
    return wrapXml(QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth));
}

// Describes count + 1 values, because the enclosing array counts as one. That is why 99 integers
// just fit a limit of 100 below.
QByteArray manyIntegers(int count)
{
    return wrapXml("<array>" + QByteArray("<integer>1</integer>").repeated(count) + "</array>");
}

} // namespace

TEST(PropertyListLimits, BoundDepthSizeAndValueCount)
{
    // The three bounds are spaced so that each case trips one of them: 100 integers take about
    // 2100 bytes, well under 4096, so that refusal comes from the count and not from the size.
    plist::Limits small;
    small.maxBytes = 4096;
    small.maxDepth = 8;
    small.maxObjects = 100;
    // The dictionary case holds 50 keys, 50 booleans and the dictionary itself, 101 values against
    // a limit of 100. Its key is repeated, so the result would have a single entry, but the limit
    // applies to what is read and not to what is kept. The case with 100 000 levels must be
    // refused by the depth check before nesting can exhaust the stack.
    const struct {
        const char* name;
        QByteArray bytes;
        plist::Limits limits;
        bool ok;
    } cases[] = {
        {"128 levels with the default limits", nestedArrays(128), {}, true},
        {"129 levels with the default limits", nestedArrays(129), {}, false},
        {"100 000 levels with the default limits", nestedArrays(100000), {}, false},
        {"8 levels under a depth of 8", nestedArrays(8), small, true},
        {"9 levels under a depth of 8", nestedArrays(9), small, false},
        {"100 values under a count of 100", manyIntegers(99), small, true},
        {"101 values under a count of 100", manyIntegers(100), small, false},
        {"keys count as values", wrapXml("<dict>" + QByteArray("<key>k</key><true/>").repeated(50) + "</dict>"), small,
         false},
        {"bytes beyond the size limit", wrapXml("<string>" + QByteArray(5000, 'x') + "</string>"), small, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = plist::parse(c.bytes, c.limits);
        EXPECT_EQ(result.ok(), c.ok) << result.error().toStdString();
    }
}

// ---- what toXml refuses ------------------------------------------------------

TEST(PropertyListXml, RefusesValuesThatAreNotPropertyLists)
{
    // Starts as one empty list and is wrapped 200 times, so it ends 201 levels deep.
    QVariant deep = QVariantList{};
    for (int i = 0; i < 200; ++i)
        deep = QVariantList{deep};
    // The path names dictionary keys and array indexes from the root: /1/1 is the second element
    // of the list that is itself the second element. An empty path accepts any location, for cases
    // where the exact place is not pinned down. Lone surrogates are refused because they have no
    // valid UTF-8 form.
    const struct {
        const char* name;
        QVariant value;
        const char* path; // where the error points
    } cases[] = {
        {"an empty QVariant", QVariant(), "/"},
        {"a point", QPoint(1, 2), "/"},
        {"a URL inside a dictionary", QVariantMap{{u"ok"_s, 1}, {u"link"_s, QUrl(u"https://example.org"_s)}}, "/link"},
        {"a null inside an array", QVariantList{1, QVariantList{2, QVariant()}}, "/1/1"},
        {"an invalid date", QDateTime(), "/"},
        {"a date past year 9999", utc(9999, 12, 31, 23, 0, 0).addYears(1), "/"},
        {"a lone surrogate", QString(QChar(0xD800)), "/"},
        {"a key with a lone surrogate", QVariantMap{{QString(QChar(0xDC00)), 1}}, ""},
        {"nesting past 128 levels", deep, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check must say no for precisely these values too; if it said yes, a caller relying
        // on it would meet the error only when writing.
        EXPECT_FALSE(plist::isPropertyList(c.value));
        const auto xml = plist::toXml(c.value);
        ASSERT_FALSE(xml.ok());
        EXPECT_TRUE(xml.error().contains(u"at "_s + QString::fromUtf8(c.path))) << xml.error().toStdString();
    }
    // Guards against a check that simply refuses everything.
    EXPECT_TRUE(plist::isPropertyList(standardValue()));
}

// ---- files -----------------------------------------------------------------

class PropertyListFile : public testing::Test {
protected:
    QString path(const QString& relative) const { return dir.path() + u'/' + relative; }
    // Reads the raw bytes without going through the parser. A file that cannot be opened gives an
    // empty array, the same as an empty file, so the comparisons below use files known to have
    // contents.
    QByteArray contents(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Created anew for each test, since googletest builds a fresh fixture every time, and deleted
    // with its contents on destruction. Deletion needs write permission on the folders inside,
    // which matters to the test that locks one.
    QTemporaryDir dir;
};

TEST_F(PropertyListFile, WritesIntoNewFoldersAndReadsBack)
{
    // None of the folders a, b and c exists yet, so writeFile has to create the whole chain. The
    // listing at the end includes hidden files, so a leftover temporary file with a leading dot
    // would be noticed.
    const QString target = path(u"a/b/c/Settings.plist"_s);
    const auto status = plist::writeFile(target, standardValue());
    ASSERT_TRUE(status.ok()) << status.error().toStdString();
    EXPECT_EQ(contents(u"a/b/c/Settings.plist"_s), testFile("standard.plist"));
    const auto read = plist::readFile(target);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_TRUE(sameValue(standardValue(), *read));
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(path(u"a/b/c"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"Settings.plist"_s});
}

TEST_F(PropertyListFile, ReplacesAnOldFileWhole)
{
    // The first value is far longer than the second. Writing over the old bytes without shortening
    // the file would leave the tail of the first behind, and the result would no longer parse.
    ASSERT_TRUE(plist::writeFile(path(u"p.plist"_s), QVariantMap{{u"long"_s, QString(1000, u'x')}}).ok());
    ASSERT_TRUE(plist::writeFile(path(u"p.plist"_s), QVariantMap{{u"short"_s, 1}}).ok());
    EXPECT_TRUE(sameValue(QVariantMap{{u"short"_s, qlonglong(1)}}, *plist::readFile(path(u"p.plist"_s))));
}

TEST_F(PropertyListFile, KeepsTheOldFileWhenTheValueIsRefused)
{
    ASSERT_TRUE(plist::writeFile(path(u"p.plist"_s), QVariantMap{{u"a"_s, 1}}).ok());
    // Taken after the first write and before the refused one, so the final comparison shows that
    // the old file was not emptied or partly overwritten on the way to the error.
    const QByteArray before = contents(u"p.plist"_s);
    const auto status = plist::writeFile(path(u"p.plist"_s), QVariantMap{{u"a"_s, QPoint(1, 1)}});
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error().contains(path(u"p.plist"_s)));
    EXPECT_EQ(contents(u"p.plist"_s), before);
}

TEST_F(PropertyListFile, KeepsTheOldFileWhenTheFolderIsNotWritable)
{
    // The file has to be written and its bytes recorded while the folder still allows it; the
    // permissions are taken away only afterwards.
    ASSERT_TRUE(plist::writeFile(path(u"locked/p.plist"_s), QVariantMap{{u"a"_s, 1}}).ok());
    const QByteArray before = contents(u"locked/p.plist"_s);
    QFile folder(path(u"locked"_s));
    // Read and execute allow listing the folder and opening files in it, but not creating,
    // renaming or removing entries. The file itself stays writable, so falling back to overwriting
    // it in place would succeed and fail this test.
    ASSERT_TRUE(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Gives the write permission back on every way out of the test, including the skip and a
    // failed assertion. Without it the temporary folder could not remove the file inside. It holds
    // a reference to folder and is declared after it, so it is destroyed first.
    struct Restore {
        QFile& folder;
        ~Restore() { folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } restore{folder};
    // Stands after the guard is built, because GTEST_SKIP returns from the test and the
    // permissions must still be restored.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";

    const auto status = plist::writeFile(path(u"locked/p.plist"_s), QVariantMap{{u"a"_s, 2}});
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().isEmpty());
    EXPECT_EQ(contents(u"locked/p.plist"_s), before);
    // Here the failure comes earlier: the subfolder new cannot be created in the locked folder.
    EXPECT_FALSE(plist::writeFile(path(u"locked/new/p.plist"_s), QVariantMap()).ok());
}

TEST_F(PropertyListFile, ReadFailuresNameThePath)
{
    // A caller that reads several files needs to know which one failed, so the error must contain
    // the full path, both when opening fails and when a limit is exceeded.
    const auto missing = plist::readFile(path(u"missing.plist"_s));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(path(u"missing.plist"_s)));

    // Writing has no size limit to pass here, so a string of 10000 characters makes a valid file
    // that is refused on reading only because of the limit of 1000 bytes.
    ASSERT_TRUE(plist::writeFile(path(u"big.plist"_s), QString(10000, u'x')).ok());
    plist::Limits small;
    small.maxBytes = 1000;
    const auto big = plist::readFile(path(u"big.plist"_s), small);
    ASSERT_FALSE(big.ok());
    EXPECT_TRUE(big.error().contains(path(u"big.plist"_s)));
}

TEST_F(PropertyListFile, FailsWithAReasonWhenThePathCannotHoldAFile)
{
    ASSERT_TRUE(plist::writeFile(path(u"blocker"_s), QVariantMap{{u"a"_s, 1}}).ok());
    // Kept to show that the attempt to make a folder under this name did not remove or replace the
    // file.
    const QByteArray before = contents(u"blocker"_s);
    // A folder that cannot be made because a file has its name.
    const auto underFile = plist::writeFile(path(u"blocker/sub/p.plist"_s), QVariantMap());
    EXPECT_FALSE(underFile.ok());
    EXPECT_TRUE(underFile.error().contains(u"folder"_s)) << underFile.error().toStdString();
    EXPECT_EQ(contents(u"blocker"_s), before);
    // A target that is a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.plist"_s));
    EXPECT_FALSE(plist::writeFile(path(u"folder.plist"_s), QVariantMap()).ok());
    // A writer that renames a finished file over its target must not displace the folder, even
    // though it is empty.
    EXPECT_TRUE(QFileInfo(path(u"folder.plist"_s)).isDir());
}

// ---- binary ----------------------------------------------------------------

namespace {

// Assembles binary property lists one object at a time, for the cases a
// committed file cannot show: damaged trailers, bad references, cycles.
class BinaryPlist {
public:
    // The reference width is the number of bytes for each object index. One byte reaches index
    // 255; a list with more objects needs 2.
    explicit BinaryPlist(int refWidth = 1) : m_refWidth(refWidth) {}

    // Returns the object's index, which is what arrays, dictionaries and build take as a
    // reference. Adding children first gives their indexes to the parent; cycles are made by
    // naming an index that is yet to be added.
    quint64 add(const QByteArray& encoded)
    {
        m_objects.append(encoded);
        return quint64(m_objects.size() - 1);
    }

    // Most significant byte first: 300 in two bytes is 01 2C. Bits that do not fit the width are
    // dropped. Positions from 8 upwards are filled with zero explicitly, because shifting a 64-bit
    // value by 64 or more is undefined; integers 16 bytes wide need this.
    static QByteArray bigEndian(quint64 value, int width)
    {
        QByteArray out;
        for (int i = width - 1; i >= 0; --i)
            out.append(char(i >= 8 ? 0 : (value >> (8 * i)) & 0xFF));
        return out;
    }
    // The first byte holds the kind in its high half and the count in its low half. A low half of
    // 15 means that the count follows as an integer object, so 15 itself already needs the long
    // form. For kind A, 2 gives A2, while 300 gives AF 13 and then 300 in eight bytes. The count
    // is not checked against any contents, which lets tests claim absurd sizes.
    static QByteArray head(int kind, quint64 count)
    {
        if (count < 15)
            return QByteArray(1, char(kind << 4 | int(count)));
        return QByteArray(1, char(kind << 4 | 0x0F)) + "\x13" + bigEndian(count, 8);
    }
    static QByteArray integer(quint64 value, int width)
    {
        // The low bits hold the power of two of the width: 8 bytes give 3, hence marker 13. Any
        // other width falls through to 4, so pass only 1, 2, 4, 8 or 16.
        const int code = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : width == 8 ? 3 : 4;
        return QByteArray(1, char(0x10 | code)) + bigEndian(value, width);
    }
    static QByteArray ascii(const QByteArray& text) { return head(0x5, quint64(text.size())) + text; }

    // References are written as given, with no check that the objects exist, so out-of-range and
    // circular ones can be made. The kind parameter is there for dict, which shares this layout.
    QByteArray array(const QList<quint64>& refs, int kind = 0xA) const
    {
        QByteArray out = head(kind, quint64(refs.size()));
        for (quint64 ref : refs)
            out += bigEndian(ref, m_refWidth);
        return out;
    }
    // All key references come first, then all value references, but the header counts pairs.
    // array() would count both halves, so its first byte is replaced: one pair starts as D2 and
    // becomes D1. Only one byte is exchanged, so keep to at most 7 pairs, where the 14 references
    // still have a one-byte header.
    QByteArray dict(const QList<quint64>& keys, const QList<quint64>& values) const
    {
        return array(keys + values, 0xD).replace(0, 1, head(0xD, quint64(keys.size())).left(1));
    }

    // Lays out the 8-byte magic, the objects, a table of their offsets and a 32-byte trailer. It
    // leaves the builder unchanged, so more objects can be added and another file built from the
    // same ones. The top index is not checked.
    QByteArray build(quint64 top) const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& object : m_objects) {
            // Offsets count from the start of the file, magic included, so the first object is at
            // 8.
            offsets.append(quint64(out.size()));
            out += object;
        }
        const quint64 table = quint64(out.size());
        for (quint64 offset : offsets)
            out += bigEndian(offset, 4);
        // The trailer: six zero bytes, the width of a table entry, the width of a reference, then
        // the object count, top index and table position in eight bytes each, 6 + 1 + 1 + 24 = 32.
        // The width 4 has to match the entries written in the loop above.
        out += QByteArray(6, '\0');
        out += char(4);
        out += char(m_refWidth);
        out += bigEndian(quint64(m_objects.size()), 8) + bigEndian(top, 8) + bigEndian(table, 8);
        return out;
    }

private:
    int m_refWidth;
    QList<QByteArray> m_objects;
};

// The trailer's fields, counted from the end of the file.
enum class Field { OffsetWidth, RefWidth, ObjectCount, Top, TableOffset };

// Works on its own copy, so one valid file can serve many cases. The positions must follow the
// trailer that build writes. The two width fields are single bytes and take just the low byte of
// value.
QByteArray patched(QByteArray bytes, Field field, quint64 value)
{
    const qsizetype trailer = bytes.size() - 32;
    switch (field) {
    case Field::OffsetWidth: bytes[trailer + 6] = char(value); break;
    case Field::RefWidth: bytes[trailer + 7] = char(value); break;
    case Field::ObjectCount: bytes.replace(trailer + 8, 8, BinaryPlist::bigEndian(value, 8)); break;
    case Field::Top: bytes.replace(trailer + 16, 8, BinaryPlist::bigEndian(value, 8)); break;
    case Field::TableOffset: bytes.replace(trailer + 24, 8, BinaryPlist::bigEndian(value, 8)); break;
    }
    return bytes;
}

QVariantMap everyTypeValue()
{
    // 1, 300 and 70000 no longer fit the same number of bytes: they need at least one, two and
    // four. 2^64 - 1 is expected as unsigned and -1 as signed, so the two must not be confused
    // although their low 64 bits are equal.
    const QVariantList ints{qlonglong(1), qlonglong(300), qlonglong(70000), qlonglong(-1),
                            qulonglong(std::numeric_limits<quint64>::max())};
    // The 20-byte data and the 20-character string are too long for a count in the marker byte and
    // need the long form. A set is expected as a list, since QVariant trees here have no separate
    // type for it.
    return {
        {u"alias"_s, ints},
        {u"ascii"_s, u"Wake"_s},
        {u"data"_s, bytesFrom(0, 20)},
        {u"date"_s, utc(2024, 3, 5, 7, 8, 9)},
        {u"double"_s, 0.1},
        {u"false"_s, false},
        {u"float"_s, 1.5},
        {u"ints"_s, ints},
        {u"long"_s, u"twenty characters!!!"_s},
        {u"nested"_s, QVariantMap{{u"empty array"_s, QVariantList()}, {u"empty dict"_s, QVariantMap()}}},
        {u"set"_s, QVariantList{u"a"_s, u"b"_s}},
        {u"true"_s, true},
        {u"unicode"_s, u"Zürich 東京 😀"_s},
    };
}

// An array whose elements are two references to the previous one: a few
// hundred bytes that describe 2^levels values.
QByteArray doublingArrays(int levels)
{
    // One level is [1, 1], 3 values from 2 objects; each further level adds one object of 3 bytes
    // and doubles the integers. At 100 levels the file is 746 bytes long. One-byte references are
    // enough for that.
    BinaryPlist b;
    quint64 previous = b.add(BinaryPlist::integer(1, 1));
    for (int i = 0; i < levels; ++i)
        previous = b.add(b.array({previous, previous}));
    return b.build(previous);
}

// Arrays nested levels deep around one integer.
quint64 addChain(BinaryPlist& b, int levels, quint64 inner)
{
    // Adds to the caller's builder and returns the outermost array, or inner itself for 0 levels.
    // The result can be used as inner again, so that one chain is shared by several parents.
    for (int i = 0; i < levels; ++i)
        inner = b.add(b.array({inner}));
    return inner;
}

} // namespace

TEST(PropertyListBinary, ReadsEveryTypeAndWritesItBackAsXml)
{
    const QVariant read = parsedOrFail(testFile("every-type.bplist"));
    // Fatal, because the trip through XML below proves nothing once the binary read has gone
    // wrong.
    ASSERT_TRUE(sameValue(everyTypeValue(), read));
    // Unicode, the unsigned integer and the rest survive the move to XML.
    const auto xml = plist::toXml(read);
    ASSERT_TRUE(xml.ok()) << xml.error().toStdString();
    EXPECT_TRUE(sameValue(everyTypeValue(), parsedOrFail(*xml)));
}

TEST(PropertyListBinary, ReadsWideReferencesAndSignedWideIntegers)
{
    // 302 elements plus the array make 303 objects, more than one byte can index, hence references
    // of two bytes. The element count also needs the long header form.
    BinaryPlist b(2);
    QList<quint64> items;
    QVariantList want;
    for (int i = 0; i < 300; ++i) {
        items.append(b.add(BinaryPlist::integer(quint64(i), 2)));
        want.append(qlonglong(i));
    }
    // A 16-byte integer whose upper half is all ones is the sign extension of a negative number,
    // so this is -5 and must come back signed rather than be refused as too large.
    items.append(b.add(QByteArray("\x14") + QByteArray(8, '\xff') + BinaryPlist::bigEndian(quint64(-5), 8)));
    want.append(qlonglong(-5));
    // 62 marks UTF-16 text of two units, D83D and DE00: 10000 + 3D * 400 + 200 = 1F600 in hex. The
    // length is passed explicitly because the literal contains a zero byte, at which the plain
    // constructor would stop.
    items.append(b.add(QByteArray("\x62\xD8\x3D\xDE\x00", 5))); // a surrogate pair
    want.append(u"\U0001F600"_s);
    const quint64 top = b.add(b.array(items));
    EXPECT_TRUE(sameValue(want, parsedOrFail(b.build(top))));
}

TEST(PropertyListBinary, FailsCleanlyOnEveryTruncationAndByteFlip)
{
    const QByteArray whole = testFile("every-type.bplist");
    // The trailer is found from the end of the file, so a cut anywhere, even of one byte, shifts
    // it onto the wrong bytes or leaves too few.
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(plist::parse(whole.left(length)).ok()) << "length " << length;
    // Flipped bytes may still make a readable file; what matters is that none
    // of them reads out of bounds, loops or crashes.
    for (qsizetype at = 8; at < whole.size(); ++at) {
        // Starting at 8 keeps the magic intact, so the damage reaches the binary reader. The masks
        // change the lowest bit, the low half of a marker where counts and sizes sit, the top bit,
        // and the whole byte. Each round begins from a fresh copy, so one byte is wrong at a time.
        for (char mask : {'\x01', '\x0f', '\x80', '\xff'}) {
            QByteArray damaged = whole;
            damaged[at] = char(damaged[at] ^ mask);
            const auto result = plist::parse(damaged);
            EXPECT_TRUE(result.ok() || !result.error().isEmpty());
        }
    }
}

TEST(PropertyListBinary, RefusesDamagedFiles)
{
    BinaryPlist b;
    const quint64 one = b.add(BinaryPlist::integer(1, 1));
    const QByteArray valid = b.build(b.add(b.array({one})));
    // The cases below change one thing in this file, so it has to parse before a refusal can be
    // put down to that change.
    ASSERT_TRUE(plist::parse(valid).ok());
    // Two table entries of 4 bytes and the 32-byte trailer end the file. With 8 bytes of magic and
    // two objects of 2 bytes the file is 52 bytes long and the table starts at 12, which is also
    // where the entry for object 0 is.
    const qsizetype tableOffset = valid.size() - 32 - 2 * 4;

    // Makes the given object both the only one and the top, so nothing else in the file can cause
    // the refusal.
    const auto single = [](const QByteArray& object) {
        BinaryPlist only;
        return only.build(only.add(object));
    };
    // Object 0 is an integer and object 1 the array, so 0 and 1 are the only references in range.
    const auto arrayOf = [](const QList<quint64>& refs) {
        BinaryPlist withOne;
        withOne.add(BinaryPlist::integer(1, 1));
        return withOne.build(withOne.add(withOne.array(refs)));
    };
    BinaryPlist selfContaining;
    // This array becomes object 0, so its reference to 0 points at itself.
    selfContaining.add(selfContaining.array({0}));
    BinaryPlist loop;
    loop.add(BinaryPlist::ascii("k"));
    loop.add(loop.dict({0}, {2})); // 1 -> 2 -> 1
    loop.add(loop.array({1}));
    BinaryPlist intKey;
    intKey.add(BinaryPlist::integer(7, 1));
    // The key and the value are both the integer 7; as a value it is acceptable, as a key it is
    // not.
    intKey.add(intKey.dict({0}, {0}));

    // Huge numbers test the arithmetic of the bounds checks: 2^62 UTF-16 characters take 2^63
    // bytes, more than a signed 64-bit size holds, and a table at 2^64 - 1 wraps around as soon as
    // anything is added to it. An object count of 3 would make the table, which has two entries,
    // run on into the trailer. The 16-byte integer with 1 in its upper half is 2^64.
    const struct {
        const char* name;
        // fromHex ignores the spaces, which just set the marker apart from its payload. Literals
        // with zero bytes are given a length, and "\x55" "abc" is split so that the letters are
        // not read as hex digits; it claims five characters and has three.
        QByteArray bytes;
    } cases[] = {
        {"only the magic", "bplist00"},
        {"another version", "bplist15" + valid.mid(8)},
        {"offset width 0", patched(valid, Field::OffsetWidth, 0)},
        {"offset width 9", patched(valid, Field::OffsetWidth, 9)},
        {"reference width 0", patched(valid, Field::RefWidth, 0)},
        {"reference width 9", patched(valid, Field::RefWidth, 9)},
        {"no objects", patched(valid, Field::ObjectCount, 0)},
        {"a huge object count", patched(valid, Field::ObjectCount, quint64(1) << 62)},
        {"an object count past the table", patched(valid, Field::ObjectCount, 3)},
        {"top object out of range", patched(valid, Field::Top, 2)},
        {"top object at 2^64-1", patched(valid, Field::Top, ~quint64(0))},
        {"table past the trailer", patched(valid, Field::TableOffset, quint64(valid.size()))},
        {"table inside the header", patched(valid, Field::TableOffset, 3)},
        {"table at 2^64-1", patched(valid, Field::TableOffset, ~quint64(0))},
        {"an offset into the header", QByteArray(valid).replace(tableOffset, 4, BinaryPlist::bigEndian(2, 4))},
        {"an offset into the table", QByteArray(valid).replace(tableOffset, 4, BinaryPlist::bigEndian(quint64(tableOffset), 4))},
        {"an offset past the end", QByteArray(valid).replace(tableOffset, 4, BinaryPlist::bigEndian(0xFFFFFFFF, 4))},
        {"a reference out of range", arrayOf({0, 5})},
        {"an array containing itself", selfContaining.build(0)},
        {"a dictionary and an array containing each other", loop.build(1)},
        {"an array claiming 2^40 elements", single(BinaryPlist::head(0xA, quint64(1) << 40))},
        {"an array claiming 2^63 elements", single(BinaryPlist::head(0xA, quint64(1) << 63))},
        {"data claiming 2^62 bytes", single(BinaryPlist::head(0x4, quint64(1) << 62))},
        {"UTF-16 claiming 2^62 characters", single(BinaryPlist::head(0x6, quint64(1) << 62))},
        {"a length that is not an integer", single(QByteArray::fromHex("5F 22 00000000"))},
        {"a string running into the table", single("\x55" "abc")},
        {"a key that is not text", intKey.build(1)},
        {"a null", single(QByteArray(1, '\0'))},
        {"a fill byte", single(QByteArray::fromHex("0F"))},
        {"a keyed-archive UID", single(QByteArray::fromHex("80 01"))},
        {"an unknown marker", single(QByteArray::fromHex("70 00"))},
        {"a 32-byte integer", single("\x15" + QByteArray(32, '\0'))},
        {"a 16-byte integer beyond 64 bits", single("\x14" + BinaryPlist::bigEndian(1, 8) + BinaryPlist::bigEndian(0, 8))},
        {"a 2-byte real", single(QByteArray::fromHex("21 0000"))},
        {"a NaN date", single(QByteArray::fromHex("33 7FF8000000000000"))},
        {"a date 1e300 seconds away", single(QByteArray::fromHex("33 7E37E43C8800759C"))},
        {"a date in the year 11507", single(QByteArray::fromHex("33 425176592e000000"))},
        {"a date before the year 1", single(QByteArray::fromHex("33 c22dcd6500000000"))},
        {"a truncated double", single(QByteArray::fromHex("23 0000"))},
        // Taken as U+FFFD, the next write would change the text unseen.
        {"a lone high surrogate in UTF-16", single(QByteArray("\x62\xD8\x3D\x00\x41", 5))},
        {"a lone low surrogate in UTF-16", single(QByteArray("\x61\xDC\x00", 3))},
        {"a high surrogate at the end of UTF-16", single(QByteArray("\x62\x00\x41\xD8\x00", 5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = plist::parse(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error().isEmpty());
    }
}

TEST(PropertyListBinary, CountsSharedObjectsEveryTimeTheyAppear)
{
    // 2^7 integers and 2^7 - 1 arrays: 255 values from 8 objects.
    plist::Limits limits;
    // With 255 the expansion fits exactly, with 254 it is one too many. The 8 stored objects are
    // far below either limit, so the second parse fails only if repeated appearances are counted.
    limits.maxObjects = 255;
    EXPECT_TRUE(plist::parse(doublingArrays(7), limits).ok());
    limits.maxObjects = 254;
    EXPECT_FALSE(plist::parse(doublingArrays(7), limits).ok());

    // 2^100 values: refused by the count, at once, whatever the limit.
    const auto huge = plist::parse(doublingArrays(100));
    ASSERT_FALSE(huge.ok());
    // The reason is checked because 100 levels are within the default depth of 128: the refusal
    // has to come from the count.
    EXPECT_TRUE(huge.error().contains(u"values"_s)) << huge.error().toStdString();
    // The full count is 2^101 - 1, which no 64-bit integer holds. With the limit at its maximum, a
    // total that wrapped around could slip under it, and actually expanding the arrays would never
    // finish.
    limits.maxObjects = std::numeric_limits<qsizetype>::max();
    EXPECT_FALSE(plist::parse(doublingArrays(100), limits).ok());
}

TEST(PropertyListBinary, BoundsTheDepthOfSharedObjectsWhereverTheyAppear)
{
    // A 100-deep chain is fine near the top, but reached again through 50
    // more levels it nests 151 deep.
    BinaryPlist b;
    const quint64 chain = addChain(b, 100, b.add(BinaryPlist::integer(1, 1)));
    // Makes the chain 101 arrays deep, within 128. The file is built at once, and the same builder
    // then grows for the second part.
    const quint64 shallow = b.add(b.array({chain}));
    EXPECT_TRUE(plist::parse(b.build(shallow)).ok());
    const quint64 deeper = addChain(b, 50, chain);
    // The chain comes first, at a depth that is fine, and then again through deeper: 1 + 50 + 100
    // = 151 arrays. A reader that remembered the chain as already checked would miss the second
    // visit.
    const auto result = plist::parse(b.build(b.add(b.array({chain, deeper}))));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(u"deeper"_s)) << result.error().toStdString();

    BinaryPlist tooDeep;
    // One array more than the default depth allows, the same bound that the XML tests use.
    EXPECT_FALSE(plist::parse(tooDeep.build(addChain(tooDeep, 129, tooDeep.add("\x09")))).ok());
}

TEST(PropertyListBinary, RefusesMoreObjectsThanTheLimit)
{
    BinaryPlist b;
    QList<quint64> items;
    for (int i = 0; i < 10; ++i)
        items.append(b.add(BinaryPlist::integer(quint64(i), 1)));
    const QByteArray bytes = b.build(b.add(b.array(items)));
    plist::Limits limits;
    // Ten integers and their array are 11 values, so 11 is the smallest limit that lets them
    // through.
    limits.maxObjects = 11;
    EXPECT_TRUE(plist::parse(bytes, limits).ok());
    limits.maxObjects = 10;
    EXPECT_FALSE(plist::parse(bytes, limits).ok());
    // Restores the default count, so that the refusal below can only come from the size being one
    // byte over.
    limits = {};
    limits.maxBytes = bytes.size() - 1;
    EXPECT_FALSE(plist::parse(bytes, limits).ok());
}
