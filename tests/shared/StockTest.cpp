/*
 * Checks the way of stock quotes from the portfolio to a server and back: checked symbols become a
 * query, the CSV reply becomes rows, the rows are merged into the portfolio by symbol, and the
 * result is saved and announced. The first tests call these steps one by one. StockFileTest then
 * covers the file, with a private home and a virtual clock, and StockRefreshTest builds on it to
 * run the whole chain against a test HTTP server. Answers come through the event loop, so tests
 * wait for them. A failed refresh must leave the file as it was.
 */
#include "TovanaStockQuotes.h"
#include "TovanaStockTools.h"

#include "Environment.h"
#include "HttpResponder.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "NetworkAddresses.h"
#include "TovanaNotifications.h"
#include "http/FakeHttpClient.h"
#include "http/NetworkHttpClient.h"
#include "network/FakeReachability.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "storage/StoredFile.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::HttpReply;
using tovana::test::ClosedPort;
using tovana::test::HttpResponder;
using Delivery = HttpResponder::Reply::Delivery;

namespace {

// In milliseconds, and ten times the 1500 ms time-out the refresh tests set, so a fetch that fails
// by time-out still answers long before the wait gives up.
constexpr int patience = 15000;

// The symbol and the flag go in last, so they win over the same keys in more.
StockRecord stock(const QString& symbol, bool checked, const QVariantMap& more = {})
{
    StockRecord record = more;
    record.insert(StockKey::Symbol, symbol);
    record.insert(StockKey::checked, checked);
    return record;
}

// Imitates one parsed CSV row, with column numbers as text for keys and the price under "2".
// Columns 5 and 6 are absent, which the merge test relies on when it looks for a stale column.
QVariantMap row(const QString& symbol, const QString& price, const QString& change = u"+0.5"_s)
{
    return {{u"1"_s, symbol}, {u"2"_s, price}, {u"3"_s, change}, {u"4"_s, u"10.0"_s}, {u"7"_s, u"1200"_s},
            {u"8"_s, u"5/1/2006"_s}, {u"9"_s, u"4:00pm"_s}};
}

QStringList symbols(const QList<StockRecord>& records)
{
    QStringList out;
    for (const StockRecord& record : records)
        out << stockText(record, StockKey::Symbol);
    return out;
}

TEST(StockQuery, AsksForTheCheckedSymbolsPercentEncoded)
{
    // Only the boolean true counts as checked, so HPQ with the number 1 is left out. Symbols are
    // encoded one by one and joined by a bare plus, which keeps a plus inside a symbol apart from
    // the separator: "BRK+B" and "X Y:Z" give BRK%2BB+X%20Y%3AZ.
    const struct {
        const char* name;
        QList<StockRecord> records;
        const char* want; // the "s" part
    } cases[] = {
        {"two checked", {stock(u"^DJI"_s, true), stock(u"AAPL"_s, true)}, "%5EDJI+AAPL"},
        {"a double quote is dropped", {stock(u"IB\"M"_s, true)}, "IBM"},
        {"unchecked ones add nothing",
         {stock(u"F"_s, false), stock(u"GE"_s, true), StockRecord{{StockKey::Symbol, u"HPQ"_s}, {StockKey::checked, 1}}},
         "GE"},
        {"none checked", {stock(u"F"_s, false)}, ""},
        {"A&B stays one symbol", {stock(u"A&B"_s, true)}, "A%26B"},
        {"so do a plus, a space and a colon", {stock(u"BRK+B"_s, true), stock(u"X Y:Z"_s, true)}, "BRK%2BB+X%20Y%3AZ"},
        {"a line feed and letters beyond ASCII", {stock(u"A\nB"_s, true), stock(u"É"_s, true)}, "A%0AB+%C3%89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StockQuery query = TovanaStockTools::BuildStockQuery(c.records, u"https://quotes.example"_s);
        // A single arg call does not scan the text it inserts, so percent signs in the wanted
        // part, as in %5E, are not taken for place markers.
        EXPECT_EQ(query.text(), u"https://quotes.example/d/quotes.csv?s=%1&f=sl1c1ohgvd1t1&e=.csv"_s.arg(
                                    QString::fromLatin1(c.want)));
    }
    // The query's symbol list has the cleaned spelling, without the dropped quote, just as the
    // address does.
    EXPECT_EQ(TovanaStockTools::BuildStockQuery({stock(u"IB\"M"_s, true)}, u"quotes.example/"_s).symbols,
              QStringList{u"IBM"_s});
    EXPECT_EQ(TovanaStockTools::BuildStockQuery({stock(u"IBM"_s, true)}, u"quotes.example/"_s).text(),
              u"https://quotes.example/d/quotes.csv?s=IBM&f=sl1c1ohgvd1t1&e=.csv"_s)
        << "a site without a scheme is https";
    EXPECT_EQ(TovanaStockTools::stockQuotePageAddress(u"https://pages.example/"_s, u"A&B"_s),
              u"https://pages.example/q?s=A%26B"_s);
}

// The merge matches by symbol, so a missing, an extra or a differently
// written row never moves one record's quotes, flag or columns to another.
TEST(StockMerge, MatchesBySymbolAndLosesNoRecord)
{
    // These columns do not come from the quotes, so a merge has to carry them over unchanged.
    const QVariantMap editorColumns{{u"10"_s, u"Apple Computer"_s}, {u"11"_s, u"100"_s}, {u"12"_s, u"note"_s}};
    // F is unchecked and stands second, so a merge has to move it to the end. "ge" is in lower
    // case while the rows say GE, so matching must ignore case and still keep the spelling in the
    // portfolio.
    const QList<StockRecord> portfolio{
        stock(u"AAPL"_s, true, editorColumns),
        stock(u"F"_s, false, {{u"10"_s, u"Ford"_s}}),
        stock(u"ge"_s, true, {{u"10"_s, u"General Electric"_s}, {u"2"_s, u"old"_s}, {u"5"_s, u"stale"_s}}),
        stock(u"IBM"_s, true, {{u"10"_s, u"IBM Corp"_s}, {u"2"_s, u"80.0"_s}}),
    };
    // The prices are in the order of the result: AAPL, ge, IBM, F. In "a missing symbol" there is
    // no row for GE, so ge keeps "old" and IBM still gets 84.5; matching by position would have
    // given IBM's price to ge.
    const struct {
        const char* name;
        QList<QVariantMap> rows;
        QStringList prices; // column 2 of the result, in order
    } cases[] = {
        {"every row", {row(u"AAPL"_s, u"70.1"_s), row(u"GE"_s, u"33.2"_s), row(u"IBM"_s, u"84.5"_s)},
         {u"70.1"_s, u"33.2"_s, u"84.5"_s, {}}},
        {"a missing symbol", {row(u"AAPL"_s, u"70.1"_s), row(u"IBM"_s, u"84.5"_s)},
         {u"70.1"_s, u"old"_s, u"84.5"_s, {}}},
        {"an extra row", {row(u"AAPL"_s, u"70.1"_s), row(u"MSFT"_s, u"27.0"_s), row(u"GE"_s, u"33.2"_s),
                          row(u"IBM"_s, u"84.5"_s)},
         {u"70.1"_s, u"33.2"_s, u"84.5"_s, {}}},
        {"rows out of order", {row(u"IBM"_s, u"84.5"_s), row(u"aapl"_s, u"70.1"_s)},
         {u"70.1"_s, u"old"_s, u"84.5"_s, {}}},
        {"no rows", {}, {{}, u"old"_s, u"80.0"_s, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<StockRecord> merged = TovanaStockTools::mergeStockQuotes(portfolio, c.rows);
        ASSERT_EQ(merged.size(), portfolio.size());
        EXPECT_EQ(symbols(merged), (QStringList{u"AAPL"_s, u"ge"_s, u"IBM"_s, u"F"_s}))
            << "checked first, then unchecked, each in portfolio order; symbols as the user typed them";
        QStringList prices;
        for (const StockRecord& record : merged)
            prices << stockText(record, u"2"_s);
        EXPECT_EQ(prices, c.prices);
        for (const StockRecord& record : merged) {
            const QString symbol = stockText(record, StockKey::Symbol);
            // Looks the record up by its exact spelling, so a merge that rewrote a symbol would
            // fail here too.
            const auto original = std::find_if(portfolio.begin(), portfolio.end(), [&](const StockRecord& r) {
                return stockText(r, StockKey::Symbol) == symbol;
            });
            ASSERT_NE(original, portfolio.end());
            for (const QString& own : {u"checked"_s, u"10"_s, u"11"_s, u"12"_s})
                EXPECT_EQ(record.value(own), original->value(own)) << symbol.toStdString() << " " << own.toStdString();
        }
    }
    // In the portfolio ge has "stale" in column 5, which row() does not supply. A matching row
    // replaces the old quote columns as a set, so values from two different quotes never mix; a
    // record without a row keeps its old price, as the table shows.
    const QList<StockRecord> merged = TovanaStockTools::mergeStockQuotes(portfolio, {row(u"GE"_s, u"33.2"_s)});
    EXPECT_FALSE(merged.at(1).contains(u"5"_s)) << "a column the row lacks is not left stale";
    EXPECT_EQ(stockText(merged.at(1), u"9"_s), u"4:00pm"_s);

    // A symbol listed twice takes its rows in order: the first F gets 9.1 and the second 9.2.
    // Joining columns 2 and 11 into one text shows that the price and the record's own entry stay
    // together.
    const QList<StockRecord> twice{stock(u"F"_s, true, {{u"11"_s, u"first"_s}}), stock(u"F"_s, true, {{u"11"_s, u"second"_s}})};
    const QList<StockRecord> both =
        TovanaStockTools::mergeStockQuotes(twice, {row(u"F"_s, u"9.1"_s), row(u"F"_s, u"9.2"_s)});
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(stockText(both.at(0), u"2"_s) + stockText(both.at(0), u"11"_s), u"9.1first"_s);
    EXPECT_EQ(stockText(both.at(1), u"2"_s) + stockText(both.at(1), u"11"_s), u"9.2second"_s);
}

HttpReply quoteReply(int status, const QByteArray& body, const QByteArray& contentType = "text/csv")
{
    HttpReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", contentType}};
    reply.body = body;
    return reply;
}

TEST(StockQuoteReply, CountsOnlyRowsForTheSymbolsAsked)
{
    // "aapl" is asked in lower case and answered as AAPL, so this match ignores case as well.
    const QStringList asked{u"^DJI"_s, u"aapl"_s};
    HttpReply timedOut;
    timedOut.error = HttpReply::Error::TimedOut;
    timedOut.reason = u"no complete reply"_s;
    // Fewer rows than symbols are fine, but one row that does not fit rejects the whole reply:
    // AAPL alone gives 1, while AAPL with MSFT gives -1, not 1. An HTML type is refused even when
    // the body holds a valid row. The page sent as text/plain passes a check of the type, so its
    // lines have to fail as rows.
    const struct {
        const char* name;
        HttpReply reply;
        int rows; // -1: nothing came back
    } cases[] = {
        {"a good reply", quoteReply(200, "\"^DJI\",11234.5,-12.3,1,2,3,4,\"5/1/2006\",\"4:00pm\"\r\n"
                                         "\"AAPL\",70.1,+0.5,1,2,3,4,\"5/1/2006\",\"4:00pm\"\r\n"), 2},
        {"a row short", quoteReply(200, "\"AAPL\",70.1,+0.5\n"), 1},
        {"an error status", quoteReply(404, "\"AAPL\",70.1,+0.5\n"), -1},
        {"an HTML page", quoteReply(200, "AAPL,70.1\n", "text/html; charset=utf-8"), -1},
        {"an HTML page served as text",
         quoteReply(200, "<html><head><title>Sorry</title></head>\n<body>Try again, later</body></html>\n",
                    "text/plain"),
         -1},
        {"a row for a symbol not asked", quoteReply(200, "AAPL,70.1\nMSFT,27.0\n"), -1},
        {"a symbol answered twice", quoteReply(200, "AAPL,70.1\nAAPL,70.2\n"), -1},
        {"a row without a symbol", quoteReply(200, ",70.1\n"), -1},
        {"no rows", quoteReply(200, "\n"), -1},
        {"a time-out", timedOut, -1},
    };
    tovana::test::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = TovanaStockTools::parseStockQuoteReply(c.reply, asked);
        // The -1 keeps an empty optional, meaning nothing usable, apart from a list with no rows.
        EXPECT_EQ(rows ? int(rows->size()) : -1, c.rows);
    }
    EXPECT_TRUE(log.containsPart(u"status 404"_s));
    // No rows is a good result only because no symbols were asked; in the table above a reply
    // without rows is a failure.
    EXPECT_EQ(TovanaStockTools::parseStockQuoteReply(quoteReply(200, {}), {}), QList<QVariantMap>())
        << "a request that asked nothing gets nothing";
}

// A private home with its own suite domain, a virtual clock and an
// in-process notification centre that records the portfolio's saves.
class StockFileTest : public ::testing::Test {
protected:
    // Counts the portfolio's announcements in saves. A subclass with its own SetUp has to call
    // this one before it saves, or that save goes unheard.
    void SetUp() override
    {
        ASSERT_TRUE(notifications->addObserver(&observer, TovanaStockPortfolioChangeNotification,
                                               [this](const tovana::Notification&) { ++saves; })
                        .ok());
    }

    QString path() const { return TovanaStockTools::TovanaPathStockFile(); }
    // Gives the raw bytes, so that a test can show the file was left exactly as it was. A file
    // that cannot be opened gives empty bytes.
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Runs the event loop for 20 ms first, so that announcements still waiting there are
    // delivered. The count adds up over the test and is not reset here.
    int savesHeard()
    {
        QTest::qWait(20);
        return saves;
    }
    QStringList damagedCopies() const
    {
        return QDir(QFileInfo(path()).path()).entryList({u"Tovana Stocks.damaged-*"_s}, QDir::Files);
    }

    // The order of these members matters: the store takes its folder from home, and suite refers
    // to a domain inside the store. They are built from the top down and destroyed in reverse.
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock{utc(2006, 5, 1, 16, 30)};
    tovana::SettingsStore store{home.configHome() + u"/tovana/Preferences"_s, clock};
    tovana::SettingsDomain& suite = store.domain(u"com.norvane.Tovana2"_s);
    std::unique_ptr<tovana::DistributedNotificationCenter> notifications =
        tovana::DistributedNotificationCenter::createInProcess();
    QObject observer;
    int saves = 0;
};

TEST_F(StockFileTest, StartsFromTheSeedsWhenThereIsNoFile)
{
    tovana::test::LogCapture log;
    QList<StockRecord> portfolio = TovanaStockTools::LoadStockProfolio(suite);
    EXPECT_EQ(symbols(portfolio), TovanaStockTools::defaultStockSymbols());
    EXPECT_EQ(portfolio.size(), 18);
    EXPECT_TRUE(std::all_of(portfolio.begin(), portfolio.end(), stockChecked));
    EXPECT_TRUE(log.contains(u"Loading default stock list"_s));
    EXPECT_FALSE(QFileInfo::exists(path())) << "nothing is saved by a load";

    // The 7 is not a text and is skipped; the symbols around it keep their order.
    suite.setValue(u"stockSymbols"_s, QVariantList{u"NT"_s, 7, u"TM"_s});
    portfolio = TovanaStockTools::LoadStockProfolio(suite);
    EXPECT_EQ(symbols(portfolio), (QStringList{u"NT"_s, u"TM"_s}));
    // The setting only seeds the portfolio. There is still no stock file, since a load does not
    // write one.
    EXPECT_FALSE(TovanaStockTools::TovanaLoadStockFile().has_value());
}

TEST_F(StockFileTest, SavesAndAnnouncesThePortfolio)
{
    const QList<StockRecord> portfolio{stock(u"AAPL"_s, true, {{u"10"_s, u"Apple"_s}}), stock(u"F"_s, false)};
    ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile(portfolio, clock, *notifications));
    EXPECT_EQ(savesHeard(), 1);
    EXPECT_EQ(TovanaStockTools::TovanaLoadStockFile(), portfolio);
    EXPECT_EQ(TovanaStockTools::LoadStockProfolio(suite), portfolio);

    ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile({}, clock, *notifications));
    EXPECT_EQ(savesHeard(), 2) << "an empty list is saved and announced too";
    // Empty and absent must stay apart. A missing file gives an empty optional, and the seeds come
    // back; a portfolio saved with no stocks has to load as an empty list.
    EXPECT_EQ(TovanaStockTools::TovanaLoadStockFile(), QList<StockRecord>());
}

TEST_F(StockFileTest, KeepsADamagedFileBeforeASaveReplacesIt)
{
    // In the last case the dictionary for IBM still loads, but the bare text AAPL is no stock and
    // would be lost by the next save, so that file is copied like the unreadable ones.
    const struct {
        const char* name;
        QByteArray bytes;
        bool loads; // some records still come from it
    } cases[] = {
        {"no property list", "this is not a list", false},
        {"a dictionary", "<plist version=\"1.0\"><dict/></plist>", false},
        {"entries that are not stocks",
         "<plist version=\"1.0\"><array><string>AAPL</string><dict><key>1</key><string>IBM</string></dict></array>"
         "</plist>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copies of the case before, so that the single copy counted below must come
        // from this one.
        for (const QString& copy : damagedCopies())
            QFile::remove(QFileInfo(path()).path() + u'/' + copy);
        write(c.bytes);
        tovana::test::LogCapture log;
        EXPECT_EQ(TovanaStockTools::TovanaLoadStockFile().has_value(), c.loads);
        EXPECT_TRUE(log.containsPart(path()));
        ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile({stock(u"AAPL"_s, true)}, clock, *notifications));
        const QStringList copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1);
        QFile copy(QFileInfo(path()).path() + u'/' + copies.first());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes);
        // Moves the clock on so that the next case saves at a different second.
        clock.advance(1s);
    }
}

TEST_F(StockFileTest, LeavesAFileItCannotReadAlone)
{
    QDir().mkpath(QFileInfo(path()).path());
    // A plain open of a pipe waits for the other end, so load and save have to learn what the
    // entry is before they treat it as a file.
    ASSERT_EQ(mkfifo(path().toLocal8Bit().constData(), 0600), 0);
    tovana::test::LogCapture log;
    EXPECT_FALSE(TovanaStockTools::TovanaLoadStockFile().has_value());
    EXPECT_FALSE(TovanaStockTools::TovanaSaveStockFile({stock(u"AAPL"_s, true)}, clock, *notifications));
    EXPECT_TRUE(log.containsPart(u"Unable to write: "_s));
    EXPECT_EQ(savesHeard(), 0) << "a failed save is not announced";
    EXPECT_FALSE(QFileInfo(path()).isFile());
}

// The whole refresh against a real server: rows that answer the request are
// merged and saved; anything else is a timely failure with the file as it was.
class StockRefreshTest : public StockFileTest {
protected:
    // Points the quote site at the responder, saves a starting portfolio and keeps its bytes in
    // before for comparison. The wait lets the announcement of that save arrive before the count
    // goes back to 0; a late one would be counted against the test.
    void SetUp() override
    {
        StockFileTest::SetUp();
        ASSERT_TRUE(responder.isListening());
        suite.setValue(NetworkAddressKey::StockQuoteSite, responder.site());
        quotes.setTimeout(1500ms);
        ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile(
            {stock(u"^DJI"_s, true), stock(u"F"_s, false, {{u"10"_s, u"Ford"_s}}),
             stock(u"aapl"_s, true, {{u"10"_s, u"Apple"_s}, {u"2"_s, u"69.0"_s}})},
            clock, *notifications));
        before = contents();
        QTest::qWait(20);
        saves = 0;
    }

    // Starts a refresh and waits for its answer.
    std::optional<std::optional<QList<StockRecord>>> refresh()
    {
        // The outer optional tells whether an answer came, the inner one whether it brought a
        // merged portfolio. The outer one is empty both when the refresh did not start and when no
        // answer came in time.
        std::optional<std::optional<QList<StockRecord>>> answer;
        if (!quotes.RefreshStockPortfolio(&context, [&](const auto& merged) { answer = merged; }))
            return std::nullopt;
        EXPECT_FALSE(answer.has_value()) << "never answered inside the call";
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, patience);
        return answer;
    }

    HttpResponder responder;
    tovana::NetworkHttpClient http;
    tovana::FakeReachability reachability;
    // Built from http and reachability, so it has to be declared after them.
    TovanaStockQuotes quotes{{http, reachability, suite, *notifications, clock}};
    QObject context;
    QByteArray before;
};

TEST_F(StockRefreshTest, MergesAndSavesAGoodReply)
{
    // The type application/octet-stream says nothing about CSV and must still be accepted, unlike
    // HTML.
    responder.setReply(u"/d/quotes.csv"_s,
                       HttpResponder::Reply::ok("\"^DJI\",11234.5,-12.3,11240.1,11260.0,11200.2,0,\"5/1/2006\",\"4:00pm\"\r\n"
                                                "\"AAPL\",70.1,+1.1,69.5,70.5,69.1,2400000,\"5/1/2006\",\"4:00pm\"\r\n",
                                                "application/octet-stream"));
    const auto answer = refresh();
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    const QList<StockRecord>& merged = **answer;
    // F was saved second but is unchecked, so it comes last, and the request below does not name
    // it. For aapl the price is the server's, while the spelling and column 10 are the
    // portfolio's.
    EXPECT_EQ(symbols(merged), (QStringList{u"^DJI"_s, u"aapl"_s, u"F"_s}));
    EXPECT_EQ(stockText(merged.at(1), u"2"_s), u"70.1"_s);
    EXPECT_EQ(stockText(merged.at(1), u"10"_s), u"Apple"_s);
    EXPECT_EQ(TovanaStockTools::TovanaLoadStockFile(), merged);
    EXPECT_EQ(savesHeard(), 1);
    ASSERT_EQ(responder.requests().size(), 1);
    EXPECT_EQ(responder.requests().first().target, "/d/quotes.csv?s=%5EDJI+aapl&f=sl1c1ohgvd1t1&e=.csv");
}

TEST_F(StockRefreshTest, FailsInTimeAndLeavesTheFileAlone)
{
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    ClosedPort closed;
    // The 404 page contains "AAPL, 70.1", which could pass for a row if the status and the type
    // were ignored.
    const struct {
        const char* name;
        std::optional<HttpResponder::Reply> reply; // none: the service's port is closed
    } cases[] = {
        {"an HTML 404", HttpResponder::Reply::withStatus(
                            404, "<html><head><title>404 Not Found</title></head><body>AAPL, 70.1</body></html>")},
        {"a stall", stall},
        {"a closed port", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            // Set again in each case, because the closed-port case points the site elsewhere and
            // the cases should not depend on their order.
            suite.setValue(NetworkAddressKey::StockQuoteSite, responder.site());
            responder.setReply(u"/d/quotes.csv"_s, *c.reply);
        } else {
            suite.setValue(NetworkAddressKey::StockQuoteSite, closed.site());
        }
        tovana::test::LogCapture log;
        const auto answer = refresh();
        ASSERT_TRUE(answer.has_value()) << "answered within the time-out";
        EXPECT_FALSE(answer->has_value());
        EXPECT_TRUE(log.contains(u"No updated data - offline..."_s));
        EXPECT_EQ(contents(), before);
        EXPECT_EQ(savesHeard(), 0);
        // A failed fetch has to give up its place, since only one may run and the next refresh
        // would otherwise be refused.
        EXPECT_FALSE(quotes.isFetching());
    }
}

TEST_F(StockRefreshTest, RunsOneFetchAtATime)
{
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    // The stalled reply keeps the first fetch open, so the calls after it meet a busy object.
    responder.setReply(u"/d/quotes.csv"_s, stall);
    int answers = 0;
    auto owner = std::make_unique<QObject>();
    ASSERT_TRUE(quotes.RefreshStockPortfolio(owner.get(), [&](const auto&) { ++answers; }));
    EXPECT_TRUE(quotes.isFetching());
    // A refresh and a direct request share the one place. While it is taken both return false, and
    // their callbacks are not called.
    EXPECT_FALSE(quotes.RefreshStockPortfolio(&context, [&](const auto&) { ++answers; }));
    EXPECT_FALSE(quotes.GetStockDataOnLine(
        TovanaStockTools::BuildStockQuery({stock(u"F"_s, true)}, responder.site()), &context,
        [&](const auto&) { ++answers; }));
    // The request has to reach the server first; only then does the later drop to 0 show that the
    // connection was closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 1; }, patience));

    // The owner that goes takes its fetch with it, and the next may start.
    owner.reset();
    EXPECT_FALSE(quotes.isFetching());
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 0; }, patience));
    responder.setReply(u"/d/quotes.csv"_s, HttpResponder::Reply::ok("\"^DJI\",11234.5\n"));
    const auto answer = refresh();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->has_value());
    // Covers the two refused calls and the one whose owner went. None may call back, not even
    // while the event loop runs for the next refresh.
    EXPECT_EQ(answers, 0);
}

TEST_F(StockRefreshTest, AsksNothingWhileTheNetworkIsDown)
{
    // A refresh without a network still starts and answers through its callback as usual, but
    // sends no request.
    reachability.current = tovana::Reachability::State::Disconnected;
    const auto answer = refresh();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    EXPECT_TRUE(responder.requests().isEmpty());

    // Only a definite Disconnected stops a refresh; a state that cannot be told must not.
    reachability.current = tovana::Reachability::State::Unknown;
    responder.setReply(u"/d/quotes.csv"_s, HttpResponder::Reply::ok("\"^DJI\",11234.5\n"));
    const auto unknown = refresh();
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->has_value()) << "an unknown state goes on";
}

// Left as it is, the ampersand would end the "s" part of the address after "A". The server has to
// see A%26B, while the "A&B" in its row must still match the symbol that was asked.
TEST(StockQuotes, SendsASymbolWithAnAmpersandEncoded)
{
    HttpResponder responder;
    ASSERT_TRUE(responder.isListening());
    responder.setReply(u"/d/quotes.csv"_s, HttpResponder::Reply::ok("\"A&B\",1.5\n"));
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock;
    tovana::SettingsStore store(home.configHome(), clock);
    auto notifications = tovana::DistributedNotificationCenter::createInProcess();
    tovana::NetworkHttpClient http;
    tovana::FakeReachability reachability;
    TovanaStockQuotes quotes({http, reachability, store.domain(u"com.norvane.Tovana2"_s), *notifications, clock});
    QObject context;
    std::optional<std::optional<QList<QVariantMap>>> rows;
    // The third argument of BuildStockQuery takes the place of the usual column list and appears
    // as f=sn in the request.
    ASSERT_TRUE(quotes.GetStockDataOnLine(
        TovanaStockTools::BuildStockQuery({stock(u"A&B"_s, true)}, responder.site(), u"sn"_s), &context,
        [&](const auto& got) { rows = got; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.has_value(); }, patience));
    ASSERT_TRUE(rows->has_value());
    EXPECT_EQ(stockText((**rows).first(), u"1"_s), u"A&B"_s);
    ASSERT_EQ(responder.requests().size(), 1);
    EXPECT_EQ(responder.requests().first().target, "/d/quotes.csv?s=A%26B&f=sn&e=.csv");
}

} // namespace
