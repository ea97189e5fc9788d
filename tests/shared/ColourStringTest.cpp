/*
 * Checks how colours are written to the settings as text and read back. ColourString::format
 * writes red, green, blue and alpha as bracketed decimals; the tests store such a text, or a
 * damaged one, under a key and read it with myGetColorFromDefaults. The reader returns the
 * caller's default when there is no text under the key, but a text it cannot make sense of gives
 * zeros instead.
 */
#include "ColourString.h"
#include "TovanaPrefs.h"
#include "Tovanatsv.h"
#include "settings/SettingsDomain.h"

#include "Environment.h"
#include "LogCapture.h"
#include "SettingsDomainHelpers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

class ColourSettings : public ::testing::Test {
protected:
    void store(const QString& key, const QVariant& value) const { SettingsDomain::named(appTovanaPrefs).setValue(key, value); }

    // GoogleTest builds a new fixture for each test, so this home lasts for one test only.
    tovana::test::ScopedXdgHome home;
};

// One step of 16 bits is allowed: 0.5 would be 32767.5 steps, which cannot be stored, so it reads
// back half a step off.
void expectComponents(const QColor& colour, float red, float green, float blue, float alpha)
{
    // QColor keeps 16 bits a component.
    constexpr float tolerance = 1.0f / 65535.0f;
    EXPECT_TRUE(colour.isValid());
    EXPECT_NEAR(colour.redF(), red, tolerance);
    EXPECT_NEAR(colour.greenF(), green, tolerance);
    EXPECT_NEAR(colour.blueF(), blue, tolerance);
    EXPECT_NEAR(colour.alphaF(), alpha, tolerance);
}

TEST_F(ColourSettings, PureRedReadsBackAsPureRed)
{
    const QString text = ColourString::format(QColor(Qt::red));
    EXPECT_EQ(text, u"[1.000000] [0.000000] [0.000000] [1.000000]"_s);
    store(u"MenuBarColor"_s, text);
    const QColor read = myGetColorFromDefaults(u"MenuBarColor"_s, Qt::black);
    expectComponents(read, 1, 0, 0, 1);
    EXPECT_EQ(read.spec(), QColor::Rgb);
}

TEST_F(ColourSettings, ColoursOfOtherModelsAreWrittenInRgb)
{
    EXPECT_EQ(ColourString::format(QColor::fromHsv(240, 255, 255)), u"[0.000000] [0.000000] [1.000000] [1.000000]"_s);
    EXPECT_EQ(ColourString::format(QColor::fromCmykF(0, 1, 1, 0)), u"[1.000000] [0.000000] [0.000000] [1.000000]"_s);
    // An invalid colour is written as four zeros, alpha included, so the text means transparent
    // black.
    EXPECT_EQ(ColourString::format(QColor()), u"[0.000000] [0.000000] [0.000000] [0.000000]"_s);
}

TEST_F(ColourSettings, TextsUseDecimalPointsUnderACommaDecimalLocale)
{
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Both directions are checked, as a decimal comma could spoil the writing as well as the
    // reading.
    EXPECT_EQ(ColourString::format(QColor(Qt::red)), u"[1.000000] [0.000000] [0.000000] [1.000000]"_s);
    store(u"Tint"_s, u"[0.500000] [0.250000] [0.125000] [0.750000]"_s);
    expectComponents(myGetColorFromDefaults(u"Tint"_s, Qt::black), 0.5f, 0.25f, 0.125f, 0.75f);
}

TEST_F(ColourSettings, MissingKeyGivesTheDefaultColourUnchanged)
{
    const QColor fallback = QColor::fromHsvF(0.3f, 0.6f, 0.9f, 0.4f);
    const QColor read = myGetColorFromDefaults(u"NoSuchColour"_s, fallback);
    EXPECT_EQ(read, fallback);
    // The model is checked too: a default in HSV must not come back converted to RGB.
    EXPECT_EQ(read.spec(), QColor::Hsv);
}

TEST_F(ColourSettings, ValueThatIsNotTextGivesTheDefaultColour)
{
    // A number could be converted to the text "3" and parsed, which would not give the default.
    store(u"Tint"_s, 3);
    EXPECT_EQ(myGetColorFromDefaults(u"Tint"_s, Qt::green), QColor(Qt::green));
}

TEST_F(ColourSettings, DamagedTextsGiveZeroForWhatIsMissingAndClampTheRest)
{
    // Reading stops at the first component that is no number, so the 1 after [x] is not used and
    // alpha stays 0. Numbers out of range are clamped, 2 to 1 and -1 to 0, and nan counts as 0.
    const struct {
        const char* text;
        float red, green, blue, alpha;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"garbage", 0, 0, 0, 0},
        {"[0.5] [0.25]", 0.5f, 0.25f, 0, 0},
        {"[0.5] [0.25] [x] [1]", 0.5f, 0.25f, 0, 0},
        {"[2] [-1] [nan] [1.5]", 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store(u"Tint"_s, QString::fromUtf8(c.text));
        expectComponents(myGetColorFromDefaults(u"Tint"_s, Qt::green), c.red, c.green, c.blue, c.alpha);
    }
}

TEST_F(ColourSettings, NegativeAlphaIsLoggedEvenWithoutDebuggingAndReadAsTransparent)
{
    tovana::test::ScopedDebugLevel quiet(0);
    tovana::test::LogCapture log;
    store(u"FloaterColor"_s, u"[1.000000] [0.500000] [0.000000] [-0.500000]"_s);
    const QColor read = myGetColorFromDefaults(u"FloaterColor"_s, Qt::green);
    expectComponents(read, 1, 0.5f, 0, 0);
    // The line shows alpha as stored, -0.50, although the colour returned has it clamped to 0.
    EXPECT_EQ(log.lines(), QStringList{u"my Get color= FloaterColor 1.00 0.50 0.00 -0.50"_s});
}

TEST_F(ColourSettings, ColourReaderDoesNotSynchronise)
{
    // Callers synchronise once and then read a batch of colours; the reader
    // must show the view of that synchronise, not a later one.
    store(u"Tint"_s, ColourString::format(QColor(Qt::red)));
    // This has to come before the other process writes blue: a reader that synchronised again
    // would return blue, and one that lost the value would return the green default.
    SettingsDomain::named(appTovanaPrefs).synchronise();
    tovana::test::writeDomainFileAsAnotherProcess(appTovanaPrefs, {{u"Tint"_s, ColourString::format(QColor(Qt::blue))}});
    expectComponents(myGetColorFromDefaults(u"Tint"_s, Qt::green), 1, 0, 0, 1);
}

} // namespace
