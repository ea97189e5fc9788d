/*
 * Checks how the preference readers turn stored values of many kinds into a float, an integer, a
 * switch or text. The readers report a missing value differently: the float reader gives -1, the
 * integer and text readers give an empty optional, and the switch reader gives false. Each has a
 * table of cases that writes one value under one key and reads it back. The other tests cover
 * changes written by another process, the domain that is read, and the debug lines.
 */
#include "SuiteSettings.h"
#include "TovanaPrefs.h"
#include "settings/SettingsDomain.h"

#include "Environment.h"
#include "LogCapture.h"
#include "SettingsDomainHelpers.h"
#include "TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

// GoogleTest builds a new fixture for each test, so home is in place before the body runs and goes
// after it. suite() looks its domain up on each call instead of keeping a reference.
class PreferenceReaders : public ::testing::Test {
protected:
    SettingsDomain& suite() const { return SettingsDomain::named(appTovanaPrefs); }

    tovana::test::ScopedXdgHome home;
};

TEST_F(PreferenceReaders, NumberReaderConvertsEachKindOfValue)
{
    // Text counts by the number it starts with: "  -3.25pt" gives -3.25, and "2,5" stops at the
    // comma and gives 2. Text without a number gives 0, while a missing key, a boolean, a date, an
    // array or data gives -1. A stored -1 therefore cannot be told from no value.
    const struct {
        const char* name;
        std::optional<QVariant> value;
        float want;
    } cases[] = {
        {"missing key", std::nullopt, -1.0f},
        {"boolean true", QVariant(true), -1.0f},
        {"boolean false", QVariant(false), -1.0f},
        {"text 2.5", QVariant(u"2.5"_s), 2.5f},
        {"text not a number", QVariant(u"abc"_s), 0.0f},
        {"text with blanks and a unit", QVariant(u"  -3.25pt"_s), -3.25f},
        {"text with an exponent", QVariant(u"1.5e2"_s), 150.0f},
        {"text with a comma decimal", QVariant(u"2,5"_s), 2.0f},
        {"integer", QVariant(qint64(7)), 7.0f},
        {"real", QVariant(0.125), 0.125f},
        {"date", QVariant(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), -1.0f},
        {"array", QVariant(QVariantList{1, 2}), -1.0f},
        {"data", QVariant(QByteArray("2.5")), -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the key first keeps a case from reading the value of the one before it, and is
        // all that the missing-key case needs.
        suite().remove(u"Value"_s);
        if (c.value)
            suite().setValue(u"Value"_s, *c.value);
        // The comparison allows for rounding in the last places of a float.
        EXPECT_FLOAT_EQ(myCFGetAppFloat(u"Value"_s, appTovanaPrefs), c.want);
    }
}

TEST_F(PreferenceReaders, IntegerReaderTakesEachKindAProgramMayHaveWritten)
{
    // Unlike the float reader, this one takes booleans, as 1 and 0. Reals lose their fraction, so
    // -2.9 gives -2 and not -3. 1e300 does not fit into 64 bits and gives no value, since casting
    // it would be undefined. Text without a leading number also gives no value rather than 0.
    const struct {
        const char* name;
        std::optional<QVariant> value;
        std::optional<qint64> want;
    } cases[] = {
        {"missing key", std::nullopt, std::nullopt},
        {"integer", QVariant(qint64(-7)), -7},
        {"boolean true", QVariant(true), 1},
        {"boolean false", QVariant(false), 0},
        {"real, cut towards zero", QVariant(2.9), 2},
        {"negative real, cut towards zero", QVariant(-2.9), -2},
        {"real beyond any exact integer", QVariant(1e300), std::nullopt},
        {"text with a unit", QVariant(u" 12 px"_s), 12},
        {"negative text", QVariant(u"-3"_s), -3},
        {"text with a decimal point", QVariant(u"2.5"_s), 2},
        {"text not a number", QVariant(u"px"_s), std::nullopt},
        {"data", QVariant(QByteArray("2")), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().remove(u"Value"_s);
        if (c.value)
            suite().setValue(u"Value"_s, *c.value);
        EXPECT_EQ(AppPrefInteger(u"Value"_s, suite()), c.want);
    }
}

TEST_F(PreferenceReaders, SwitchReaderTakesEachKindAProgramMayHaveWritten)
{
    // A number is on unless it is zero. 0.5 counts as on, so a real must not be cut to an integer
    // first. Text is compared without regard to case or surrounding blanks. The byte "1" stored as
    // data is off, although the text "1" is on.
    const struct {
        const char* name;
        std::optional<QVariant> value;
        bool want;
    } cases[] = {
        {"missing key", std::nullopt, false},
        {"boolean true", QVariant(true), true},
        {"boolean false", QVariant(false), false},
        {"integer 0", QVariant(qint64(0)), false},
        {"integer 2", QVariant(qint64(2)), true},
        {"real 0.5", QVariant(0.5), true},
        {"text YES in any case", QVariant(u" yes "_s), true},
        {"text true", QVariant(u"TRUE"_s), true},
        {"text NO", QVariant(u"NO"_s), false},
        {"text 1", QVariant(u"1"_s), true},
        {"text 0", QVariant(u"0"_s), false},
        {"data", QVariant(QByteArray("1")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().remove(u"Value"_s);
        if (c.value)
            suite().setValue(u"Value"_s, *c.value);
        EXPECT_EQ(SuiteSettings::boolForKey(suite(), u"Value"_s), c.want);
    }
}

TEST_F(PreferenceReaders, NumberReaderSeesWhatAnotherProcessSynchronised)
{
    // Reading before the file is written matters: a reader that kept its first answer would still
    // return -1 below.
    EXPECT_FLOAT_EQ(myCFGetFloat(u"StockRefresh"_s), -1.0f);
    tovana::test::writeDomainFileAsAnotherProcess(appTovanaPrefs, {{u"StockRefresh"_s, 15}});
    EXPECT_FLOAT_EQ(myCFGetFloat(u"StockRefresh"_s), 15.0f);
}

TEST_F(PreferenceReaders, NumberReaderReadsTheDomainItIsGiven)
{
    // The same key holds 3 in one domain and 9 in the other, so the result shows which one was
    // read.
    SettingsDomain::named(u"com.example.Other"_s).setValue(u"Size"_s, 3);
    suite().setValue(u"Size"_s, 9);
    EXPECT_FLOAT_EQ(myCFGetAppFloat(u"Size"_s, u"com.example.Other"_s), 3.0f);
}

TEST_F(PreferenceReaders, NumberReaderWritesItsDebugLinesOnlyWhenDebugging)
{
    suite().setValue(u"Text"_s, u"2.5"_s);
    suite().setValue(u"Number"_s, 4);
    {
        // This level and its capture end with the block, so the second capture holds nothing but
        // the two reads made at level 1.
        tovana::test::ScopedDebugLevel quiet(0);
        tovana::test::LogCapture log;
        myCFGetFloat(u"Text"_s);
        EXPECT_TRUE(log.lines().isEmpty());
    }
    tovana::test::ScopedDebugLevel debugging(1);
    tovana::test::LogCapture log;
    myCFGetFloat(u"Text"_s);
    myCFGetFloat(u"Number"_s);
    // Text and numbers take different paths, marked 1 and 2 in their lines, and both print six
    // decimals.
    EXPECT_EQ(log.lines(), (QStringList{u"myCFGetAppFloat 1=2.500000"_s, u"myCFGetAppFloat 2=4.000000"_s}));
}

TEST_F(PreferenceReaders, TextReaderReadsTheSuiteDomainWhateverDomainItIsGiven)
{
    // Both domains hold the key, so a reader that followed its second argument would return
    // "other".
    suite().setValue(u"CustomTime"_s, u"suite"_s);
    SettingsDomain::named(u"com.example.Other"_s).setValue(u"CustomTime"_s, u"other"_s);
    EXPECT_EQ(CopyAppPrefString(u"CustomTime"_s, u"com.example.Other"_s), u"suite"_s);
    EXPECT_EQ(CopyAppPrefString(u"CustomTime"_s, appTovanaPrefsOld), u"suite"_s);
    EXPECT_EQ(CopyAnnotateString(u"CustomTime"_s), u"suite"_s);
}

TEST_F(PreferenceReaders, TextReaderSeesWhatAnotherProcessSynchronised)
{
    EXPECT_EQ(CopyAnnotateString(u"CalPicture"_s), std::nullopt);
    tovana::test::writeDomainFileAsAnotherProcess(appTovanaPrefs, {{u"CalPicture"_s, u"/tmp/p.png"_s}});
    EXPECT_EQ(CopyAnnotateString(u"CalPicture"_s), u"/tmp/p.png"_s);
}

TEST_F(PreferenceReaders, TextReaderConvertsEachKindOfValue)
{
    // The ü takes two bytes and the € three. A hex escape swallows any hex digits that follow it,
    // so the next letter must not be one of a to f; here it is r.
    const QByteArray utf8 = "Z\xc3\xbcrich \xe2\x82\xac";
    // Data is accepted when it is valid UTF-8, and a leading byte-order mark is dropped. The
    // single byte FC is ü in Latin-1 but not valid UTF-8, so that case has no value. Empty text is
    // still a value, distinct from a missing key. Numbers and booleans are not turned into text.
    const struct {
        const char* name;
        std::optional<QVariant> value;
        std::optional<QString> want;
    } cases[] = {
        {"missing key", std::nullopt, std::nullopt},
        {"text", QVariant(u"Zürich"_s), u"Zürich"_s},
        {"empty text", QVariant(QString(u""_s)), u""_s},
        {"UTF-8 data", QVariant(utf8), u"Zürich €"_s},
        {"UTF-8 data after a byte-order mark", QVariant(QByteArray("\xef\xbb\xbf") + utf8), u"Zürich €"_s},
        {"data that is not UTF-8", QVariant(QByteArray("Z\xfcrich")), std::nullopt},
        {"integer", QVariant(qint64(5)), std::nullopt},
        {"boolean", QVariant(true), std::nullopt},
        {"dictionary", QVariant(QVariantMap{{u"a"_s, 1}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().remove(u"Value"_s);
        if (c.value)
            suite().setValue(u"Value"_s, *c.value);
        EXPECT_EQ(CopyAnnotateString(u"Value"_s), c.want);
    }
}

TEST_F(PreferenceReaders, TextReaderWritesItsDebugLines)
{
    suite().setValue(u"Here"_s, u"x"_s);
    tovana::test::ScopedDebugLevel debugging(1);
    tovana::test::LogCapture log;
    CopyAnnotateString(u"Gone"_s);
    CopyAnnotateString(u"Here"_s);
    // The lists are compared exactly and in order, so the blank after "Gone" is part of what is
    // expected.
    EXPECT_EQ(log.lines(), (QStringList{u"CopyAnnotateString: no value for key:Gone "_s, u"CopyAnnotateString key=Here = x"_s}));
}

} // namespace
