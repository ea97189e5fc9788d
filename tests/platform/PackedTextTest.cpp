/*
 * Checks that packed texts are written and scanned with a decimal point whichever locale is in
 * force, and that fillFormat replaces only the directives it knows. The fixture enters the locale
 * named by the test parameter in SetUp and holds it as a member, so the parameterised bodies run
 * wholly inside it. The fillFormat cases need no locale and run from one table.
 */
#include "Environment.h"
#include "TestSupport.h"

#include "text/FormatText.h"
#include "text/PackedText.h"

#include <gtest/gtest.h>

using namespace tovana;
using namespace Qt::StringLiterals;

namespace {

// Packed texts must not follow the user's locale; these run once in the C
// locale and once under a comma-decimal one.
class PackedTextInLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_locale = std::make_unique<test::ScopedLocale>(GetParam());
        // Skipping in SetUp keeps the test body from running, so a machine without the locale
        // reports a skip instead of a pass that proved nothing.
        if (!m_locale->available())
            GTEST_SKIP() << GetParam() << " is not installed";
    }
    std::unique_ptr<test::ScopedLocale> m_locale;
};

} // namespace

TEST_P(PackedTextInLocale, FormatsWithAPoint)
{
    EXPECT_EQ(formatPacked("[%f] [%f] [%f] [%f]", 1.0, 0.5, 0.25, 1.0),
              QStringLiteral("[1.000000] [0.500000] [0.250000] [1.000000]"));
    EXPECT_EQ(formatPacked("Size: %3.3f Trait:%d Weight:%d", 12.0, 0, 5), QStringLiteral("Size: 12.000 Trait:0 Weight:5"));
}

TEST_P(PackedTextInLocale, ScansWithAPointAndCountsTheFields)
{
    float size = 0;
    int trait = -1, weight = -1;
    EXPECT_EQ(scanPacked(QStringLiteral("Size: 12.500 Trait:2 Weight:9"), "Size: %f Trait:%d Weight:%d", &size, &trait, &weight), 3);
    EXPECT_FLOAT_EQ(size, 12.5f);
    EXPECT_EQ(trait, 2);
    EXPECT_EQ(weight, 9);

    // A comma is where a C-locale scan of a real stops.
    float r = -1, g = -1, b = -1, a = -1;
    // The first %f takes the "0" of "0,5" and stops at the comma. The format then wants "]" and
    // meets ",", so the scan ends with one field even though three well-formed ones follow.
    EXPECT_EQ(scanPacked(QStringLiteral("[0,5] [1] [1] [1]"), "[%f] [%f] [%f] [%f]", &r, &g, &b, &a), 1);
    EXPECT_FLOAT_EQ(r, 0.0f);
    EXPECT_FLOAT_EQ(g, -1.0f) << "fields that were not reached keep their values";
}

TEST_P(PackedTextInLocale, ReportsNoFieldsForEmptyOrForeignText)
{
    // Starts at a value neither text contains, so a write by a failed scan would show.
    int x = 7;
    EXPECT_EQ(scanPacked(QString(), "%d", &x), 0);
    EXPECT_EQ(scanPacked(QStringLiteral("abc"), "%d", &x), 0);
    EXPECT_EQ(x, 7);
}

INSTANTIATE_TEST_SUITE_P(Locales, PackedTextInLocale, ::testing::Values("C", "de_DE.UTF-8"));

TEST(FillFormat, FillsOnlyTheDirectivesItKnows)
{
    const struct {
        const char* name;
        QString format;
        QVariantList arguments;
        QString text;
    } cases[] = {
        {"numbers and texts in order", u"%d oClock %@"_s, {7, u"PM"_s}, u"7 oClock PM"_s},
        {"%i is a number too", u"%i min"_s, {5}, u"5 min"_s},
        {"a translation may put the text first", u"%@ %d"_s, {7, u"PM"_s}, u"PM 7"_s},
        {"a percent sign", u"100%% %d"_s, {1}, u"100% 1"_s},
        {"printf directives stay as written", u"%s %n %x %d"_s, {3}, u"%s %n %x 3"_s},
        {"too few arguments", u"%d hours, %d min"_s, {1}, u"1 hours, %d min"_s},
        {"too many arguments", u"%d"_s, {1, 2}, u"1"_s},
        {"a text argument holding directives is not filled again", u"%@ %d"_s, {u"%d"_s, 4}, u"%d 4"_s},
        {"a lone percent at the end", u"50%"_s, {}, u"50%"_s},
    };
    for (const auto& c : cases) {
        // Puts the row's name into a failure message, as the comparison alone would not tell which
        // row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tovana::fillFormat(c.format, c.arguments), c.text);
    }
}
