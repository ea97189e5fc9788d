/*
 * Checks the images drawn for the menu bar clock by looking at their size and pixels. The object
 * under test remembers the widest text it has drawn, so the order of calls within a test matters:
 * a later, narrower text gets the earlier width until resetWidths() is called. Expected widths are
 * computed from the object's own text measure, so they do not depend on the exact glyph widths of
 * the installed font.
 */
#include "MenuBarImages.h"

#include "TestSupport.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double barHeight = 23;

class MenuBarImagesTest : public ::testing::Test {
protected:
    MenuBarImages::Text text(const QString& t, bool shadow = false) const { return {t, font, Qt::red, shadow}; }
    double widthOf(const QString& t) const { return images.textWidth(t, font); }

    QFont font{u"DejaVu Sans"_s, 14};
    MenuBarImages images;
};

// The smallest rectangle holding every pixel that is not transparent.
QRect inkOf(const QImage& image)
{
    // Starts as a null rectangle. Uniting a null rectangle with a pixel gives that pixel, so the
    // first ink found sets the start, and an image without ink returns an empty rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST_F(MenuBarImagesTest, KeepsTheWidestTextsWidthUntilReset)
{
    // The two texts must differ clearly in width, or the checks below would pass without any width
    // being remembered.
    ASSERT_GT(widthOf(u"WWWW"_s), widthOf(u"ii"_s) + 10);
    const QImage wide = images.oneText(text(u"WWWW"_s), barHeight, 1.0);
    // The image is four pixels wider than the text, and the sum is rounded up to whole pixels.
    EXPECT_EQ(wide.width(), int(std::ceil(widthOf(u"WWWW"_s) + 4)));
    EXPECT_EQ(wide.height(), 23);

    const QImage narrowAfterWide = images.oneText(text(u"ii"_s), barHeight, 1.0);
    EXPECT_EQ(narrowAfterWide.width(), wide.width()) << "the clock must not jump narrower";

    images.resetWidths();
    const QImage narrow = images.oneText(text(u"ii"_s), barHeight, 1.0);
    EXPECT_EQ(narrow.width(), int(std::ceil(widthOf(u"ii"_s) + 4)));
}

TEST_F(MenuBarImagesTest, RemembersTheLeftAndRightTextsApart)
{
    images.twoTexts(text(u"WWW "_s), text(u"ii"_s), barHeight, 1.0);
    // The left text is narrower than before and the right one wider. The left part keeps its width
    // from the first call and the right part takes the new one, so the image is as wide as two
    // texts that were never drawn together.
    const QImage swapped = images.twoTexts(text(u"i "_s), text(u"WWWW"_s), barHeight, 1.0);
    EXPECT_DOUBLE_EQ(images.widestLeft(), widthOf(u"WWW "_s));
    EXPECT_DOUBLE_EQ(images.widestRight(), widthOf(u"WWWW"_s));
    EXPECT_EQ(swapped.width(), int(std::ceil(widthOf(u"WWW "_s) + widthOf(u"WWWW"_s) + 4)));
}

TEST_F(MenuBarImagesTest, CentresTheTextOnTheBarsHeightOverATransparentGround)
{
    const QImage image = images.oneText(text(u"10:41 Hg"_s), barHeight, 1.0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    const QRect ink = inkOf(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 1);
    EXPECT_LE(ink.bottom(), image.height() - 2);
    // Caps to descender sit in the middle, give or take the rounding of
    // glyph edges.
    EXPECT_LE(std::abs((ink.top() + ink.bottom()) / 2.0 - image.height() / 2.0), 2.0);
    EXPECT_LE(ink.left(), 3) << "the text starts 1 pixel from the left edge";
}

TEST_F(MenuBarImagesTest, DrawsTheShadowInGrayBelowAndRightOfTheText)
{
    const QImage plain = images.oneText(text(u"10:41"_s), barHeight, 1.0);
    const QImage shadowed = images.oneText(text(u"10:41"_s, true), barHeight, 1.0);
    const QRect plainInk = inkOf(plain), shadowInk = inkOf(shadowed);
    // The shadow lies one pixel right and down, so the ink keeps its top left corner and grows by
    // one at the bottom right.
    EXPECT_EQ(shadowInk.topLeft(), plainInk.topLeft());
    EXPECT_EQ(shadowInk.bottomRight(), plainInk.bottomRight() + QPoint(1, 1));
    bool gray = false;
    for (int x = 0; x < shadowed.width() && !gray; ++x) {
        const QColor c = QColor::fromRgba(shadowed.pixel(x, shadowInk.bottom()));
        // The text is red, so its red and green parts lie far apart; in gray they are nearly
        // equal. Faint edge pixels and near black ones are left out.
        gray = c.alpha() > 100 && std::abs(c.red() - c.green()) < 20 && c.red() > 60;
    }
    EXPECT_TRUE(gray) << "the bottom row of ink is the gray shadow";
}

TEST_F(MenuBarImagesTest, DrawsDenseImagesAtTheSameLogicalSize)
{
    const QImage single = images.oneText(text(u"10:41"_s), barHeight, 1.0);
    // Without the reset, the width remembered from the first image could decide the second one's.
    images.resetWidths();
    const QImage dense = images.oneText(text(u"10:41"_s), barHeight, 2.0);
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    // Twice the bar height of 23.
    EXPECT_EQ(dense.height(), 46);
    EXPECT_NEAR(dense.deviceIndependentSize().width(), single.width(), 1.0);
}

} // namespace
