// The about box: what it shows, how its credits scroll on the clock, and
// what hides it.

#include "AppFixture.h"
#include "prefs/AboutPanelController.h"

#include "TestSupport.h"

#include "time/VirtualClock.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test gets its own panel over a virtual clock, which moves only when tick() advances it. The
// bundle and the clock are declared before the panel because it is built from them.
class AboutPanel : public ::testing::Test {
protected:
    // A fixed size keeps the room for the credits the same in each test, so they overflow and can
    // scroll.
    AboutPanel() { about.panel()->resize(420, 300); }

    // Ticks of the credits' timer.
    void tick(int ticks) { clock.advance(std::chrono::milliseconds(60 * ticks)); }
    // The position is read from the scroll bar, where 0 is the top.
    int scrolled() const { return about.credits()->verticalScrollBar()->value(); }

    TestApplicationBundle bundle;
    tovana::VirtualClock clock{utc(2024, 3, 5, 14, 7, 9)};
    AboutPanelController about{bundle.bundle(), clock};
};

TEST_F(AboutPanel, ShowsTheBundlesNameVersionCopyrightAndCredits)
{
    // The expected texts come from the bundle itself, so a new version number needs no change
    // here.
    const QVariantMap info = bundle.bundle().infoDictionary();
    EXPECT_EQ(about.shortInfo()->text(), u"Tovana 2 - the International Clock & Calendar"_s);
    EXPECT_EQ(about.version()->text(), u"Version "_s + info.value(u"CFBundleShortVersionString"_s).toString());
    EXPECT_EQ(about.copyright()->text(), info.value(u"NSHumanReadableCopyright"_s).toString());
    // A missing key would give an empty text on both sides and pass the comparison above.
    EXPECT_FALSE(about.copyright()->text().isEmpty());
    EXPECT_TRUE(about.credits()->toPlainText().contains(u"Norvane Works"_s));
    // Frameless, as a panel over the desktop.
    EXPECT_TRUE(about.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(AboutPanel, TheCreditsScrollAPointATickFromTheTopEachTimeItShows)
{
    about.showPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.panel()));
    // The bar stops at its maximum. With more than 40 points of room, neither the 30 ticks nor the
    // 10 after them can run into the end.
    ASSERT_GT(about.credits()->verticalScrollBar()->maximum(), 40) << "the credits do not scroll at all";
    tick(30);
    EXPECT_EQ(scrolled(), 30);

    // Shown again while shown: from the top, with one timer, not two.
    about.showPanel();
    EXPECT_EQ(scrolled(), 0);
    // Two timers would move the credits 20 points in these 10 ticks.
    tick(10);
    EXPECT_EQ(scrolled(), 10);

    about.hidePanel();
    EXPECT_FALSE(about.isScrolling());
    // Time goes on while the panel is hidden; an unchanged position shows that its timer has
    // stopped.
    tick(10);
    EXPECT_EQ(scrolled(), 10);
}

TEST_F(AboutPanel, AKeyOrAClickHidesItAndGoesNoFurther)
{
    const struct {
        const char* label;
        std::function<void(QWidget*)> act;
    } cases[] = {
        {"a key", [](QWidget* target) { QTest::keyClick(target, Qt::Key_A); }},
        {"a click", [](QWidget* target) { QTest::mouseClick(target, Qt::LeftButton); }},
        {"a right click", [](QWidget* target) { QTest::mouseClick(target, Qt::RightButton); }},
    };
    // The cases share one panel, so each also shows that it can be shown again after being hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A control of the panel's own that would show what reached it.
        auto* field = new QLineEdit(about.panel());
        about.showPanel();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about.panel()));
        // With the focus in the field, a key that the panel let through would be typed there.
        field->setFocus();
        c.act(field);
        EXPECT_FALSE(about.panel()->isVisible());
        EXPECT_FALSE(about.isScrolling());
        // Key_A would leave an "a" here; the clicks type nothing, so for them the checks above
        // carry the case.
        EXPECT_TRUE(field->text().isEmpty());
        // The panel owns the field but outlives this round, so it is removed before the next one
        // adds its own.
        delete field;
    }
}

TEST_F(AboutPanel, AnotherWindowTakingTheFocusHidesIt)
{
    about.showPanel();
    QApplication::setActiveWindow(about.panel());
    ASSERT_TRUE(QTest::qWaitForWindowActive(about.panel()));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Hiding follows from window events, not from the virtual clock, so the test waits in real
    // time, for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.panel()->isVisible(); }, 2000));
    EXPECT_FALSE(about.isScrolling());
}

TEST_F(AboutPanel, TheScrollerCanBeSwitchedOffAndTheCreditsStillScroll)
{
    about.setShowsScroller(false);
    about.showPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.panel()));
    // The bar is out of sight but still holds the position, which is why scrolled() works here
    // too.
    EXPECT_EQ(about.credits()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    tick(5);
    EXPECT_EQ(scrolled(), 5);
}

} // namespace
