// The calculator model: its history, memory, standard calculations and the
// keys it reads from the settings.

#include "CalculatorScene.h"

#include "Abaxulator.h"
#include "NumberExpression.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the model through its public calls and reads back the text on screen, the history, the
// memory and the expression. Each test starts with a scene of its own and builds the model from
// its services, so nothing carries over between tests. Keys stored before the model is built work
// at once; a key changed later waits for preferencesSaved(). type() passes one code at a time, so
// "{ret}" reaches the model as the single code 13.
void type(Abaxulator& abax, const char* keys)
{
    for (const char16_t key : keystrokes(keys))
        abax.addCharacter(key);
}

TEST(Abaxulator, RecordsEachCalculationAsTheExpressionAndItsResult)
{
    CalculatorScene scene;
    Abaxulator abax(scene.services);
    type(abax, "2*3{ret}");
    ASSERT_EQ(abax.history().count(), 2);
    EXPECT_EQ(abax.history().item(0)->string(), u"2 * 3"_s);
    // The result on screen is the newest entry itself.
    EXPECT_EQ(abax.history().item(1), abax.expression());
    // The point edits the result 6 in place, so the history entry follows to 6.5; a copy in the
    // history would still read 6.
    type(abax, ".5");
    EXPECT_EQ(abax.history().item(1)->string(), u"6.5"_s);

    // Nothing that does not calculate is recorded.
    type(abax, "c2*{ret}c(1+2{ret}c42{ret}");
    EXPECT_EQ(abax.history().count(), 2);
}

TEST(Abaxulator, KeepsTheLastFiftyCalculations)
{
    CalculatorScene scene;
    Abaxulator abax(scene.services);
    // The runs go from 0+1 to 50+1, one more than is kept. The pair for 0+1 drops out, which
    // leaves 1 + 1 as the oldest entry and 51, the result of 50+1, as the newest.
    for (int i = 0; i < 51; ++i)
        type(abax, QString(u"%1+1{ret}"_s.arg(i)).toLatin1().constData());
    ASSERT_EQ(abax.history().count(), History::maximumItems);
    EXPECT_EQ(abax.history().item(0)->string(), u"1 + 1"_s);
    EXPECT_EQ(abax.history().item(History::maximumItems - 1)->string(), u"51"_s);
}

TEST(Abaxulator, ClearingEndsBrowsing)
{
    CalculatorScene scene;
    Abaxulator abax(scene.services);
    type(abax, "1+2{ret}{up}");
    ASSERT_EQ(abax.string(), u"1 + 2"_s);
    abax.clear();
    EXPECT_EQ(abax.string(), u""_s);
    // Were the entry still being browsed, the digit would be appended to it and show 1 + 25.
    type(abax, "5");
    EXPECT_EQ(abax.string(), u"5"_s);
}

TEST(Abaxulator, WorksTheMemoryWithTheKeysTheSettingsName)
{
    CalculatorScene scene;
    scene.settings.setValue(AbaxStoreMemoryKeyKey, int(u's'));
    scene.settings.setValue(AbaxGetMemoryKeyKey, int(u'r'));
    scene.settings.setValue(AbaxClearMemoryKeyKey, int(u'x'));
    Abaxulator abax(scene.services);

    // An empty memory lets the key through to the tree, which ignores it.
    type(abax, "5r");
    EXPECT_EQ(abax.string(), u"5"_s);

    type(abax, "c0-3{ret}s");
    ASSERT_TRUE(abax.memoryFilled());
    EXPECT_EQ(abax.memory()->number(), u"-3"_s);
    type(abax, "c5-r");
    EXPECT_EQ(abax.string(), u"5 - -3"_s);
    EXPECT_DOUBLE_EQ(abax.expression()->doubleValue(), 8);

    // Only a bare number is stored; an expression lets the key through.
    type(abax, "s");
    EXPECT_EQ(abax.memory()->number(), u"-3"_s);

    // A stored number is normalised; the memory keeps a result in full.
    type(abax, "c3.s");
    EXPECT_EQ(abax.memory()->number(), u"3"_s);
    type(abax, "c2/3{ret}sc");
    // Had the memory kept the six decimals on screen, 0.666667 times 3 would show 2.000001.
    type(abax, "r*3{ret}");
    EXPECT_EQ(abax.string(), u"2"_s);

    type(abax, "x");
    EXPECT_FALSE(abax.memoryFilled());
}

TEST(Abaxulator, PlaysAStandardCalculationUnderItsKey)
{
    CalculatorScene scene;
    // t and T differ in case alone: if they were mixed up, 100t would show 1100 instead of 120.
    scene.settings.setValue(AbaxStandardCalculationsKey,
                            QVariantMap{{u"t"_s, u"*1.2="_s}, {u"b"_s, u"*(1+1)"_s}, {u"T"_s, u"+1000="_s}});
    Abaxulator abax(scene.services);
    type(abax, "100t");
    EXPECT_EQ(abax.string(), u"120"_s);
    // A digit after the result starts afresh.
    type(abax, "3b");
    // b has no "=" of its own, yet with Calculate Immediately on its 3*(1+1) is worked out to 6;
    // with the setting off it stays as typed.
    EXPECT_EQ(abax.string(), u"6"_s);
    scene.settings.setValue(AbaxCalculateImmediatelyKey, u"No"_s);
    scene.preferencesSaved();
    type(abax, "c3b");
    EXPECT_EQ(abax.string(), u"3 * (1 + 1)"_s);
}

TEST(Abaxulator, FollowsItsKeysOnlyOnceThePreferencesAreSaved)
{
    CalculatorScene scene;
    Abaxulator abax(scene.services);
    scene.settings.setValue(AbaxClearKeyKey, int(u'x'));
    type(abax, "12x");
    EXPECT_EQ(abax.string(), u"12"_s);
    type(abax, "c");
    EXPECT_EQ(abax.string(), u""_s);

    scene.preferencesSaved();
    type(abax, "12c");
    EXPECT_EQ(abax.string(), u"12"_s);
    type(abax, "x");
    EXPECT_EQ(abax.string(), u""_s);

    // No key at all: 0 matches nothing, so no character clears.
    scene.settings.setValue(AbaxClearKeyKey, 0);
    scene.preferencesSaved();
    type(abax, "12xc");
    // 0 is sent as a character too, since it equals the stored key and a plain comparison would
    // clear the 12.
    abax.addCharacter(0);
    EXPECT_EQ(abax.string(), u"12"_s);
}

TEST(Abaxulator, ReadsKeysWrittenAsTextAndIgnoresOddOnes)
{
    CalculatorScene scene;
    tovana::test::LogCapture log;
    // 120 is the character code of x, here as digits in a string.
    scene.settings.setValue(AbaxClearKeyKey, u"120"_s);
    scene.settings.setValue(AbaxStoreMemoryKeyKey, QVariantList{1, 2});
    scene.settings.setValue(AbaxStandardCalculationsKey, QVariantMap{{u"t"_s, 5}, {u"u"_s, u"+1="_s}});
    Abaxulator abax(scene.services);
    type(abax, "12x");
    EXPECT_EQ(abax.string(), u""_s);
    type(abax, "2t");
    EXPECT_EQ(abax.string(), u"2"_s);
    type(abax, "u");
    EXPECT_EQ(abax.string(), u"3"_s);
    EXPECT_TRUE(log.containsPart(u"\"Store Memory Key\" holds no number"_s));
    EXPECT_TRUE(log.containsPart(u"under \"t\" is no text"_s));
}

TEST(Abaxulator, TypesTextAsAnExpressionNeverAsKeys)
{
    CalculatorScene scene;
    scene.settings.setValue(AbaxClearKeyKey, int(u'+'));
    scene.settings.setValue(AbaxStandardCalculationsKey, QVariantMap{{u"2"_s, u"*100="_s}});
    Abaxulator abax(scene.services);
    // Read as keys, the + would clear the display and the 2 would play *100=.
    abax.typeExpression(u"1+2*3");
    EXPECT_EQ(abax.string(), u"1 + 2 * 3"_s);
    type(abax, "{ret}");
    abax.typeExpression(u"5");
    EXPECT_EQ(abax.string(), u"5"_s);
    type(abax, "+");
    EXPECT_EQ(abax.string(), u""_s);
}

} // namespace
