// The sheet for a calendar format of the user's own.

#include "CustomDatePanel.h"

#include "TestSupport.h"

#include "time/VirtualClock.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CustomDateSheet : public ::testing::Test {
protected:
    // Berlin is one hour ahead of UTC in early March, so the clock's 14:07 shows as 15:07. This
    // body runs after the members are built, so the panel already exists when the zone is set.
    CustomDateSheet() { clock.setSystemTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin"))); }

    QString sample() { return panel.sampleField()->text(); }

    // Declared before the panel, which is built from it and reads it again later, so the clock is
    // destroyed last.
    tovana::VirtualClock clock{utc(2024, 3, 5, 14, 7, 9)};
    CustomDatePanel panel{clock};
    QWidget pane;
};

TEST_F(CustomDateSheet, ShowsTheSampleOfAFormatAtOnceAndAsItIsTyped)
{
    panel.setSetting(u"%H:%M"_s);
    EXPECT_EQ(sample(), u"15:07"_s);
    EXPECT_EQ(panel.getSetting(), u"%H:%M"_s);

    // The same text again still shows the time as it is now.
    clock.advance(std::chrono::minutes(2));
    panel.setSetting(u"%H:%M"_s);
    EXPECT_EQ(sample(), u"15:09"_s);

    panel.textField()->clear();
    // Typed keys add to the text, hence the clearing first. The code %1d gives the day without a
    // leading zero: 5, not 05.
    QTest::keyClicks(panel.textField(), u"%1d."_s);
    EXPECT_EQ(sample(), u"5."_s);
    QTest::keyClicks(panel.textField(), u" %Z"_s);
    EXPECT_EQ(sample(), u"5. CET"_s);
}

TEST_F(CustomDateSheet, AFormatWithoutCodesIsItsOwnSample)
{
    panel.setSetting(u"Lunch time"_s);
    EXPECT_EQ(sample(), u"Lunch time"_s);
}

TEST_F(CustomDateSheet, OkEndsWithOneAndCancelWithZeroOnceTheSheetIsGone)
{
    const struct {
        const char* label;
        std::function<void(CustomDatePanel&)> end;
        int returnCode;
    } cases[] = {
        {"OK", [](CustomDatePanel& p) { p.ok(); }, 1},
        {"Cancel", [](CustomDatePanel& p) { p.cancel(); }, 0},
        {"Escape", [](CustomDatePanel& p) { QTest::keyClick(p.textField(), Qt::Key_Escape); }, 0},
    };
    pane.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new list for each case: a size of one shows that the callback ran and did not run
        // twice, though the same panel is opened again each time.
        std::vector<std::pair<int, bool>> ended;
        panel.setSetting(u"%a"_s);
        // Visibility is read inside the callback, since a check after c.end would also pass for a
        // sheet that closed too late.
        panel.beginSheet(&pane, &pane, [&](int code) { ended.emplace_back(code, panel.window()->isVisible()); });
        ASSERT_TRUE(panel.window()->isVisible());
        EXPECT_EQ(panel.window()->windowModality(), Qt::WindowModal);
        c.end(panel);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended.front().first, c.returnCode);
        EXPECT_FALSE(ended.front().second) << "the sheet was still up when it ended";
        // The sheet keeps its text for whoever asks.
        EXPECT_EQ(panel.getSetting(), u"%a"_s);
    }
}

TEST_F(CustomDateSheet, APaneThatWentAwayHearsNothing)
{
    bool told = false;
    // Separate from the pane, so it can be destroyed while the sheet is still up on a living
    // parent.
    auto context = std::make_unique<QObject>();
    panel.beginSheet(&pane, context.get(), [&](int) { told = true; });
    context.reset();
    panel.ok();
    EXPECT_FALSE(told);
}

} // namespace
