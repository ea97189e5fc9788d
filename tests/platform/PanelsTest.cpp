// The colour and font panels every pane shares, and the colour wells.

#include "panels/ColourPanel.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"

#include "TestSupport.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The panel is declared first, so it exists before the wells that refer to it and is destroyed
// after them. The wells are members as well as children of the pane; being declared after it they
// go first and leave its child list, so the pane does not delete them a second time.
struct Wells {
    tovana::ColourPanel panel;
    QWidget pane;
    tovana::ColourWell date{panel, &pane};
    tovana::ColourWell time{panel, &pane};
    QList<QColor> datePicks;
    QList<QColor> timePicks;

    // The colours are set before the signals are connected, so these first changes cannot end up
    // in the pick lists.
    Wells()
    {
        date.setColour(Qt::blue);
        time.setColour(Qt::red);
        QObject::connect(&date, &tovana::ColourWell::colourChanged, [this](const QColor& c) { datePicks << c; });
        QObject::connect(&time, &tovana::ColourWell::colourChanged, [this](const QColor& c) { timePicks << c; });
        pane.show();
    }
};

TEST(ColourPanel, ThePickGoesToTheActiveWellOnly)
{
    Wells w;
    w.panel.pick(Qt::green);
    EXPECT_TRUE(w.datePicks.isEmpty()) << "no well is active yet";

    w.date.click();
    EXPECT_EQ(w.panel.activeWell(), &w.date);
    EXPECT_TRUE(w.date.isActive());
    ASSERT_NE(w.panel.window(), nullptr);
    EXPECT_TRUE(w.panel.window()->isVisible());
    EXPECT_EQ(w.panel.colour(), QColor(Qt::blue)) << "the panel shows the well's colour";
    EXPECT_TRUE(w.datePicks.isEmpty()) << "showing a colour is no pick";
    // Reaches for the dialog behind the panel to check that it offers alpha and does not block the
    // panes while it is up.
    auto* dialog = qobject_cast<QColorDialog*>(w.panel.window());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);

    // The alpha of 40 matters: a colour that lost it on the way from the dialog to the well would
    // compare unequal.
    const QColor seeThrough(10, 20, 30, 40);
    // Changes the colour in the dialog itself and not through pick(), which covers the way from
    // the dialog's own signal to the active well.
    dialog->setCurrentColor(seeThrough);
    ASSERT_FALSE(w.datePicks.isEmpty());
    EXPECT_EQ(w.datePicks.constLast(), seeThrough);
    EXPECT_EQ(w.date.colour(), seeThrough);
    // The number of picks so far is remembered, since the check above only requires at least one.
    // The later comparison then shows that the yellow pick added none here.
    const qsizetype datePicks = w.datePicks.size();

    // Another well takes over; the first lets go.
    w.time.click();
    EXPECT_EQ(w.panel.activeWell(), &w.time);
    EXPECT_FALSE(w.date.isActive());
    EXPECT_FALSE(w.date.isChecked());
    w.panel.pick(Qt::yellow);
    EXPECT_EQ(w.timePicks, QList<QColor>{QColor(Qt::yellow)});
    EXPECT_EQ(w.datePicks.size(), datePicks);

    // A second click, or closing the panel, leaves no well active.
    w.time.click();
    EXPECT_EQ(w.panel.activeWell(), nullptr);
    w.date.click();
    w.panel.window()->close();
    EXPECT_EQ(w.panel.activeWell(), nullptr);
    EXPECT_FALSE(w.date.isChecked());
}

TEST(ColourPanel, AWellThatGoesIsForgotten)
{
    tovana::ColourPanel panel;
    auto well = std::make_unique<tovana::ColourWell>(panel);
    well->click();
    ASSERT_EQ(panel.activeWell(), well.get());
    well.reset();
    EXPECT_EQ(panel.activeWell(), nullptr);
    // With the well deleted this pick has no receiver. Nothing is compared afterwards: the step
    // passes by not touching the destroyed well.
    panel.pick(Qt::green);
}

TEST(FontPanel, ChoicesGoToThePaneThatBroughtItUpLast)
{
    tovana::FontPanel panel;
    QObject first;
    // Held by pointer so that this owner can be destroyed halfway through the test while the panel
    // stays up.
    auto second = std::make_unique<QObject>();
    QList<QFont> toFirst;
    QList<QFont> toSecond;

    // The font is set before the panel has been brought up, so the dialog must pick up the size 14
    // when it is first shown.
    panel.setPanelFont(QFont(u"DejaVu Sans"_s, 14));
    panel.orderFront(&first, [&](const QFont& font) { toFirst << font; });
    ASSERT_NE(panel.window(), nullptr);
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_EQ(panel.window()->windowModality(), Qt::NonModal);
    EXPECT_EQ(qobject_cast<QFontDialog*>(panel.window())->currentFont().pointSize(), 14);
    EXPECT_TRUE(toFirst.isEmpty()) << "putting in the selection is no choice";

    panel.choose(QFont(u"DejaVu Serif"_s, 20));
    ASSERT_EQ(toFirst.size(), 1);
    EXPECT_EQ(toFirst.constFirst().pointSize(), 20);
    EXPECT_EQ(panel.panelFont().pointSize(), 20);

    panel.orderFront(second.get(), [&](const QFont& font) { toSecond << font; });
    // The change comes from the dialog this time. It must reach the second owner's callback only,
    // so the first list stays at one entry.
    qobject_cast<QFontDialog*>(panel.window())->setCurrentFont(QFont(u"DejaVu Sans"_s, 9));
    EXPECT_EQ(toFirst.size(), 1);
    EXPECT_EQ(toSecond.size(), 1);

    // Once its owner is gone the panel has nobody to tell. The next choice must not fall back to
    // the first pane, whose list stays at one.
    second.reset();
    panel.choose(QFont(u"DejaVu Sans"_s, 30));
    EXPECT_EQ(toFirst.size(), 1);
    EXPECT_EQ(panel.owner(), nullptr);

    panel.orderOut();
    EXPECT_FALSE(panel.window()->isVisible());
}

// A stored font whose family is not installed is shown as the font it is
// drawn with, not as the panel's own default; it stays the selection as it
// was handed in.
TEST(FontPanel, AFamilyThatIsNotInstalledShowsAsTheFontItIsDrawnWith)
{
    // The same font is put in before and after the dialog exists, because the substitution has to
    // happen on both ways into it.
    const struct {
        const char* label;
        bool openFirst;
    } cases[] = {{"put in before the panel is made", false}, {"put in while it is up", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tovana::FontPanel panel;
        QObject pane;
        QList<QFont> told;
        const QFont missing(u"NoSuchFamilyAnywhere"_s, 17);
        const QString drawnFamily = QFontInfo(missing).family();
        // Guards the test itself: if the missing family were reported as the drawn one, the
        // comparisons below could not tell the two apart.
        ASSERT_NE(drawnFamily, missing.family());
        if (c.openFirst)
            panel.orderFront(&pane, [&](const QFont& font) { told << font; });
        panel.setPanelFont(missing);
        if (!c.openFirst)
            panel.orderFront(&pane, [&](const QFont& font) { told << font; });
        const QFont shown = qobject_cast<QFontDialog*>(panel.window())->currentFont();
        EXPECT_EQ(shown.family(), drawnFamily);
        EXPECT_EQ(QFontInfo(shown).style(), QFontInfo(missing).style());
        EXPECT_EQ(QFontInfo(shown).weight(), QFontInfo(missing).weight());
        EXPECT_EQ(shown.pointSize(), 17);
        // The dialog shows the substitute while the panel still returns the missing family, so a
        // stored name survives being displayed.
        EXPECT_EQ(panel.panelFont().family(), missing.family());
        EXPECT_TRUE(told.isEmpty());
    }
}

} // namespace
