/*
 * Exercises the process's one status bar and its items from inside the test process: order,
 * length, change signals, ownership, lifetime and accessibility. The tests share that bar, so the
 * fixture checks that it is empty beforehand and empties it afterwards. Removal has two stages
 * that most of the tests lean on: the item leaves the bar's list at once, while the object lives
 * on until queued calls are delivered. A test may therefore still use a removed item up to the
 * point where it delivers those calls or runs the event loop.
 */
#include "TestSupport.h"

#include "menubar/MenuExtraView.h"
#include "menubar/StatusBar.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

using tovana::StatusBar;
using tovana::StatusItem;

namespace {

// The process's one status bar, empty at the start of each test and emptied
// again at its end, whatever the test left.
class SystemStatusBar : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, so leftovers are reported as such and not as a
    // wrong count later on.
    void SetUp() override { ASSERT_TRUE(bar.items().isEmpty()) << "an earlier test left items"; }
    void TearDown() override
    {
        for (StatusItem* item : bar.items())
            bar.removeStatusItem(item);
        // Removal only queues the deletion. Delivering the queued calls here destroys the items
        // now, so that none of them lingers into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    static StatusItem* titled(StatusItem* item, const QString& title)
    {
        item->setTitle(title);
        return item;
    }

    static QStringList titles(const QList<StatusItem*>& items)
    {
        QStringList out;
        for (const StatusItem* item : items)
            out << item->title();
        return out;
    }

    StatusBar& bar = StatusBar::system();
};

} // namespace

TEST_F(SystemStatusBar, PutsANewItemLeftOfTheOthersAndKeepsTheOrderOnRemoval)
{
    QSignalSpy changes(&bar, &StatusBar::itemsChanged);
    StatusItem* first = titled(bar.statusItemWithLength(StatusItem::variableLength), u"first"_s);
    StatusItem* second = titled(bar.statusItemWithLength(30), u"second"_s);
    StatusItem* third = titled(bar.statusItemWithLength(StatusItem::variableLength), u"third"_s);
    EXPECT_EQ(titles(bar.items()), (QStringList{u"third"_s, u"second"_s, u"first"_s}));
    // One signal for each of the three additions; the titles set in between announce nothing.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(second->length(), 30);
    EXPECT_GT(first->length(), 0) << "a variable length follows the title";
    // An icon with a count: the title goes right of the image.
    const double titleOnly = first->length();
    QImage icon(18, 18, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    first->setImage(icon);
    // The image adds exactly its own width, 18, to the length measured with the title alone.
    EXPECT_EQ(first->length(), 18 + titleOnly);

    QPointer<StatusItem> removed(second);
    bar.removeStatusItem(second);
    EXPECT_EQ(titles(bar.items()), (QStringList{u"third"_s, u"first"_s}));
    EXPECT_EQ(changes.count(), 4);
    EXPECT_TRUE(removed) << "deleted only once the event loop has it";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_FALSE(removed);

    bar.removeStatusItem(nullptr);
    bar.removeStatusItem(third);
    // The pointer is still valid here because no queued call has been delivered since the first
    // removal.
    bar.removeStatusItem(third); // the second time it is no longer in the bar
    EXPECT_EQ(bar.items(), QList<StatusItem*>{first});
    EXPECT_EQ(changes.count(), 5) << "only real removals are announced";
}

TEST_F(SystemStatusBar, RemovesTheItemsOfAnOwnerThatIsDestroyed)
{
    auto plugin = std::make_unique<QObject>();
    // A child of the plug-in object, so destroying the plug-in destroys both owners, and each
    // takes its own item along.
    auto* part = new QObject(plugin.get());
    QPointer<StatusItem> owned(bar.statusItemWithLength(StatusItem::variableLength, part));
    QPointer<StatusItem> alsoOwned(bar.statusItemWithLength(StatusItem::variableLength, plugin.get()));
    StatusItem* other = bar.statusItemWithLength(StatusItem::variableLength);
    QSignalSpy changes(&bar, &StatusBar::itemsChanged);

    plugin.reset();
    EXPECT_EQ(bar.items(), QList<StatusItem*>{other});
    // The spy was made after the three additions, so it counts just the two removals; the item
    // without an owner stays.
    EXPECT_EQ(changes.count(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_FALSE(owned);
    EXPECT_FALSE(alsoOwned);
}

TEST_F(SystemStatusBar, AnItemRemovedFromItsOwnMenuActionOutlivesTheAction)
{
    StatusItem* item = bar.statusItemWithLength(StatusItem::variableLength);
    item->setTitle(u"2"_s);
    auto* menu = new QMenu();
    QAction* dismiss = menu->addAction(u"Dismiss"_s);
    item->setMenu(menu);
    QPointer<StatusItem> watched(item);
    QPointer<QMenu> watchedMenu(menu);
    bool usedAfterRemoval = false;
    QObject::connect(dismiss, &QAction::triggered, item, [&] {
        bar.removeStatusItem(item);
        // The action's code goes on with its item and its menu.
        usedAfterRemoval = watched && watchedMenu && !watched->isMenuDown();
        item->setTitle(u"1"_s);
    });

    item->popUpMenu();
    ASSERT_TRUE(item->isMenuDown());
    // Runs the handler directly, so the item is removed while its own action is still emitting.
    dismiss->trigger();
    EXPECT_TRUE(usedAfterRemoval) << "the removal closes the menu but deletes nothing yet";
    EXPECT_TRUE(bar.items().isEmpty());
    EXPECT_FALSE(item->view()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(watchedMenu) << "the menu goes with the item";
}

TEST_F(SystemStatusBar, AnItemRemovedInsideANestedEventLoopIsDeletedAfterTheLoop)
{
    // An action that opens a modal panel (its own event loop), inside which
    // the item is removed; the action still uses the item after the panel.
    StatusItem* item = bar.statusItemWithLength(StatusItem::variableLength);
    QPointer<StatusItem> watched(item);
    bool aliveAfterLoop = false;
    const auto action = [&] {
        QEventLoop panel;
        QTimer::singleShot(0, &panel, [&] {
            bar.removeStatusItem(item);
            // Queued after the removal, so the inner loop goes round again before it ends; a
            // deletion that did not wait for the outer loop could strike there.
            QTimer::singleShot(0, &panel, &QEventLoop::quit);
        });
        panel.exec();
        aliveAfterLoop = bool(watched);
        if (watched)
            watched->setTitle(u"after"_s);
    };
    // The action runs from the main event loop, as a menu's would.
    QEventLoop main;
    // Starting from a running loop puts the panel's loop one level deeper, which is the nesting
    // under test.
    QTimer::singleShot(0, &main, [&] {
        action();
        main.quit();
    });
    main.exec();
    EXPECT_TRUE(aliveAfterLoop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); })) << "deleted once only the main loop runs";
}

TEST_F(SystemStatusBar, ScreenReadersSeeAnItemAsAMenuButtonNamedByWhatItShows)
{
    StatusItem* item = titled(bar.statusItemWithLength(StatusItem::variableLength), u"2"_s);
    item->setAccessibleName(u"2 alarms pending"_s);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item->view());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ButtonMenu);
    // The accessible name wins over the title, "2".
    EXPECT_EQ(accessible->text(QAccessible::Name), u"2 alarms pending"_s);
}
