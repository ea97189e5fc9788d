// The stock items of the clock's Option menu as they are drawn, and the
// quote refreshes on the clock's timer.

#include "StockMenuItems.h"
#include "StockRefresher.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "NetworkAddresses.h"
#include "TovanaNotifications.h"
#include "TovanaStockTools.h"

#include "http/FakeHttpClient.h"
#include "network/FakeReachability.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every record has the volume 1200, which the itemText check relies on; pass false for a stock
// that the menu and the query should leave out.
StockRecord quote(const QString& symbol, const QString& price, const QString& change, bool checked = true)
{
    return {{StockKey::Symbol, symbol}, {StockKey::LastPrice, price}, {StockKey::Change, change},
            {StockKey::Volume, u"1200"_s}, {StockKey::checked, checked}};
}

// How many pixels of exactly colour the image has between x (points) from
// and to.
int pixelsOf(const QImage& image, const QColor& colour, int from, int to)
{
    // The bounds are scaled to device pixels: at ratio 2, points 10 to 20 cover the columns 20 to
    // 39. The right bound is cut off at the image's width, so a caller may pass a generous one.
    // Blended edge pixels do not match, so the count is lower than the area of the glyphs.
    const double ratio = image.devicePixelRatio();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = int(from * ratio); x < std::min(image.width(), int(to * ratio)); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// Three pure colours that cannot be mistaken for one another, and a large bold font so that
// strokes have fully covered pixels for pixelsOf to find.
StockMenuItems::Style style()
{
    QFont font;
    font.setPointSize(24);
    font.setBold(true);
    return {font, QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0), 1.0};
}

TEST(StockMenuItems, DrawsSymbolAndPriceInTheItemColourAndTheChangeByItsDirection)
{
    // Only a minus sign makes a fall. A change of 0 is shown as N/A and, like a change without a
    // sign, takes the rising colour.
    const struct {
        const char* name;
        StockRecord record;
        bool falling;
        const char* shown;
    } cases[] = {
        {"a fall", quote(u"IBM"_s, u"82.35"_s, u"-1.25"_s), true, "-1.25"},
        {"a rise", quote(u"IBM"_s, u"82.35"_s, u"+1.25"_s), false, "+1.25"},
        {"no change", quote(u"IBM"_s, u"82.35"_s, u"0"_s), false, "N/A"},
        {"a change without a sign", quote(u"IBM"_s, u"82.35"_s, u"0.50"_s), false, "0.50"},
    };
    const StockMenuItems::Style look = style();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StockMenuItems::changeText(c.record), QString::fromUtf8(c.shown));
        EXPECT_EQ(StockMenuItems::isFalling(c.record), c.falling);
        // Measured over this one record, so each column is just as wide as its own text.
        const StockMenuItems::Columns columns = StockMenuItems::measure({c.record}, look.font);
        const QImage image = StockMenuItems::image(c.record, columns, look);
        EXPECT_EQ(image.size(), columns.imageSize());
        // A margin of 1, the symbol, a gap of 6 and the price: with a symbol 40 wide and a price
        // 70 wide the price ends at 117, and the change is looked for from 118 on.
        const int priceEnd = 1 + columns.symbol + 6 + columns.price;
        const int changeStart = priceEnd + 1;
        // The thresholds are low because only exact matches count; they show that text was drawn,
        // not how much.
        EXPECT_GT(pixelsOf(image, look.itemColour, 0, priceEnd), 20) << "symbol and price";
        EXPECT_EQ(pixelsOf(image, look.itemColour, changeStart, image.width()), 0);
        const QColor changeColour = c.falling ? look.downColour : look.upColour;
        const QColor otherColour = c.falling ? look.upColour : look.downColour;
        EXPECT_GT(pixelsOf(image, changeColour, changeStart, image.width()), 10) << "the change";
        // Searched over the full width, so the colour of the other direction may not turn up under
        // the symbol or price either.
        EXPECT_EQ(pixelsOf(image, otherColour, 0, image.width()), 0);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "transparent where nothing is drawn";
    }
}

TEST(StockMenuItems, LinesTheColumnsUpAcrossItems)
{
    // The unchecked record has the widest symbol and change, so the widths expected below hold
    // only if it is dropped before measuring.
    const QList<StockRecord> portfolio{quote(u"^DJI"_s, u"11234.50"_s, u"-12.30"_s), quote(u"F"_s, u"7.1"_s, u"0"_s),
                                       quote(u"WIDESYMBOL"_s, u"1"_s, u"+100.25"_s, false)};
    const QList<StockRecord> checked = StockMenuItems::checkedStocks(portfolio);
    ASSERT_EQ(checked.size(), 2) << "unchecked stocks are not shown";
    const QFontMetrics metrics(style().font);
    const StockMenuItems::Columns columns = StockMenuItems::measure(checked, style().font);
    EXPECT_EQ(columns.symbol, metrics.horizontalAdvance(u"^DJI"_s));
    EXPECT_EQ(columns.price, metrics.horizontalAdvance(u"11234.50"_s));
    // The column is measured by the text shown, so F's change counts as N/A and not as the stored
    // 0.
    EXPECT_EQ(columns.change, std::max(metrics.horizontalAdvance(u"-12.30"_s), metrics.horizontalAdvance(u"N/A"_s)));
    for (const StockRecord& record : checked)
        EXPECT_EQ(StockMenuItems::image(record, columns, style()).size(), columns.imageSize());

    const QImage doubled = StockMenuItems::image(checked.first(), columns, {style().font, Qt::blue, Qt::green, Qt::red, 2.0});
    EXPECT_EQ(doubled.size(), columns.imageSize() * 2) << "drawn for the screen's pixel ratio";
    // Index 7 gives the volume, while 0 and 12 have no field and give an empty string.
    EXPECT_EQ(StockMenuItems::itemText(checked.first(), 7), u"1200"_s);
    EXPECT_EQ(StockMenuItems::itemText(checked.first(), 0), QString());
    EXPECT_EQ(StockMenuItems::itemText(checked.first(), 12), QString());
    // The last checked stock is F, as the order of the portfolio is kept; its change is spoken as
    // N/A too.
    EXPECT_EQ(StockMenuItems::spokenText(checked.last()), u"F 7.1 N/A"_s);
}

TEST(StockMenuItems, TitlesTheRefreshItemInTheSystemZone)
{
    // Paris is two hours ahead of UTC in May, so 16:35 UTC becomes 18:35 in the title.
    tovana::test::ScopedTimeZone zone("Europe/Paris");
    EXPECT_EQ(StockMenuItems::refreshTitle(u"Refresh @ %@"_s, utc(2006, 5, 1, 16, 35), QTimeZone("Europe/Paris"),
                                           QLocale(QLocale::English, QLocale::UnitedStates)),
              u"Refresh @ Mon 01 May - 18:35"_s);
}

// A private home with a portfolio, a virtual clock the timer runs on and an
// HTTP client whose answers the test gives.
class StockRefresherTest : public ::testing::Test {
protected:
    // Stores one checked and one unchecked stock, so a test can tell from the query which of them
    // is asked for. The quote site is set first, as the address of each query is built from it.
    void SetUp() override
    {
        suite.setValue(NetworkAddressKey::StockQuoteSite, u"https://quotes.example"_s);
        ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile(
            {quote(u"AAPL"_s, u"69.0"_s, u"+0.1"_s), quote(u"F"_s, u"7.0"_s, u"-0.1"_s, false)}, clock,
            *notifications));
        connect();
    }
    // Adds one entry to outcomes for each finished refresh, true for success; answered() counts
    // these entries.
    void connect()
    {
        QObject::connect(&refresher, &StockRefresher::finished, &refresher,
                         [this](bool succeeded) { outcomes << succeeded; });
    }
    // Gives an empty array if the file cannot be opened.
    QByteArray portfolioFile() const
    {
        QFile file(TovanaStockTools::TovanaPathStockFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Turns the event loop for up to two real seconds until count refreshes have finished. The
    // virtual clock does not move meanwhile, so waiting makes no refresh due.
    bool answered(qsizetype count)
    {
        return QTest::qWaitFor([&] { return outcomes.size() >= count; }, 2000);
    }

    // The order of the members matters: the home must be in place before store takes its path from
    // it, and refresher comes after the services it is built on.
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock{utc(2006, 5, 1, 16, 30)};
    tovana::SettingsStore store{home.configHome() + u"/tovana/Preferences"_s, clock};
    tovana::SettingsDomain& suite = store.domain(u"com.norvane.Tovana2"_s);
    std::unique_ptr<tovana::DistributedNotificationCenter> notifications =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::FakeHttpClient http;
    tovana::FakeReachability reachability;
    StockRefresher refresher{{http, reachability, suite, *notifications, clock}, clock};
    QList<bool> outcomes;
};

TEST_F(StockRefresherTest, RefreshesOnePeriodAfterTheTimerStartsAndEveryPeriodAfter)
{
    // The period is in minutes: set at 16:30, a period of 5 is due at 16:35.
    refresher.setPeriod(5);
    ASSERT_TRUE(refresher.hasTimer());
    EXPECT_EQ(refresher.nextRefresh(), utc(2006, 5, 1, 16, 35));
    // One second short of the period nothing is asked; the next second brings the request.
    clock.advance(4min + 59s);
    EXPECT_TRUE(http.asked().isEmpty());
    clock.advance(1s);
    ASSERT_EQ(http.open().size(), 1);
    // Only AAPL is in the query, as F is unchecked.
    EXPECT_EQ(http.open().first().address.toString(QUrl::FullyEncoded),
              u"https://quotes.example/d/quotes.csv?s=AAPL&f=sl1c1ohgvd1t1&e=.csv"_s);
    tovana::test::LogCapture log;
    ASSERT_TRUE(http.answerWith(200, "\"AAPL\",70.1,+1.1,69.5,70.5,69.1,2400000,\"5/1/2006\",\"4:00pm\"\n", "text/csv"));
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(outcomes, QList<bool>{true});
    EXPECT_EQ(stockText(TovanaStockTools::TovanaLoadStockFile()->first(), u"2"_s), u"70.1"_s);
    // The virtual clock still stands at 16:35, so the next refresh is five minutes on, at 16:40.
    EXPECT_EQ(refresher.nextRefresh(), utc(2006, 5, 1, 16, 40));

    // A timer of the same period runs on; another period starts afresh, 0 stops it.
    refresher.setPeriod(5);
    EXPECT_EQ(refresher.nextRefresh(), utc(2006, 5, 1, 16, 40));
    // A new period counts from now: 16:35 plus 10 minutes is 16:45, not 16:40 plus 10.
    refresher.setPeriod(10);
    EXPECT_EQ(refresher.nextRefresh(), utc(2006, 5, 1, 16, 45));
    refresher.setPeriod(0);
    EXPECT_FALSE(refresher.hasTimer());
    EXPECT_FALSE(refresher.nextRefresh().isValid());
    // An hour without a timer leaves the count at the one request made before.
    clock.advance(1h);
    EXPECT_EQ(http.asked().size(), 1);
}

TEST_F(StockRefresherTest, RunsOneRefreshAtATime)
{
    refresher.setPeriod(1);
    ASSERT_TRUE(refresher.refresh(StockRefresher::Cause::OnDemand));
    EXPECT_TRUE(refresher.isRefreshing());
    // A second call while the first is unanswered returns false and sends nothing.
    EXPECT_FALSE(refresher.refresh(StockRefresher::Cause::OnDemand));
    // Three periods of one minute pass while the request is open, and asked() still holds one.
    clock.advance(3min);
    EXPECT_EQ(http.asked().size(), 1) << "the timer does not pile refreshes up either";
    // A failure ends the refresh as an answer does, so the next call is accepted.
    ASSERT_TRUE(http.failWith(tovana::HttpReply::Error::TimedOut));
    ASSERT_TRUE(answered(1));
    EXPECT_FALSE(refresher.isRefreshing());
    EXPECT_TRUE(refresher.refresh(StockRefresher::Cause::OnDemand));
}

TEST_F(StockRefresherTest, LeavesThePortfolioAloneWhenNothingComesBack)
{
    const QByteArray before = portfolioFile();
    // Each answer runs only after refresh() has opened a request. The 404 page has AAPL,1 in its
    // body, which must not be taken for a quote; the last case is a good reply with no row for a
    // symbol in the portfolio.
    const struct {
        const char* name;
        std::function<bool()> answer;
    } cases[] = {
        {"an HTML 404", [&] { return http.answerWith(404, "<html><body>AAPL,1</body></html>", "text/html"); }},
        {"a time-out", [&] { return http.failWith(tovana::HttpReply::Error::TimedOut); }},
        {"a closed port", [&] { return http.failWith(tovana::HttpReply::Error::Failed, u"Connection refused"_s); }},
        {"rows for symbols not asked", [&] { return http.answerWith(200, "\"MSFT\",27.0\n", "text/csv"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that answered(1) waits for this refresh and not an earlier
        // one.
        outcomes.clear();
        tovana::test::LogCapture log;
        ASSERT_TRUE(refresher.refresh(StockRefresher::Cause::OnDemand));
        ASSERT_TRUE(c.answer());
        ASSERT_TRUE(answered(1));
        EXPECT_EQ(outcomes, QList<bool>{false});
        EXPECT_TRUE(log.contains(u"No updated data - offline..."_s));
        // Compared byte by byte, so even rewriting the file with the same quotes in another form
        // would fail.
        EXPECT_EQ(portfolioFile(), before);
    }
}

} // namespace
