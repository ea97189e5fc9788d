// Keystrokes typed into the calculator model, and what it then shows and
// what its expression is worth.

#include "CalculatorScene.h"

#include "Abaxulator.h"
#include "NumberExpression.h"

#include "Environment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Types sequences of keys into the model and compares the text it shows and the value of its
// expression with what is expected. One table holds the short sequences: typeEveryCase gives each
// row a fresh scene and model, so neither history nor settings pass from row to row, and two tests
// run it, one of them under a German locale. Further tests switch folding midway and feed in very
// deep and very long input. The last two call NumberExpression's conversions between text and
// double directly, with no model. NaN stands for an expected error.
constexpr double error = std::numeric_limits<double>::quiet_NaN();

void type(Abaxulator& abax, const std::u16string& keys)
{
    for (const char16_t key : keys)
        abax.addCharacter(key);
}

// A row is filled by position, so the order of the fields is the order in the table. An empty
// value, {}, leaves the number unchecked, as in the rows that end while browsing the history.
struct Keystrokes {
    const char* name;
    const char* keys;
    bool calculateImmediately;
    // Compared to the last space: after "1+" the model shows "1 + " with the blank behind the
    // operator.
    const char* display;
    // Of the expression, when the case says: a missing operand counts as 0.
    std::optional<double> value;
};

// "Calculate Immediately" is on unless a row says off.
constexpr bool on = true;
constexpr bool off = false;

// Folding replaces the left side by its value when an operator of lower or equal priority arrives:
// in 2^3^2 the second ^ turns 2^3 into 8, and 8^2 is 64, where grouping from the right would give
// 512. A missing right operand counts as 0, so 1+2* is worth 1 + 2*0 = 1. A minus where a number
// is due is a sign, and a bare sign is worth 0, so --5 is 0 - 5 = -5.
const Keystrokes keystrokeCases[] = {
    // Precedence, and equal priorities from the left
    {"the tighter operator binds the last operand", "1+2*3", on, "1 + 2 * 3", 7},
    {"powers group from the left", "2^3^2", off, "2 ^ 3 ^ 2", 64},
    {"powers fold from the left", "2^3^2", on, "8 ^ 2", 64},
    // Brackets
    {"an open bracket shows open and counts its content", "1+2*(3+4", on, "1 + 2 * (3 + 4", 15},
    {"a closed bracket folds", "1+2*(3+4)", on, "1 + 2 * 7", 15},
    {"a closed bracket stays without folding", "1+2*(3+4)", off, "1 + 2 * (3 + 4)", 15},
    {"a bracket of numbers alone becomes its value", "(1+2)", on, "3", 3},
    {"a bracket stays closed", "(1+2)", off, "(1 + 2)", 3},
    {"nested brackets close in turn", "((1+2))", off, "((1 + 2))", 3},
    {"a ) with nothing open is ignored", ")", on, "", 0},
    {"a ) after an operator is ignored", "(1+)", on, "(1 + ", 1},
    {"a ( after a number is ignored", "5(", on, "5", 5},
    {"a digit after ) reaches the last number inside", "(1+2)3", off, "(1 + 23)", 24},
    {"backspace reopens a closed bracket", "(1+2){bs}", off, "(1 + 2", 3},
    // Folding at each operator of lower or equal priority
    {"a lower operator folds the left side", "2*3+", on, "6 + ", 6},
    {"folding takes the whole left side", "1+2*3-", on, "7 - ", 7},
    {"nothing folds without the setting", "2*3+", off, "2 * 3 + ", 6},
    {"nothing folds without the setting, twice", "1+2*3-", off, "1 + 2 * 3 - ", 7},
    {"nothing folds before a tighter operator", "1+2*", on, "1 + 2 * ", 1},
    {"nothing folds before a tighter operator without the setting", "1+2*", off, "1 + 2 * ", 1},
    // Operators and signs
    {"a second operator is ignored", "1++", on, "1 + ", 1},
    {"a minus after an operator is a sign", "1+-2", on, "1 + -2", -1},
    {"an operator after a bare sign is ignored", "1+-*", on, "1 + -", 1},
    {"an operator typed first has 0 on its left", "*5", on, " * 5", 0},
    {"a second minus first subtracts from the bare sign", "--5", on, "- - 5", -5},
    // Numbers
    {"a point typed first is 0.", ".", on, "0.", 0},
    {"a second point is ignored", "1.5.", on, "1.5", 1.5},
    {"a comma is the point", "1,5", on, "1.5", 1.5},
    {"a digit replaces a lone 0", "07", on, "7", 7},
    {"letters reach the tree and are ignored", "1ab2", on, "12", 12},
    {"the clear key is lower-case only", "12C", on, "12", 12},
    // Backspace
    {"backspace takes an operator off", "1+{bs}", on, "1", 1},
    {"backspace takes an empty bracket off", "2*({bs}", on, "2 * ", 0},
    {"a second backspace takes the operator off", "2*({bs}{bs}", on, "2", 2},
    // Results
    {"a half", "7/2{ret}", on, "3.5", 3.5},
    {"tenths add up", "0.1+0.2{ret}", on, "0.3", 0.3},
    {"six decimals", "1/3{ret}", on, "0.333333", 1.0 / 3},
    {"a tiny negative shows -0 and keeps its value", "0-0.0000001{ret}", on, "-0", -0.0000001},
    {"every digit of a large result", "10^20{ret}", on, "100000000000000000000", 1e20},
    {"Enter calculates", "2*3{enter}", on, "6", 6},
    {"= calculates", "2*3=", on, "6", 6},
    // Results stay doubles until they are shown
    {"two thirds times three folding", "2/3*3{ret}", on, "2", 2},
    {"two thirds times three", "2/3*3{ret}", off, "2", 2},
    {"a result carried on", "2/3{ret}*3{ret}", on, "2", 2},
    {"a folded bracket carried on", "(2/3)*3{ret}", on, "2", 2},
    {"a result browsed back and carried on", "2/3{ret}1{up}*3{ret}", on, "2", 2},
    // Errors
    {"dividing by zero is an error", "7/0{ret}", on, "nan", error},
    {"zero by zero is an error", "0/0{ret}", on, "nan", error},
    {"an error stays an error", "7/0+5{ret}", on, "nan", error},
    {"an error stays an error without folding", "7/0+5{ret}", off, "nan", error},
    {"an error folds into what follows", "7/0+5", on, "nan + 5", error},
    {"a power without a real value", "-8^0.5{ret}", on, "nan", error},
    // The model: calculating, history and what follows a result
    {"Return shows the result", "2*3{ret}", on, "6", 6},
    {"up-arrow shows the expression behind the result", "2*3{ret}{up}", on, "2 * 3", {}},
    {"a second up-arrow shows the result before", "1+1{ret}2*3{ret}{up}{up}", on, "2", {}},
    {"a digit after a result starts afresh", "2*3{ret}5", on, "5", 5},
    {"an operator after a result carries on", "2*3{ret}+5", on, "6 + 5", 11},
    {"a point after a result edits it", "2*3{ret}.", on, "6.", 6},
    {"an unfinished expression does not calculate", "2*{ret}", on, "2 * ", 0},
    {"an open bracket does not calculate", "(1+2{ret}", on, "(1 + 2", 3},
    {"a bare number does not calculate", "42{ret}", on, "42", 42},
    {"a digit after a bare number is appended", "42{ret}5", on, "425", 425},
    {"up-arrow with no history does nothing", "{up}", on, "", 0},
    {"down-arrow at the newest stays there", "1+1{ret}3*3{ret}{up}{up}{down}{down}{down}", on, "9", {}},
    {"typing while browsing types the entry in again", "1+2{ret}{up}*3", on, "1 + 2 * 3", 7},
    {"Return while browsing evaluates the entry again", "1+2{ret}{up}{ret}", on, "3", 3},
    {"the clear key clears", "12+3c", on, "", 0},
    {"the clear key while browsing clears", "1+2{ret}{up}c", on, "", 0},
};

// Plays each row with a scene of its own. The setting is stored before the model is built, and the
// trace names the row in a failure, as the rows share these lines.
void typeEveryCase()
{
    for (const auto& c : keystrokeCases) {
        SCOPED_TRACE(c.name);
        CalculatorScene scene;
        scene.settings.setValue(AbaxCalculateImmediatelyKey, c.calculateImmediately ? u"Yes"_s : u"No"_s);
        Abaxulator abax(scene.services);
        type(abax, keystrokes(c.keys));
        EXPECT_EQ(abax.string(), QString::fromUtf8(c.display));
        if (c.value) {
            // EXPECT_DOUBLE_EQ below allows a few units in the last place: 0.1+0.2 gives
            // 0.30000000000000004 and still passes as 0.3.
            const double value = abax.expression()->doubleValue();
            // NaN equals nothing, itself included, so an expected error needs a test of its own.
            if (std::isnan(*c.value))
                EXPECT_TRUE(std::isnan(value)) << value;
            else
                EXPECT_DOUBLE_EQ(value, *c.value);
        }
    }
}

TEST(Keystrokes, ShowAndEvaluateWhatWasTyped)
{
    typeEveryCase();
}

// Numbers are read and shown in the C locale whatever the user's: "3.5" stays
// "3.5" where the decimal separator is a comma.
TEST(Keystrokes, ShowAndEvaluateWhatWasTypedInAGermanLocale)
{
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    // Without the locale the rows would run as in the test above and prove nothing.
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    typeEveryCase();
}

TEST(Keystrokes, ChangingTheSettingTakesEffectAtTheNextOperator)
{
    CalculatorScene scene;
    Abaxulator abax(scene.services);
    type(abax, keystrokes("2*3"));
    // No preferencesSaved() here: the model looks the setting up when an operator arrives. The 2*3
    // already typed stays unfolded at the +, and once the setting is back on the - folds all of
    // 2*3+1 into 7.
    scene.settings.setValue(AbaxCalculateImmediatelyKey, u"No"_s);
    type(abax, keystrokes("+"));
    EXPECT_EQ(abax.string(), u"2 * 3 + "_s);
    scene.settings.setValue(AbaxCalculateImmediatelyKey, u"Yes"_s);
    type(abax, keystrokes("1-"));
    EXPECT_EQ(abax.string(), u"7 - "_s);
}

// Deep brackets and long expressions: a character walks the right edge only
// and the rest is visited without recursion, so none of these may run out of
// stack or take more than time in proportion to their length.
TEST(Keystrokes, BracketsNestOnlyAsDeepAsTheTreeTakesThem)
{
    CalculatorScene scene;
    Abaxulator abax(scene.services);
    // The tree takes maximumBracketDepth of these and ignores the rest, so an equal number of ")"
    // closes them all.
    abax.typeExpression(QString(100000, u'('));
    EXPECT_EQ(abax.string(), QString(Expression::maximumBracketDepth, u'('));
    type(abax, keystrokes("1+2"));
    // Each ")" folds its bracket: the innermost (1+2) becomes 3, then (3) becomes 3 again, out to
    // the last.
    for (int i = 0; i < Expression::maximumBracketDepth; ++i)
        abax.addCharacter(u')');
    EXPECT_EQ(abax.string(), u"3"_s);
}

TEST(Keystrokes, ALongExpressionWithoutFoldingIsShownEvaluatedAndDropped)
{
    CalculatorScene scene;
    scene.settings.setValue(AbaxCalculateImmediatelyKey, u"No"_s);
    constexpr int terms = 200000;
    QString text;
    for (int i = 0; i < terms; ++i)
        text += i == 0 ? u"1"_s : u"+1"_s;
    {
        Abaxulator abax(scene.services);
        abax.typeExpression(text);
        // The first term is one character and each further one adds four, " + 1": three terms make
        // 9, these 200000 make 799997.
        EXPECT_EQ(abax.string().size(), 1 + qsizetype(terms - 1) * 4);
        EXPECT_DOUBLE_EQ(abax.expression()->doubleValue(), terms);
        abax.addCharacter(u'=');
        EXPECT_EQ(abax.string(), QString::number(terms));
        // The model goes with its history, which holds the long tree.
    }
    {
        // Inside a bracket, folded at its ")".
        Abaxulator abax(scene.services);
        // Typed while folding is still off, so the bracket holds all 200000 terms when the setting
        // changes and the ")" has to fold them in one go.
        abax.typeExpression(u"2*("_s + text);
        scene.settings.setValue(AbaxCalculateImmediatelyKey, u"Yes"_s);
        abax.addCharacter(u')');
        EXPECT_EQ(abax.string(), u"2 * %1"_s.arg(terms));
    }
}

TEST(NumberExpression, ShowsResultsWithAtMostSixDecimals)
{
    // A value is rounded to six decimals and loses its trailing zeros, and 1e20 is written out in
    // full with no exponent. The sign outlives the rounding, so -0.0000001 gives -0, but NaN shows
    // no sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.5, "3.5"},
        {4, "4"},
        {1.0 / 3, "0.333333"},
        {-0.0000001, "-0"},
        {0.0000004, "0"},
        {1e20, "100000000000000000000"},
        {-2.5, "-2.5"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberExpression::textOfValue(c.value), QString::fromUtf8(c.text));
    }
}

TEST(NumberExpression, ReadsTextFromItsStart)
{
    // Text cut off while being typed still has a value: a lone sign or point adds nothing, so "-"
    // and "-." are 0. "inf", which textOfValue writes, reads back as infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0}, {"-", 0}, {"-.", 0}, {"0.", 0}, {"-07", -7}, {"-.5", -0.5}, {"12.25", 12.25},
        {"inf", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(NumberExpression::valueOfText(QString::fromUtf8(c.text)), c.value);
    }
    // 500 nines lie far beyond the largest double, about 1.8e308, and give infinity with the sign
    // of the text instead of an error.
    EXPECT_EQ(NumberExpression::valueOfText(QString(500, u'9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberExpression::valueOfText(u"-"_s + QString(500, u'9')), -std::numeric_limits<double>::infinity());
    // This is 1e-381, below the smallest double, about 4.9e-324, so it comes out as 0.
    EXPECT_EQ(NumberExpression::valueOfText(u"0."_s + QString(380, u'0') + u"1"_s), 0.0);
}

} // namespace
