// The standard calculations as the preferences show and store them, and the
// calculator's settings readers.

#include "CalculatorScene.h"

#include "StandardCalculations.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Row = StandardCalculations::Row;

TEST(StandardCalculations, ShowsTheFirstTenKeysAsRows)
{
    // Twelve keys from a to l hold *1= to *12=, and T makes a thirteenth, more than the rows can
    // show.
    QMap<QString, QString> stored;
    for (char key = 'a'; key <= 'l'; ++key)
        stored.insert(QString(QLatin1Char(key)), u"*%1="_s.arg(key - 'a' + 1));
    stored.insert(u"T"_s, u"*1.2="_s);
    const auto rows = StandardCalculations(stored).rows();
    // "T" sorts first and shows as "t"; "k" and "l" are the eleventh and twelfth.
    EXPECT_EQ(rows[0], (Row{u't', u"*1.2="_s}));
    EXPECT_EQ(rows[1], (Row{u'a', u"*1="_s}));
    // With T in row 0 the letters move down one, so a to i take rows 1 to 9 and i, the ninth
    // letter, brings *9=.
    EXPECT_EQ(rows[9], (Row{u'i', u"*9="_s}));

    const auto few = StandardCalculations({{u"x"_s, u"+1"_s}}).rows();
    EXPECT_EQ(few[0], (Row{u'x', u"+1"_s}));
    // A row beyond the stored calculations equals a default Row, so reading it needs no check of
    // how many are stored.
    EXPECT_EQ(few[1], Row{});
}

TEST(StandardCalculations, StoresRowsWithAKeyAndAText)
{
    std::array<Row, StandardCalculations::rowCount> rows;
    // Spaces around a text are cut before storing, so this row comes back as *1.2= under t.
    rows[0] = {u't', u"  *1.2= "_s};
    // A text of spaces alone counts as no text, and the row is dropped although it has a key.
    rows[1] = {u'u', u"   "_s};
    // Key 0 means no key, so the row is dropped although its text is good.
    rows[2] = {0, u"+5"_s};
    // 0x0162 keeps 0x62, which is b, so the result holds +7 under b.
    rows[3] = {char16_t(0x0162), u"+7"_s}; // only the low 8 bits make the key
    EXPECT_EQ(StandardCalculations::settingFromRows(rows),
              (QVariantMap{{u"t"_s, u"*1.2="_s}, {u"b"_s, u"+7"_s}}));
}

TEST(StandardCalculations, AcceptsOnlyTheCharactersOfACalculation)
{
    // An empty text passes, so a check for a missing calculation has to be made apart from this
    // one. A decimal comma and a letter fail.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"2*(3+4)", true}, {"", true}, {"*1.2=", true}, {"2^-1", true}, {"2 x 3", false}, {"1,5", false}, {"c", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StandardCalculations::isCalculationText(QString::fromUtf8(c.text)), c.valid);
    }
}

TEST(AbaxSettings, ReadsEachKindTheCalculatorsWay)
{
    CalculatorScene scene;
    tovana::test::LogCapture log;
    // A real is cut toward zero, not rounded, so 9.9 gives 9. A text counts by its leading number
    // after spaces, so " 120 x" gives 120. A stored true gives 0, not 1.
    const struct {
        const char* name;
        QVariant stored;
        qint64 integer;
    } cases[] = {
        {"an integer", 27, 27},
        {"a real, cut", 9.9, 9},
        {"a text starting with a number", u" 120 x"_s, 120},
        {"a negative text", u"-5"_s, -5},
        {"a text without a number", u"none"_s, 0},
        {"a boolean", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene.settings.setValue(AbaxHideKeyKey, c.stored);
        EXPECT_EQ(abaxInteger(scene.settings, AbaxHideKeyKey), c.integer);
    }
    // Only the low bits make the key: 0x10063 loses its 0x10000 and leaves 0x63, which is c.
    scene.settings.setValue(AbaxHideKeyKey, 0x10063);
    EXPECT_EQ(abaxKey(scene.settings, AbaxHideKeyKey), u'c');

    // Yes only for "Yes".
    for (const QVariant& stored : {QVariant(u"yes"_s), QVariant(true), QVariant(1), QVariant(u"No"_s)}) {
        // The test is on the exact text, so a lower-case yes, a true and a 1 each read as no.
        scene.settings.setValue(AbaxHideOnCopyKey, stored);
        EXPECT_FALSE(abaxYes(scene.settings, AbaxHideOnCopyKey));
    }
    scene.settings.setValue(AbaxHideOnCopyKey, u"Yes"_s);
    EXPECT_TRUE(abaxYes(scene.settings, AbaxHideOnCopyKey));

    // Without registered defaults, the calculator's own.
    tovana::SettingsDomain& bare = scene.store.domain(u"bare"_s);
    EXPECT_EQ(abaxKey(bare, AbaxClearKeyKey), u'c');
    EXPECT_TRUE(abaxYes(bare, AbaxCalculateImmediatelyKey));
}

} // namespace
