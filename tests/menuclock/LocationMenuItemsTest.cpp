/*
 * Checks the rows the clock's menu shows for the user's locations: their titles, order, images,
 * tool tips and the weather search that choosing one opens. Each test passes its locations, item
 * flags and start time to load(), which stores them before the clock is built, and the rows are
 * then found in the menu by their tag. Rows come about in three ways here: through the start-up
 * actions once the test clock advances, through UpdateLocMenuItems(), or through the menu's
 * aboutToShow signal. Tests move time by advancing the clock, so titles can be compared word for
 * word.
 */
#include "ClockExtraFixture.h"

#include "TovanaNotifications.h"

#include "menubar/MenuItemTag.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTimeZone>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

// One location as the file stores it: a list of twelve values read by position, with the city at
// index 1, the state at 2, the country at 3, the zone at 4 and the shown mark at 10. Adding or
// dropping a value shifts the ones after it. The mark is a QVariant so that a test can store
// something other than a boolean.
QVariantList location(const QString& city, const QString& state, const QString& country, const QString& zone,
                      const QVariant& shown = true)
{
    return {QString(), city, state, country, zone, 0.0, QString(), QString(), QString(), QString(), shown, false};
}

// The clock extra with a locations file of the test's own.
class LocationMenuItemsTest : public ClockExtraFixture {
protected:
    // The file and the settings must be in place before the base class builds the clock, which is
    // why its load() comes last. The time format set here gives the titles their first part, such
    // as "01:59 EST".
    TovanaMenu& load(const QVariantList& locations, int itemFlags, const QDateTime& now)
    {
        writeLocations(locations);
        suite().setValue(u"MenuItemOptBits"_s, itemFlags);
        suite().setValue(u"CustomLocTime"_s, u"%H:%M %Z"_s);
        suite().setValue(u"WeatherSearchSite"_s, u"https://weather.example"_s);
        suite().setValue(u"WelcomeDisplayed"_s, true);
        EXPECT_TRUE(suite().synchronise().ok());
        return ClockExtraFixture::load(now);
    }

    QList<QAction*> locationItems() const
    {
        // Rows are told from the menu's other items by their tag alone and keep the menu's order,
        // so comparing this list also checks the order.
        QList<QAction*> items;
        for (QAction* item : extra->menu()->actions())
            if (tovana::menuTag(item) == -96)
                items << item;
        return items;
    }

    QStringList titles() const
    {
        QStringList texts;
        for (QAction* item : locationItems())
            texts << item->text();
        return texts;
    }
};

// One minute before New York changes to summer time. 06:59 UTC is 01:59 EST there, and at 07:00
// UTC the local time jumps to 03:00 EDT.
const QDateTime beforeSpringChange = QDateTime(QDate(2026, 3, 8), QTime(6, 59), Qt::UTC);

TEST_F(LocationMenuItemsTest, TheStartUpActionsListTheShownLocationsInOrderNearTheTop)
{
    // Four locations go in and two rows are expected. "Hidden" is marked false, and "Counted"
    // holds the integer 1, which does not count as shown: the mark must be a boolean true.
    TovanaMenu& menu = load({location(u"New York"_s, u"NY"_s, u"USA"_s, u"America/New_York"_s),
                             location(u"Hidden"_s, {}, u"X"_s, u"Europe/Paris"_s, false),
                             location(u"Counted"_s, {}, u"X"_s, u"Europe/Paris"_s, 1),
                             location(u"Mumbai"_s, {}, u"India"_s, u"Asia/Kolkata"_s)},
                            0x91, beforeSpringChange);
    EXPECT_TRUE(locationItems().isEmpty());
    // The rows are not there right after loading; they come with the start-up actions, within
    // these two seconds. It is then 06:59:02 UTC, so Mumbai, five and a half hours ahead, reads
    // 12:29.
    clock.advance(std::chrono::milliseconds(2000));

    EXPECT_EQ(titles(), (QStringList{u"01:59 EST  New York, USA"_s, u"12:29 IST  Mumbai, India"_s}));
    const QList<QAction*> items = locationItems();
    ASSERT_EQ(items.size(), 2);
    const QList<QAction*> all = menu.menu()->actions();
    const qsizetype warnMeIn = all.indexOf(tovana::itemWithTag(menu.menu(), TovanaMenu::warnMeInItemTag));
    ASSERT_GE(warnMeIn, 0);
    EXPECT_EQ(all.value(warnMeIn + 1), items.first()) << "right below \"Warn me in\"";
    EXPECT_FALSE(items.first()->icon().isNull());
    // The tool tip joins state and zone. A location without a state shows its zone alone, as the
    // Paris row does further down.
    EXPECT_EQ(items.first()->toolTip(), u"NY, America/New_York");

    // Now 07:00:02 UTC, past the change, so the New York title goes from 01:59 EST to 03:00 EDT.
    clock.advance(std::chrono::minutes(1));
    menu.UpdateLocMenuItems();
    EXPECT_EQ(titles().first(), u"03:00 EDT  New York, USA") << "the rebuild shows the time after the change";
    EXPECT_EQ(locationItems().size(), 2) << "a rebuild replaces the items";
}

TEST_F(LocationMenuItemsTest, ChoosingAnItemOpensItsWeatherSearch)
{
    // The two places differ in what follows the city in the search: Portland in the USA is sent
    // with its state, "Portland,OR", while the other has state Z and country X and is sent with X.
    // The second name also holds a space, an ampersand and a hash, which must arrive as %20, %26
    // and %23, or they would cut the query short.
    load({location(u"Portland"_s, u"OR"_s, u"USA"_s, u"America/Los_Angeles"_s),
          location(u"Tom & Jerry#2"_s, u"Z"_s, u"X"_s, u"Europe/Paris"_s)},
         0x1, beforeSpringChange);
    extra->UpdateLocMenuItems();
    const QList<QAction*> items = locationItems();
    ASSERT_EQ(items.size(), 2);
    items[0]->trigger();
    items[1]->trigger();
    QStringList opened;
    // Other kinds of desktop request are left out, so that only opened addresses are compared.
    for (const auto& request : desktop.requests())
        if (request.kind == tovana::RecordingDesktopServices::Kind::OpenAddress)
            opened << request.path;
    EXPECT_EQ(opened,
              (QStringList{u"https://weather.example/search/search?where=Portland,OR&what=WeatherLocalUndeclared"
                           u"&lswe=Portland,OR&lswa=WeatherLocalUndeclared"_s,
                           u"https://weather.example/search/search?where=Tom%20%26%20Jerry%232,X&what="
                           u"WeatherLocalUndeclared&lswe=Tom%20%26%20Jerry%232,X&lswa=WeatherLocalUndeclared"_s}));
}

TEST_F(LocationMenuItemsTest, WithTheLocationBitClearNoItemIsLeft)
{
    load(QVariantList{QVariant(location(u"Paris"_s, {}, u"France"_s, u"Europe/Paris"_s))}, 0x1, beforeSpringChange);
    extra->UpdateLocMenuItems();
    ASSERT_EQ(locationItems().size(), 1);
    // 0x90 has the lowest bit clear, the bit that 0x1 set when the clock was loaded. The clock
    // takes the new value in through LoadMenuBarOptions(), so that call has to come before the
    // rebuild.
    SettingsDomain::named(appTovanaPrefs).setValue(u"MenuItemOptBits"_s, 0x90);
    extra->LoadMenuBarOptions();
    extra->UpdateLocMenuItems();
    EXPECT_TRUE(locationItems().isEmpty());
}

TEST_F(LocationMenuItemsTest, ATooWideTitleIsDrawnSmallerButNeverBelowTheLowerBound)
{
    load({}, 0x1, beforeSpringChange);
    QAction item;
    const QColor blue(0, 0, 255);
    // The return value is the font size the title was drawn at. A short title keeps the 14 it was
    // given.
    EXPECT_EQ(extra->_updateLocImage(u"Paris"_s, &item, 14, blue), 14);
    const double smaller = extra->_updateLocImage(QString(80, u'W'), &item, 14, blue);
    EXPECT_LT(smaller, 14);
    EXPECT_LE(item.icon().availableSizes().value(0).width(), 603 * 2);
    // Size 6 is the floor: 5000 letters stop there instead of shrinking on until they fit.
    EXPECT_EQ(extra->_updateLocImage(QString(5000, u'W'), &item, 14, blue), 6);
    EXPECT_EQ(extra->_updateLocImage(u"Paris"_s, &item, 300, blue) < 300, true) << "too high shrinks too";
}

// The opening shows the rows of the last opening while nothing they show
// changed: the same items with the same images, none drawn again.
TEST_F(LocationMenuItemsTest, OpeningAgainWithinTheMinuteKeepsEveryRowAndItsImage)
{
    load({location(u"New York"_s, u"NY"_s, u"USA"_s, u"America/New_York"_s),
          location(u"Mumbai"_s, {}, u"India"_s, u"Asia/Kolkata"_s)},
         0x91, beforeSpringChange);
    // Emitting the signal stands for the user opening the menu. It builds the rows at once,
    // without the start-up delay.
    emit extra->menu()->aboutToShow();
    const QList<QAction*> first = locationItems();
    ASSERT_EQ(first.size(), 2);
    // An icon's cache key changes when its contents are replaced, so an equal key later shows that
    // the image was not drawn again.
    const qint64 image = first.at(1)->icon().cacheKey();

    // 06:59:30 UTC, still the same minute, so the titles would read the same.
    clock.advance(std::chrono::seconds(30));
    emit extra->menu()->aboutToShow();
    EXPECT_EQ(locationItems(), first);
    EXPECT_EQ(first.at(1)->icon().cacheKey(), image) << "nothing changed, nothing drawn";

    // 07:00:01 UTC. The titles change, but the row objects must stay the same ones: only their
    // text and image are renewed.
    clock.advance(std::chrono::seconds(31));
    emit extra->menu()->aboutToShow();
    EXPECT_EQ(locationItems(), first) << "the same rows";
    EXPECT_EQ(titles(), (QStringList{u"03:00 EDT  New York, USA"_s, u"12:30 IST  Mumbai, India"_s}));
    EXPECT_NE(first.at(1)->icon().cacheKey(), image) << "a new minute, a new image";

    // The locations file changes: the rows follow the new list.
    writeLocations(QVariantList{QVariant(location(u"Paris"_s, {}, u"France"_s, u"Europe/Paris"_s))});
    // The notification tells the clock that the file was rewritten. The old rows may be gone after
    // the next opening, so the pointers in first are not used from here on.
    post(TovanaLocationChangeNotification);
    emit extra->menu()->aboutToShow();
    EXPECT_EQ(titles(), QStringList{u"08:00 CET  Paris, France"_s});
    EXPECT_EQ(locationItems().first()->toolTip(), u"Europe/Paris"_s);
}

TEST_F(LocationMenuItemsTest, ARowBelowATooWideTitleStartsFromItsSmallerSize)
{
    // The same Paris row is measured twice: alone, then below a title of 80 letters. The wide
    // title has to shrink, and the row below it takes over the smaller size although it would fit
    // at the full one.
    const QVariantList paris{QVariant(location(u"Paris"_s, {}, u"France"_s, u"Europe/Paris"_s))};
    load(paris, 0x1, beforeSpringChange);
    extra->UpdateLocMenuItems();
    const QSize alone = locationItems().value(0)->icon().availableSizes().value(0);

    load({location(QString(80, u'W'), {}, u"X"_s, u"Europe/Paris"_s), paris.first()}, 0x1, beforeSpringChange);
    extra->UpdateLocMenuItems();
    ASSERT_EQ(locationItems().size(), 2);
    const QSize below = locationItems().at(1)->icon().availableSizes().value(0);
    EXPECT_LT(below.height(), alone.height());
    EXPECT_LT(below.width(), alone.width());
}

// A row's image is drawn when it is first shown; until then it claims the
// room the image will take, so the menu does not change its layout.
TEST_F(LocationMenuItemsTest, ARowTakesTheSameRoomBeforeAndAfterItsImageIsDrawn)
{
    load(QVariantList{QVariant(location(u"Kathmandu"_s, {}, u"Nepal"_s, u"Asia/Kathmandu"_s))}, 0x91, beforeSpringChange);
    extra->UpdateLocMenuItems();
    auto* row = qobject_cast<QWidgetAction*>(locationItems().value(0));
    ASSERT_NE(row, nullptr);
    QWidget* label = row->defaultWidget();
    // The size is taken before grab(), which paints the label and so brings about the first
    // drawing of its image. Both size hints must still equal it afterwards.
    const QSize claimed = label->sizeHint();
    const QImage shown = label->grab().toImage();
    EXPECT_EQ(label->sizeHint(), claimed);
    EXPECT_EQ(label->minimumSizeHint(), claimed);
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += qBlue(shown.pixel(x, y)) > 128 && qRed(shown.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20) << "the title is drawn in blue";
    EXPECT_EQ(label->accessibleName(), row->text());
}

} // namespace
