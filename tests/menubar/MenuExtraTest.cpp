/*
 * Exercises a menu bar extra on its own, with no window around it: the length and accessible name
 * it reports, what becomes of the menus and views handed to it, and how a round of opening a menu
 * starts and ends. Subclasses local to a test stand in for extras that clean up after themselves
 * or change their answer midway. The last test needs no extra, as menu tags work on plain QMenu
 * and QAction objects.
 */
#include "TestSupport.h"

#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraView.h"
#include "menubar/MenuItemTag.h"

#include <QAction>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using tovana::MenuExtra;
using tovana::MenuExtraView;

namespace {

// Width and height are in device pixels, so the size in the bar is these divided by the ratio: 40
// x 44 at ratio 2 shows as 20 x 22.
QImage imageOf(int width, int height, qreal pixelRatio)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace

TEST(MenuExtra, LengthDefaultsToTheImageThenTheTitleUntilSet)
{
    MenuExtra extra(u"/nowhere/Probe.menu"_s);
    EXPECT_EQ(extra.length(), 0) << "nothing to show takes no room";

    extra.setTitle(u"Probe"_s);
    const double titleWidth = QFontMetricsF(QGuiApplication::font()).horizontalAdvance(u"Probe"_s);
    // The padding counts once on each side. The window of less than one unit allows for rounding
    // up: a sum of 47.3 may be reported as 47.3 or 48, but not as 48.3.
    EXPECT_GE(extra.length(), titleWidth + 2 * MenuExtra::titlePadding());
    EXPECT_LT(extra.length(), titleWidth + 2 * MenuExtra::titlePadding() + 1);

    // A sharp image for a screen of ratio 2 is half as wide in the bar.
    extra.setImage(imageOf(40, 44, 2.0));
    EXPECT_EQ(extra.length(), 20);

    extra.setLength(33.5);
    EXPECT_EQ(extra.length(), 33.5);
    // The title is still set here, so the result of 20 also shows that the image goes before the
    // title.
    extra.setLength(-1);
    EXPECT_EQ(extra.length(), 20) << "a negative length goes back to the default";
}

TEST(MenuExtra, AccessibleNameFallsBackToTheTitle)
{
    MenuExtra extra(u"/nowhere/Probe.menu"_s);
    extra.setTitle(u"10:41"_s);
    EXPECT_EQ(extra.accessibleName(), u"10:41"_s);
    extra.setAccessibleName(u"Tuesday, 10:41"_s);
    // Once a name has been set, later titles no longer show through it.
    extra.setTitle(u"10:42"_s);
    EXPECT_EQ(extra.accessibleName(), u"Tuesday, 10:41"_s);
}

// The clock deletes its own menu and view in its destructor; others leave
// them to the extra. Either way each goes exactly once, swapped ones too.
TEST(MenuExtra, DeletesEveryMenuAndViewItWasGivenExactlyOnce)
{
    // The derived destructor runs before the one of MenuExtra, so the kept menu is already gone
    // when the base cleans up. The base has to notice that or it would delete the menu twice.
    struct SelfCleaning : MenuExtra {
        using MenuExtra::MenuExtra;
        ~SelfCleaning() override { delete kept; }
        QMenu* kept = nullptr;
    };
    // Declared outside the block so that they outlive the extra. A QPointer turns null when its
    // object is destroyed, which is what the checks at the end read.
    QPointer<QMenu> first;
    QPointer<QMenu> second;
    QPointer<MenuExtraView> replacedView;
    QPointer<MenuExtraView> view;
    {
        SelfCleaning extra(u"/nowhere/Probe.menu"_s);
        first = new QMenu();
        second = new QMenu();
        extra.setMenu(first);
        extra.setMenu(second);
        extra.setMenu(first); // swapped back: still one owner
        extra.kept = second;
        // No view has been set yet, so this is the one the extra provides by itself.
        replacedView = extra.view();
        view = new MenuExtraView(&extra);
        extra.setView(view);
        EXPECT_EQ(extra.view(), view.data());
        // The old view is dereferenced here, so it must be hidden by the swap but not yet deleted.
        EXPECT_FALSE(replacedView->isVisible());
        EXPECT_TRUE(first);
        EXPECT_TRUE(second) << "a replaced menu stays for the extra to swap back";
    }
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(replacedView);
    EXPECT_FALSE(view);
}

TEST(MenuExtra, PopUpMenuWithoutAMenuDoesNothing)
{
    MenuExtra extra(u"/nowhere/Probe.menu"_s);
    // Both signals share one counter, so zero means that neither was sent.
    int signals_ = 0;
    QObject::connect(&extra, &MenuExtra::menuWillOpen, &extra, [&] { ++signals_; });
    QObject::connect(&extra, &MenuExtra::menuDidClose, &extra, [&] { ++signals_; });
    extra.popUpMenu();
    EXPECT_FALSE(extra.isMenuDown());
    EXPECT_EQ(signals_, 0);
}

TEST(MenuExtra, AMenuSwappedAwayWhileOpeningClosesTheRound)
{
    // An extra that drops its menu when asked to open it: the view must not
    // stay marked down, and every menuWillOpen has its menuDidClose.
    struct Fickle : MenuExtra {
        using MenuExtra::MenuExtra;
        QMenu* menu() const override { return answerMenu ? &shown : nullptr; }
        // Mutable because menu() is const yet hands out a pointer that can be changed. It is a
        // member and never passed to setMenu(), so its life ends with Fickle and not through the
        // extra's ownership.
        mutable QMenu shown;
        bool answerMenu = true;
    };
    Fickle extra(u"/nowhere/Probe.menu"_s);
    extra.shown.addAction(u"Item"_s);
    int opened = 0;
    int closed = 0;
    QObject::connect(&extra, &MenuExtra::menuWillOpen, &extra, [&] {
        ++opened;
        // The handler runs directly inside popUpMenu(), so from here on menu() answers null while
        // the opening is still under way.
        extra.answerMenu = false;
    });
    QObject::connect(&extra, &MenuExtra::menuDidClose, &extra, [&] { ++closed; });
    extra.popUpMenu();
    EXPECT_FALSE(extra.isMenuDown());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST(MenuItemTag, FindsTheFirstItemOfTheMenuItselfWithThatTag)
{
    QMenu menu;
    QAction* untagged = menu.addAction(u"Untagged"_s);
    QAction* first = menu.addAction(u"First"_s);
    QAction* second = menu.addAction(u"Second"_s);
    QMenu* submenu = menu.addMenu(u"More"_s);
    QAction* nested = submenu->addAction(u"Nested"_s);
    // Set before the tag, so that a tag stored in data() would overwrite it and fail the last
    // check.
    first->setData(u"represented object"_s);
    tovana::setMenuTag(first, 7);
    tovana::setMenuTag(second, 7);
    tovana::setMenuTag(nested, 9);

    // Zero stands for having no tag, and a null action gives the same answer.
    EXPECT_EQ(tovana::menuTag(untagged), 0);
    EXPECT_EQ(tovana::menuTag(nullptr), 0);
    // Two items carry 7; the one added to the menu earlier wins.
    EXPECT_EQ(tovana::itemWithTag(&menu, 7), first);
    EXPECT_EQ(tovana::itemWithTag(&menu, 9), nullptr) << "submenus are not searched";
    EXPECT_EQ(tovana::itemWithTag(submenu, 9), nested);
    EXPECT_EQ(tovana::itemWithTag(nullptr, 7), nullptr);
    EXPECT_EQ(first->data().toString(), u"represented object"_s) << "the tag leaves data() alone";
}
