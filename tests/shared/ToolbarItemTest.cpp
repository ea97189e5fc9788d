/*
 * Checks how addToolbarItem builds an item from named settings and who owns what afterwards. The
 * dictionary is the parent of its items and finds them by identifier. Adding an identifier again
 * destroys the earlier item, which also takes it off its toolbar and deletes the view it held.
 * Several tests watch objects through QPointer, which turns null when its object is destroyed.
 */
#include "ToolbarItemDictionary.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// QPixmap needs a running GUI application, and its pixels are undefined until filled.
QPixmap swatch()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return pixmap;
}

TEST(ToolbarItems, ItemCarriesWhatItWasMadeWith)
{
    ToolbarItemDictionary items;
    // The target and the menu live on the stack, so the item may point to them but must not delete
    // them.
    QObject target;
    QMenu options(u"Preferences"_s);
    ToolbarItem* sender = nullptr;

    // setContent names the setter that receives content, so the value in the QVariant has to suit
    // it: a pixmap for setImage, a widget pointer for setView.
    ToolbarItem* item = addToolbarItem(items, {
        .identifier = u"Today"_s,
        .label = u"Today"_s,
        .paletteLabel = u"Go to Today"_s,
        .toolTip = u"Show the current month"_s,
        .target = &target,
        .setContent = &ToolbarItem::setImage,
        .content = QVariant::fromValue(swatch()),
        .action = [&sender](ToolbarItem* from) { sender = from; },
        .menu = &options,
    });

    ASSERT_NE(item, nullptr);
    EXPECT_EQ(items.item(u"Today"_s), item);
    EXPECT_EQ(item->parent(), &items);
    EXPECT_EQ(item->identifier(), u"Today"_s);
    EXPECT_EQ(item->label(), u"Today"_s);
    EXPECT_EQ(item->paletteLabel(), u"Go to Today"_s);
    EXPECT_EQ(item->toolTip(), u"Show the current month"_s);
    EXPECT_EQ(item->target(), &target);
    EXPECT_FALSE(item->icon().isNull());

    ASSERT_NE(item->menuFormRepresentation(), nullptr);
    EXPECT_EQ(item->menuFormRepresentation()->text(), u"Preferences"_s);
    EXPECT_EQ(item->menuFormRepresentation()->menu(), &options);

    // Triggering hands the item itself to the action, which is how one handler can tell its
    // senders apart.
    item->trigger();
    EXPECT_EQ(sender, item);
}

TEST(ToolbarItems, ItemWithoutAMenuHasNoMenuForm)
{
    ToolbarItemDictionary items;
    ToolbarItem* item = addToolbarItem(items, {.identifier = u"Print"_s, .label = u"Print"_s});
    EXPECT_EQ(item->menuFormRepresentation(), nullptr);
    EXPECT_TRUE(item->icon().isNull());
}

TEST(ToolbarItems, ActionStopsWhenItsTargetGoesAway)
{
    ToolbarItemDictionary items;
    int calls = 0;
    ToolbarItem* item = nullptr;
    {
        // The target dies at the closing brace while the item and the counter live on, so only the
        // loss of the target can keep the count at 0.
        QObject target;
        item = addToolbarItem(items, {.identifier = u"Next"_s, .target = &target, .action = [&calls](ToolbarItem*) { ++calls; }});
    }
    EXPECT_EQ(item->target(), nullptr);
    item->trigger();
    EXPECT_EQ(calls, 0);
}

TEST(ToolbarItems, ViewContentIsShownOnTheToolbarAndOwnedByTheItem)
{
    ToolbarItemDictionary items;
    QPointer<QComboBox> layouts = new QComboBox;
    ToolbarItem* item = addToolbarItem(items, {
        .identifier = u"Layout"_s,
        .setContent = &ToolbarItem::setView,
        .content = QVariant::fromValue<QWidget*>(layouts.data()),
    });
    QToolBar toolbar;
    toolbar.addAction(item);
    // For a plain action Qt returns a tool button of its own making, so getting the combo box back
    // shows that the view itself was placed.
    EXPECT_EQ(toolbar.widgetForAction(item), layouts.data());

    // Replacing the item takes its view with it.
    addToolbarItem(items, {.identifier = u"Layout"_s});
    EXPECT_TRUE(layouts.isNull());
}

TEST(ToolbarItems, SameIdentifierReplacesTheEarlierItemEverywhere)
{
    ToolbarItemDictionary items;
    QPointer<ToolbarItem> first = addToolbarItem(items, {.identifier = u"Today"_s, .label = u"Old"_s});
    addToolbarItem(items, {.identifier = u"Other"_s});
    QToolBar toolbar;
    toolbar.addAction(first.data());

    ToolbarItem* second = addToolbarItem(items, {.identifier = u"Today"_s, .label = u"New"_s});

    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(items.item(u"Today"_s), second);
    // "Today" counts once and "Other" is untouched, which makes two.
    EXPECT_EQ(items.size(), 2);
    // A QAction leaves its widgets when it is destroyed. The new item is not put on the toolbar in
    // its place, so a caller has to add it again.
    EXPECT_TRUE(toolbar.actions().isEmpty());
}

TEST(ToolbarItems, ItemDeletedElsewhereLeavesTheDictionary)
{
    ToolbarItemDictionary items;
    delete addToolbarItem(items, {.identifier = u"Today"_s});
    EXPECT_EQ(items.item(u"Today"_s), nullptr);
    // The entry itself must go, not just read as null, or the size would still be 1.
    EXPECT_EQ(items.size(), 0);
}

} // namespace
