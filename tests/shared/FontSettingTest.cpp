/*
 * Checks how a font is kept in the settings as two texts, a name and a line with size, traits and
 * weight, and how it is loaded again. Loading looks the name up in the font catalog, which reports
 * a missing font where Qt would quietly substitute another, and then falls back to the
 * window-title font. Loads read the suite's domain, while saves go to the process's own store, so
 * the fixture makes the two the same. What can be checked depends on the installed fonts, so
 * several tests skip themselves when no suitable family exists.
 */
#include "FontSetting.h"
#include "TovanaLoadFonts.h"
#include "TovanaPrefs.h"
#include "fonts/FontCatalog.h"
#include "settings/SettingsDomain.h"

#include "Environment.h"
#include "LogCapture.h"
#include "SettingsDomainHelpers.h"
#include "TestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::FontCatalog;
using tovana::SettingsDomain;

namespace {

// An installed family with a bold face, so a test can tell faces apart;
// empty when the machine has no such font at all.
QString installedFamilyWithBold()
{
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family) || !FontCatalog::isInstalled(family))
            continue;
        // The answer is judged by what the font resolves to, as Qt may return another face for
        // "Bold". The PostScript name must differ from the family name too, or a lookup by name
        // could not tell the bold face from the family.
        const QFont bold = QFontDatabase::font(family, u"Bold"_s, 12);
        if (QFontInfo(bold).weight() >= QFont::Bold && FontCatalog::postScriptName(bold) != family)
            return family;
    }
    return {};
}

// The family expected back when the wanted font is not installed.
QString titleFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
}

TEST(FontTraits, TextsUsePointsAndTheOldTraitScale)
{
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Sets every property that traitsText reports, so the machine's default font has no influence
    // on the expected texts.
    QFont plain = QFont(u"Sans"_s);
    plain.setPointSizeF(12);
    plain.setWeight(QFont::Normal);
    plain.setItalic(false);
    QFont boldItalic = plain;
    boldItalic.setPointSizeF(9.5);
    boldItalic.setWeight(QFont::Bold);
    boldItalic.setItalic(true);
    // What each face really is decides, not what was asked for, so compare
    // with what the machine resolves.
    const bool resolvedBold = QFontInfo(boldItalic).weight() >= QFont::Bold;
    const bool resolvedItalic = QFontInfo(boldItalic).italic();
    if (!resolvedBold || !resolvedItalic || QFontInfo(plain).weight() != QFont::Normal || QFontInfo(plain).italic())
        GTEST_SKIP() << "no installed sans-serif family has plain and bold italic faces";

    EXPECT_EQ(FontSetting::fromFont(plain).traitsText(), u"Size: 12.000 Trait:0 Weight:5"_s);
    // The trait number is a sum of flags: 2 for bold and 1 for italic make 3. A normal face is
    // written as weight 5 and a bold one as 9.
    EXPECT_EQ(FontSetting::fromFont(boldItalic).traitsText(), u"Size: 9.500 Trait:3 Weight:9"_s);
    const FontSetting read = FontSetting::fromTraitsText(u"Size: 13.250 Trait:2 Weight:9"_s);
    EXPECT_FLOAT_EQ(read.pointSize, 13.25f);
    EXPECT_EQ(read.traitMask, FontSetting::BoldTrait);
    EXPECT_EQ(read.weight, 9);
}

TEST(FontTraits, DamagedTextsGiveZeroForWhatIsMissing)
{
    // Reading stops at the first part that does not fit. In the third row the x ends it, so the
    // weight stays 0 although a 9 follows. The space after "Size:" may be absent.
    const struct {
        const char* text;
        float size;
        int trait, weight;
    } cases[] = {
        {"", 0, 0, 0},
        {"Size: 12.5", 12.5f, 0, 0},
        {"Size: 12.5 Trait:x Weight:9", 12.5f, 0, 0},
        {"Size:14 Trait:1 Weight:5", 14, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FontSetting s = FontSetting::fromTraitsText(QString::fromUtf8(c.text));
        EXPECT_FLOAT_EQ(s.pointSize, c.size);
        EXPECT_EQ(s.traitMask, c.trait);
        EXPECT_EQ(s.weight, c.weight);
    }
}

TEST(FontCatalogLookup, KnowsAFontIsMissingWhereQtWouldSubstitute)
{
    const QString missing = u"NoSuchFontAnywhere"_s;
    ASSERT_TRUE(QFontDatabase::families().size() > 0) << "this machine has no fonts at all";
    EXPECT_FALSE(FontCatalog::isInstalled(missing));
    // QFont itself accepts any family name and resolves it to something installed; the empty
    // result is how a caller learns that the font is missing.
    EXPECT_EQ(FontCatalog::font(missing, 12), std::nullopt);
    EXPECT_FALSE(FontCatalog::isInstalled(u""_s));
    EXPECT_FALSE(FontCatalog::isInstalled(u"   "_s));
}

TEST(FontCatalogLookup, FindsFacesByPostScriptNameAndFamiliesByName)
{
    const QString family = installedFamilyWithBold();
    if (family.isEmpty())
        GTEST_SKIP() << "no installed family with a bold face";
    // The name is taken from the machine's own bold face, since PostScript names follow no rule
    // that would let the test build it from the family.
    const QString boldName = FontCatalog::postScriptName(QFontDatabase::font(family, u"Bold"_s, 12));

    const std::optional<QFont> bold = FontCatalog::font(boldName, 15);
    ASSERT_TRUE(bold);
    EXPECT_EQ(QFontInfo(*bold).family(), family);
    EXPECT_GE(QFontInfo(*bold).weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(bold->pointSizeF(), 15.0);
    EXPECT_EQ(FontCatalog::postScriptName(*bold), boldName);

    // A family name gives its regular face, whatever the case of the name.
    const std::optional<QFont> regular = FontCatalog::font(family.toUpper(), 11);
    ASSERT_TRUE(regular);
    EXPECT_EQ(QFontInfo(*regular).family(), family);
    EXPECT_LT(QFontInfo(*regular).weight(), QFont::Bold);
    EXPECT_FALSE(QFontInfo(*regular).italic());
    // A condensed face can have normal weight and no slant as well, so the checks above would not
    // notice if it were chosen as the regular one.
    EXPECT_FALSE(regular->styleName().contains(u"Condensed"_s, Qt::CaseInsensitive));
}

class FontSettings : public ::testing::Test {
protected:
    // The domain that TovanaLoadFont reads, whichever store the process writes to.
    SettingsDomain& suite() const { return SettingsDomain::named(appTovanaPrefs); }

    // Declared first, so the private home is in place before the store is set up and is removed
    // after it.
    tovana::test::ScopedXdgHome home;
    tovana::test::ScopedStandardDomain ownStore{appTovanaPrefs};
};

TEST_F(FontSettings, SizeComesFromTheTraitsTextUnlessItIsMissingOrTooSmall)
{
    const QString family = installedFamilyWithBold();
    if (family.isEmpty())
        GTEST_SKIP() << "no installed family to load";
    // The boundary is 2 points: 2.000 is kept, while 1.500 gives way to the 14 passed by the
    // caller. A text without a size reads as 0 and so falls under the same rule.
    const struct {
        const char* name;
        std::optional<QString> traits;
        double want;
    } cases[] = {
        {"no traits key", std::nullopt, 14},
        {"a stored size", u"Size: 18.000 Trait:2 Weight:9"_s, 18},
        {"the smallest size kept", u"Size: 2.000 Trait:0 Weight:5"_s, 2},
        {"a size below 2", u"Size: 1.500 Trait:0 Weight:5"_s, 14},
        {"a traits text without a size", u"garbage"_s, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().setValue(u"CalDayFontName"_s, family);
        // The store lives through the whole loop, so without this a row with no traits would load
        // the size left by the row before.
        suite().remove(u"CalDayFontTraits"_s);
        if (c.traits)
            suite().setValue(u"CalDayFontTraits"_s, *c.traits);
        const std::optional<QFont> font = TovanaLoadFonts::TovanaLoadFont(u"CalDayFont"_s, 14.0f);
        ASSERT_TRUE(font);
        EXPECT_EQ(QFontInfo(*font).family(), family);
        EXPECT_DOUBLE_EQ(font->pointSizeF(), c.want);
    }
}

TEST_F(FontSettings, NameComesFromTheSettingThenTheDefaultThenComicSans)
{
    const QString family = installedFamilyWithBold();
    if (family.isEmpty())
        GTEST_SKIP() << "no installed family to load";
    // The last step can be told apart from a normal load just when this font is absent.
    if (FontCatalog::isInstalled(u"ComicSansMS"_s))
        GTEST_SKIP() << "ComicSansMS is installed here, so the last fallback cannot be seen";

    // Nothing is stored under FloaterFontName yet, so the family passed as the default is used.
    const std::optional<QFont> byDefault = TovanaLoadFonts::TovanaLoadFont(u"FloaterFont"_s, 10.0f, family);
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(QFontInfo(*byDefault).family(), family);

    // With neither a stored nor a default name, "ComicSansMS" is asked for;
    // it is missing, so the window-title font of the size comes back rather
    // than whatever fontconfig would put in its place.
    const std::optional<QFont> fallback = TovanaLoadFonts::TovanaLoadFont(u"FloaterFont"_s, 10.0f);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->family(), titleFamily());
    EXPECT_DOUBLE_EQ(fallback->pointSizeF(), 10.0);

    suite().setValue(u"FloaterFontName"_s, u"NoSuchFontAnywhere"_s);
    // A stored name that is not installed goes straight to the title font. The default family is
    // not tried, although it is given here and is installed; it stands in for an absent name, not
    // for an absent font.
    const std::optional<QFont> missing = TovanaLoadFonts::TovanaLoadFont(u"FloaterFont"_s, 10.0f, family);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->family(), titleFamily());
}

TEST_F(FontSettings, DebugLineNamesTheKeyTheNameAndTheSize)
{
    tovana::test::ScopedDebugLevel debugging(1);
    tovana::test::LogCapture log;
    suite().setValue(u"StockItemFontName"_s, u"NoSuchFontAnywhere"_s);
    const std::optional<QFont> font = TovanaLoadFonts::TovanaLoadFont(u"StockItemFont"_s, 9.0f);
    ASSERT_TRUE(font);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(u"Loaded: "_s));
    // The line gives the name that was asked for, not the title font that was loaded in its place.
    // The size has six decimals, as %f prints it. The part between start and end is left open.
    EXPECT_TRUE(log.lines()[0].endsWith(u" StockItemFont = NoSuchFontAnywhere - 9.000000"_s)) << log.lines()[0].toStdString();
}

TEST_F(FontSettings, SavedFontLoadsBackAsTheSameFace)
{
    const QString family = installedFamilyWithBold();
    if (family.isEmpty())
        GTEST_SKIP() << "no installed family with a bold face";
    QFont bold = QFontDatabase::font(family, u"Bold"_s, 12);
    // Differs from the 12 that the later load passes as its default, so a load that ignored the
    // stored size would show.
    bold.setPointSizeF(16.5);

    TovanaLoadFonts::TovanaSaveFont(u"CalDayFont"_s, bold);
    EXPECT_EQ(suite().string(u"CalDayFontName"_s), FontCatalog::postScriptName(bold));
    EXPECT_EQ(suite().string(u"CalDayFontTraits"_s), u"Size: 16.500 Trait:2 Weight:9"_s);

    // The defaults are wrong on purpose: if the stored name or traits were not used, the family or
    // the size would give it away.
    const std::optional<QFont> loaded = TovanaLoadFonts::TovanaLoadFont(u"CalDayFont"_s, 12.0f, u"Sans"_s);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(QFontInfo(*loaded).family(), family);
    EXPECT_EQ(QFontInfo(*loaded).weight(), QFontInfo(bold).weight());
    EXPECT_DOUBLE_EQ(loaded->pointSizeF(), 16.5);
}

TEST_F(FontSettings, SavingWritesIntoTheProcessOwnStore)
{
    // In a plug-in the own store is the host's domain, not the suite's.
    tovana::test::ScopedStandardDomain hostStore(u"com.example.MenuServer"_s);
    TovanaLoadFonts::TovanaSaveFont(u"FloaterFont"_s, QFont(u"Sans"_s, 12));
    EXPECT_TRUE(SettingsDomain::named(u"com.example.MenuServer"_s).contains(u"FloaterFontName"_s));
    EXPECT_FALSE(suite().contains(u"FloaterFontName"_s));
}

TEST_F(FontSettings, SavingNoFontIsLoggedAndWritesNothing)
{
    // The message has to appear even at debug level 0, unlike the line for a loaded font, which is
    // tested at level 1.
    tovana::test::ScopedDebugLevel quiet(0);
    tovana::test::LogCapture log;
    suite().setValue(u"CalDayFontName"_s, u"Kept"_s);
    // Saving no font must not act as a removal: the name stored before stays, and no traits are
    // added.
    TovanaLoadFonts::TovanaSaveFont(u"CalDayFont"_s, std::nullopt);
    EXPECT_EQ(log.lines(), QStringList{u"Save font nil = CalDayFont"_s});
    EXPECT_EQ(suite().string(u"CalDayFontName"_s), u"Kept"_s);
    EXPECT_FALSE(suite().contains(u"CalDayFontTraits"_s));
}

} // namespace
