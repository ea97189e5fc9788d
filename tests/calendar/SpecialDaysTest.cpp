/*
 * Checks how special days get from bytes to the label of a date. Text goes straight into the
 * parser and is asked for one day's label, bytes go to the decoder alone, and the last case runs
 * the whole way from a file in a private home. Keys are six characters: a two-digit year or xx,
 * then month and day.
 */
#include "SpecialDays.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate christmasEve(2025, 12, 24);

// The default day matches the key xx1224, which the one-line cases use.
QString labelOf(const QString& text, const QDate& day = christmasEve)
{
    return SpecialDays::parse(text).labelFor(day);
}

} // namespace

TEST(SpecialDays, TakesTheLabelFromTheEighthCharacterOfLinesLongEnough)
{
    const struct {
        const char* line;
        const char* label;
    } cases[] = {
        {"xx1224", ""},           // 6 characters: the key alone
        {"xx1224 ", ""},          // 7: the key and a blank
        {"xx1224 X", "X"},        // 8
        {"xx1224-Eve", "Eve"},    // the separator is dropped whatever it is
        {"xx1224  Two blanks", " Two blanks"},
        {"#x1224 Comment", ""},
        {"xx1224 ü", "ü"},        // 8 characters in 9 bytes
        {"xx1224ü", ""},          // 7 characters in 8 bytes
        {"xx1224 \xF0\x9F\x8E\x84", "\xF0\x9F\x8E\x84"}, // a character beyond the first plane
        {"xx1224\xF0\x9F\x8E\x84", ""},                  // 7 characters, 8 UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(labelOf(QString::fromUtf8(c.line)), QString::fromUtf8(c.label));
    }
}

TEST(SpecialDays, TheLaterOfTwoLinesWithOneKeyWins)
{
    // CR LF, a lone LF and a lone CR all end a line here; the blank line and the # line add no
    // label.
    const SpecialDays days = SpecialDays::parse(u"xx0101 First\r\n\r\n# note\nxx0101 Second\rxx0704 Fourth of July"_s);
    EXPECT_EQ(days.labelFor(QDate(2026, 1, 1)), u"Second"_s);
    EXPECT_EQ(days.labelFor(QDate(1999, 7, 4)), u"Fourth of July"_s);
    EXPECT_EQ(days.labels().size(), 2);
}

// The year in a key is its first two digits: 251224 serves 2025 and leaves 24 December 2026
// without a label. On 25 December 2026 both 261225 and xx1225 fit, and the yearly one wins
// although it comes later in the text.
TEST(SpecialDays, AOneYearKeyServesOnlyWhenTheDayHasNoEveryYearLabel)
{
    const SpecialDays days = SpecialDays::parse(u"251224 Office closed\n261225 Only in 2026\nxx1225 Christmas"_s);
    EXPECT_EQ(days.labelFor(QDate(2025, 12, 24)), u"Office closed"_s);
    EXPECT_EQ(days.labelFor(QDate(2026, 12, 24)), QString());
    EXPECT_EQ(days.labelFor(QDate(2026, 12, 25)), u"Christmas"_s);
}

TEST(SpecialDays, DecodesByTheByteOrderMarkElseUtf8ElseLatin1)
{
    const QString text = u"xx1224 Heiligabend ü"_s;
    // These encoders write no byte order mark unless told to, so the table puts the marks in front
    // by hand.
    QStringEncoder utf16le(QStringEncoder::Utf16LE);
    QStringEncoder utf16be(QStringEncoder::Utf16BE);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 little-endian", QByteArray("\xFF\xFE") + QByteArray(utf16le.encode(text))},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF") + QByteArray(utf16be.encode(text))},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-8", text.toUtf8()},
        {"Latin-1", text.toLatin1()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpecialDays::decode(c.bytes), text);
    }
}

TEST(SpecialDays, ReadsTheMachineWideFileAndNothingWhenItIsMissing)
{
    tovana::test::ScopedXdgHome home;
    const QString path = SpecialDays::defaultPath();
    EXPECT_EQ(path, home.machineDataDir() + u"/Norvane Works/Holidays/SpecialDays.txt"_s);
    EXPECT_TRUE(SpecialDays::read(path).labels().isEmpty());

    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the bytes hold NULs: 2 for the mark and 2 for each of the 10
    // characters of "xx0101 New" make 22. The literal is split before the digits, since \0
    // followed by 0 or 1 would be read as one octal escape.
    file.write("\xFF\xFEx\0x\0" "0\0" "1\0" "0\0" "1\0" " \0N\0" "e\0w\0", 22);
    file.close();
    EXPECT_EQ(SpecialDays::read(path).labelFor(QDate(2030, 1, 1)), u"New"_s);
}
