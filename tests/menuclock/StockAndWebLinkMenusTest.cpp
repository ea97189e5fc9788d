// The stock quotes of the clock's Option menu and the web-link submenus, in
// the extra itself: what the menu shows, how the quotes are refreshed (on
// the virtual clock, one at a time) and what a failed refresh leaves.

#include "ClockExtraFixture.h"
#include "StockRefresher.h"

#include "ColourString.h"
#include "NetworkAddresses.h"
#include "TovanaNotifications.h"
#include "TovanaStockTools.h"
#include "WebLinkList.h"

#include "menubar/MenuItemTag.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds one portfolio row. Volume is the same in every row, and checked decides whether the stock
// appears in the Option menu.
StockRecord quote(const QString& symbol, const QString& price, const QString& change, bool checked = true)
{
    return {{StockKey::Symbol, symbol}, {StockKey::LastPrice, price}, {StockKey::Change, change},
            {StockKey::Volume, u"1200"_s}, {StockKey::checked, checked}};
}

// Three pure colours that share no channel, so pixels of one are never counted as another.
const QColor rising(0, 255, 0);
const QColor falling(255, 0, 0);
const QColor items(0, 0, 255);

// Runs the extra on a virtual clock with a fake keyboard and fake HTTP replies, so a test decides
// when the menu opens, when time passes and how each request ends.
class StockMenuTest : public ClockExtraFixture {
protected:
    // The extra with the portfolio and settings of the test, its start-up
    // actions done.
    TovanaMenu& start(const QList<StockRecord>& portfolio, int refreshMinutes = 0, int itemFlags = 0x58D9)
    {
        // All settings and the portfolio have to be stored before load(), which starts the extra
        // with them.
        suite().setValue(u"WelcomeDisplayed"_s, true);
        suite().setValue(u"MenuBarOptBits"_s, 0x3);
        suite().setValue(u"MenuItemOptBits"_s, itemFlags);
        suite().setValue(u"stockRefreshIndex"_s, qint64(refreshMinutes));
        suite().setValue(u"stockUpColor"_s, ColourString::format(rising));
        suite().setValue(u"stockDownColor"_s, ColourString::format(falling));
        suite().setValue(u"stockItemColor"_s, ColourString::format(items));
        // The large size gives strokes with pixels of the full colour inside; smoothed edges blend
        // with the background and would not be counted by pixelsOf().
        suite().setValue(u"StockItemFontTraits"_s, u"Size: 22.000 Trait:2 Weight:9"_s);
        suite().setValue(NetworkAddressKey::StockQuoteSite, u"https://quotes.example"_s);
        suite().setValue(NetworkAddressKey::StockQuotePageSite, u"https://pages.example"_s);
        EXPECT_TRUE(suite().synchronise().ok());
        EXPECT_TRUE(TovanaStockTools::TovanaSaveStockFile(portfolio, clock, *centre));
        load(utc(2006, 5, 1, 16, 30));
        // The clock stands at 16:30:02 afterwards, which is why a period of five minutes ends at
        // 16:35:02.
        advance(2s);
        return *extra;
    }
    // Opens the menu with Option held, as the user does.
    void openWithOption()
    {
        // Hiding first makes each call a new opening, and the modifier has to be set before
        // popup() because the choice of items depends on it.
        extra->menu()->hide();
        fakes.keyboard.set(Qt::AltModifier);
        extra->menu()->popup(QPoint(10, 10));
        flush();
    }
    void openPlain()
    {
        extra->menu()->hide();
        fakes.keyboard.set(Qt::NoModifier);
        extra->menu()->popup(QPoint(10, 10));
        flush();
    }
    // One line for each item, tag before text, such as "-96 AAPL 70.10 +1.10"; the tests compare
    // position, kind and wording in one go.
    QStringList shown() const
    {
        QStringList lines;
        for (const QAction* item : extra->menu()->actions())
            lines << u"%1 %2"_s.arg(tovana::menuTag(item)).arg(item->text());
        return lines;
    }
    QAction* item(int tag) const { return tovana::itemWithTag(extra->menu(), tag); }
    // Runs the event loop until done holds.
    bool until(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }

    // How many pixels of exactly colour the open menu shows.
    int pixelsOf(const QColor& colour)
    {
        // Renders the menu as it would be drawn, including items that paint their own text.
        const QImage shot = extra->menu()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == colour)
                    ++count;
        return count;
    }
};

// Checks the menu by its items and by its pixels, because the colour of a change cannot be read
// from the item's text.
TEST_F(StockMenuTest, TheOptionMenuShowsTheCheckedStocksInTheirColours)
{
    start({quote(u"AAPL"_s, u"70.10"_s, u"+1.10"_s), quote(u"F"_s, u"7.05"_s, u"-0.30"_s, false),
           quote(u"IBM"_s, u"82.35"_s, u"-2.50"_s)});
    openWithOption();
    // F is in the portfolio but unchecked, so IBM follows AAPL directly.
    EXPECT_EQ(shown().mid(0, 4), (QStringList{u"-98 Warn me in"_s, u"-96 AAPL 70.10 +1.10"_s,
                                              u"-96 IBM 82.35 -2.50"_s, u"-70 Online Traders"_s}));
    // All stocks share one tag, and the lookup gives the first of them, here AAPL.
    EXPECT_EQ(item(TovanaMenu::stockItemTag)->data(), QVariant(u"https://pages.example/q?s=AAPL"_s));
    EXPECT_GT(pixelsOf(items), 40) << "symbols and prices";
    EXPECT_GT(pixelsOf(rising), 10) << "AAPL's change";
    EXPECT_GT(pixelsOf(falling), 10) << "IBM's change";

    // Only the falling one: no rise anywhere in the menu.
    extra->menu()->hide();
    // Saving announces the new portfolio through the notification centre; flush() lets the extra
    // take it in before the menu opens again.
    ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile({quote(u"IBM"_s, u"82.35"_s, u"-2.50"_s)}, clock, *centre));
    flush();
    openWithOption();
    EXPECT_EQ(pixelsOf(rising), 0);
    EXPECT_GT(pixelsOf(falling), 10);
}

// Follows one refresh through failure and retry: the opening asks, the error reply adds an item
// and keeps the old prices, and triggering that item asks again.
TEST_F(StockMenuTest, WithoutATimerEachOptionOpeningRefreshesAndAFailureLeavesARetry)
{
    start({quote(u"AAPL"_s, u"70.10"_s, u"+1.10"_s), quote(u"^DJI"_s, u"11234.5"_s, u"-12.3"_s)});
    EXPECT_TRUE(fakes.http.asked().isEmpty()) << "nothing is asked before the Option menu opens";
    openWithOption();
    ASSERT_EQ(fakes.http.open().size(), 1);
    // The symbols are joined by a plus sign, and the caret of ^DJI is sent as %5E.
    EXPECT_EQ(fakes.http.open().first().address.toString(QUrl::FullyEncoded),
              u"https://quotes.example/d/quotes.csv?s=AAPL+%5EDJI&f=sl1c1ohgvd1t1&e=.csv"_s);
    // The first request is still unanswered, so this opening must rebuild the items without asking
    // again.
    openWithOption();
    EXPECT_EQ(fakes.http.asked().size(), 1) << "one refresh at a time";
    EXPECT_EQ(shown().filter(u"AAPL"_s).size(), 1) << "the items are replaced, not doubled";

    // The error page holds a symbol and a number on purpose: read as quotes it would set AAPL to
    // 99.0, but the stored price must stay 70.10.
    ASSERT_TRUE(fakes.http.answerWith(404, "<html><body>AAPL, 99.0</body></html>", "text/html"));
    ASSERT_TRUE(until([&] { return item(TovanaMenu::stockFailedItemTag) != nullptr; }));
    // Index 1 is the place right below "Warn me in", ahead of the stocks.
    EXPECT_EQ(extra->menu()->actions().indexOf(item(TovanaMenu::stockFailedItemTag)), 1);
    EXPECT_EQ(item(TovanaMenu::stockFailedItemTag)->text(), u"Last stock query failed"_s);
    EXPECT_EQ(stockText(TovanaStockTools::TovanaLoadStockFile()->first(), u"2"_s), u"70.10"_s);

    // The retry takes the item away; the quotes it brings show in the menu
    // that is still open.
    item(TovanaMenu::stockFailedItemTag)->trigger();
    flush();
    EXPECT_EQ(item(TovanaMenu::stockFailedItemTag), nullptr);
    // The failed request is closed, so the one open now is the retry.
    ASSERT_EQ(fakes.http.open().size(), 1);
    ASSERT_TRUE(fakes.http.answerWith(200, "\"AAPL\",71.20,+2.20\n\"^DJI\",11240.0,-6.8\n", "text/csv"));
    ASSERT_TRUE(until([&] { return shown().contains(u"-96 AAPL 71.20 +2.20"_s); })) << shown().join(u'\n').toStdString();
    EXPECT_EQ(item(TovanaMenu::stockFailedItemTag), nullptr);
    // The two are the first request and the retry. Saving the new quotes announces a change, which
    // must not set off another refresh.
    EXPECT_EQ(fakes.http.asked().size(), 2) << "the save it brought asks for nothing more";

    // A plain opening brings the location and optional items back.
    openPlain();
    EXPECT_TRUE(shown().filter(u"AAPL"_s).isEmpty());
    EXPECT_TRUE(shown().contains(u"-70 Web Information"_s));
    EXPECT_FALSE(shown().contains(u"-70 Online Traders"_s));
}

// With a period set, the clock alone decides when to ask; with 0, opening the Option menu does.
// The test passes from one to the other in a running extra.
TEST_F(StockMenuTest, RefreshesOnTheTimerOfTheUsersPeriod)
{
    start({quote(u"AAPL"_s, u"70.10"_s, u"+1.10"_s)}, 5);
    ASSERT_TRUE(extra->stockRefresher().hasTimer());
    // Counted from 16:30:02, when the start-up actions were done.
    EXPECT_EQ(extra->stockRefresher().nextRefresh(), utc(2006, 5, 1, 16, 35, 2));
    openWithOption();
    EXPECT_TRUE(fakes.http.asked().isEmpty()) << "with a timer the opening asks nothing";
    EXPECT_TRUE(shown().contains(u"-96 Refresh @ Mon 01 May - 16:35"_s)) << shown().join(u'\n').toStdString();
    extra->menu()->hide();
    // Reaches 16:35:02 exactly, the moment the refresh is due.
    advance(5min);
    ASSERT_EQ(fakes.http.open().size(), 1);
    ASSERT_TRUE(fakes.http.failWith(tovana::HttpReply::Error::TimedOut));
    ASSERT_TRUE(until([&] { return item(TovanaMenu::stockFailedItemTag) != nullptr; }));

    // The period set to 0: the timer stops, and the next Option opening
    // refreshes on demand.
    suite().setValue(u"stockRefreshIndex"_s, qint64(0));
    ASSERT_TRUE(suite().synchronise().ok());
    // The changed setting takes effect through this notification, without loading the extra again.
    post(TovanaStockPrefsChangeNotification);
    EXPECT_FALSE(extra->stockRefresher().hasTimer());
    // Twice the old period: a timer still running would have asked again.
    advance(10min);
    EXPECT_EQ(fakes.http.asked().size(), 1);
    openWithOption();
    EXPECT_EQ(fakes.http.asked().size(), 2);
    // The new request has taken the failure item away, so the first stock moves up to index 1.
    EXPECT_EQ(extra->menu()->actions().indexOf(item(TovanaMenu::stockItemTag)), 1)
        << "the stocks stand where the failure item stood";
    EXPECT_TRUE(shown().filter(u"Refresh @"_s).isEmpty());
}

// The web-link submenus, from the user's lists.
class WebLinkMenuTest : public StockMenuTest {
protected:
    // Writes the rows as a property list where the extra looks for the user's own list, creating
    // the folder first.
    void writeList(const QString& name, const QVariantList& rows)
    {
        const QString path = WebLinkList::userListPath(name);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(tovana::PropertyList::writeFile(path, rows).ok());
    }
    // Marks a separator as "-" and a submenu by " >" after its title, so nesting shows in a flat
    // list.
    static QStringList titles(const QMenu* menu)
    {
        QStringList out;
        for (const QAction* item : menu->actions())
            out << (item->isSeparator() ? u"-"_s : item->text() + (item->menu() ? u" >"_s : QString()));
        return out;
    }
};

TEST_F(WebLinkMenuTest, BuildsTheSubmenusFromTheListsAndOpensTheirAddresses)
{
    // A link row holds address, title, a third text and whether it is shown; a submenu row holds
    // title, rows and whether it is shown. Rows that leave the last value out are shown, so only
    // "Hidden" and "Off" disappear.
    writeList(WebLinkList::MenuURL,
              {QVariantList{u"https://a.example/"_s, u"Plain"_s}, QVariantList{u""_s, u"-"_s},
               QVariantList{u"https://b.example/"_s}, QVariantList{u"Hidden"_s, QVariantList{}, false},
               QVariantList{u"Shown"_s, QVariantList{QVariantList{u"https://c.example/"_s, u"Inside"_s, u""_s, true}}},
               QVariantList{u"https://d.example/"_s, u"Off"_s, u""_s, false}});
    // Has to exist before the extra starts, so that no message about the list is missed.
    tovana::test::LogCapture log;
    start({quote(u"AAPL"_s, u"70.10"_s, u"+1.10"_s)});
    openPlain();
    const QStringList menu = shown();
    const qsizetype preferences = menu.indexOf(u"-80 Preferences..."_s);
    ASSERT_GE(preferences, 0);
    ASSERT_EQ(menu.value(preferences + 1), u"-70 Web Information"_s) << menu.join(u'\n').toStdString();
    const QMenu* links = item(TovanaMenu::webLinksItemTag)->menu();
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(titles(links), (QStringList{u"Plain"_s, u"-"_s, u"Shown >"_s, u"Edit Web URL..."_s}));
    // The row with an address alone is the third, and the message counts from 0.
    EXPECT_TRUE(log.containsPart(u"Bug in URL file: 2. "_s)) << "the short row";
    // Index 2, since the separator counts as an action too.
    EXPECT_EQ(titles(links->actions().at(2)->menu()), QStringList{u"Inside"_s});
    EXPECT_EQ(tovana::menuTag(links->actions().last()), TovanaMenu::editWebLinksItemTag);

    links->actions().first()->trigger();
    EXPECT_EQ(desktop.requests(), (QList<tovana::RecordingDesktopServices::Request>{
                                      {tovana::RecordingDesktopServices::Kind::OpenAddress, u"https://a.example/"_s}}));

    // Without the option bit there is none.
    extra->menu()->hide();
    // Loads again with 0x58D1, which differs from the default 0x58D9 in the bit 0x8 alone.
    start({}, 0, 0x58D1);
    openPlain();
    EXPECT_EQ(item(TovanaMenu::webLinksItemTag), nullptr);
}

// Takes the traders' list through its three states: none of the user's own, a valid one, and a
// file that cannot be read as a list.
TEST_F(WebLinkMenuTest, TheOnlineTradersComeFromTheExtrasDefaultUntilTheUserHasAList)
{
    start({quote(u"AAPL"_s, u"70.10"_s, u"+1.10"_s)});
    openWithOption();
    const QMenu* traders = item(TovanaMenu::webLinksItemTag)->menu();
    ASSERT_NE(traders, nullptr);
    EXPECT_EQ(traders->title(), u"Online Traders"_s);
    EXPECT_GT(traders->actions().size(), 2) << "the built-in list";
    // The edit item carries the path of the list in use, here the one inside the extra's bundle.
    EXPECT_EQ(traders->actions().last()->data(), QVariant(extra->bundle().pathForResource(u"StocksURL"_s, u"plist"_s)));

    writeList(WebLinkList::StocksURL,
              QVariantList{QVariant(QVariantList{u"https://broker.example/"_s, u"My Broker"_s, u""_s, true})});
    // Opening the menu again is enough for the new file to be read, and it replaces the built-in
    // list rather than adding to it.
    openWithOption();
    EXPECT_EQ(titles(item(TovanaMenu::webLinksItemTag)->menu()), (QStringList{u"My Broker"_s, u"Edit Web URL..."_s}));

    // A list that is no list: no submenu, and a line in the log.
    const QString path = WebLinkList::userListPath(WebLinkList::StocksURL);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<html>not a list</html>");
    // Writes the buffer out, so that the next opening reads the damaged text.
    file.close();
    tovana::test::LogCapture log;
    openWithOption();
    // The built-in list does not step in for a broken one: the user's file exists, so the submenu
    // is left out.
    EXPECT_EQ(item(TovanaMenu::webLinksItemTag), nullptr);
    EXPECT_TRUE(log.containsPart(u"Error reading: StocksURL - "_s));
}

} // namespace
