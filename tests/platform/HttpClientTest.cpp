/*
 * Puts NetworkHttpClient through good, broken and abandoned exchanges with HttpResponder, which
 * answers each path with the reply set for it and records the requests and open connections.
 * Replies reach their handlers from the event loop, never inside get(), so the tests wait with
 * qWaitFor and then linger briefly to catch a call too many. A request is tied to its context
 * object and to its client, and the death of either ends it in silence. The last test holds
 * FakeHttpClient to the same rules without a network.
 */
#include "HttpResponder.h"
#include "TestSupport.h"

#include "http/FakeHttpClient.h"
#include "http/NetworkHttpClient.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::FakeHttpClient;
using tovana::HttpClient;
using tovana::HttpReply;
using tovana::HttpRequest;
using tovana::NetworkHttpClient;
using tovana::test::ClosedPort;
using tovana::test::HttpResponder;
using Delivery = HttpResponder::Reply::Delivery;

namespace {

// Far above what any case here needs: it tells a hang from a result.
constexpr int patience = 15000;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(responder.isListening()) << responder.error().toStdString(); }

    // Fetches and waits for the one reply.
    std::optional<HttpReply> fetch(const QUrl& address, std::chrono::milliseconds timeout = 5s,
                                   qsizetype maxBytes = 1024 * 1024)
    {
        // An optional, because a reply that reports an error is still a reply; an empty result
        // means that the handler never ran.
        std::optional<HttpReply> result;
        int calls = 0;
        client.get({address, timeout, maxBytes}, &context, [&](const HttpReply& reply) {
            result = reply;
            ++calls;
        });
        // Holds for refused addresses too, so a caller can finish its own set-up after get()
        // before any handler runs.
        EXPECT_FALSE(result.has_value()) << "the reply never comes before get() returns";
        (void)QTest::qWaitFor([&] { return result.has_value(); }, patience);
        // Keeps the event loop going after the first reply, so that a second call would be
        // counted.
        QTest::qWait(20);
        // After a hang the right count is 0, so this check passes and the caller's own assertion
        // on the empty result reports the failure.
        EXPECT_EQ(calls, result ? 1 : 0) << "the handler runs once";
        return result;
    }

    // Members are destroyed in reverse order: first the context, which ends its requests, then the
    // client, and the server last.
    HttpResponder responder;
    NetworkHttpClient client;
    QObject context;
};

TEST_F(HttpClientTest, HandsOverStatusHeadersAndBody)
{
    HttpResponder::Reply reply = HttpResponder::Reply::ok("84.5,+0.3\n", "text/csv; charset=us-ascii");
    reply.headers.append(std::pair<QByteArray, QByteArray>("X-Quote-Source", "loopback"));
    responder.setReply(u"/quotes.csv"_s, reply);

    // The reply was set for the path alone; the query plays no part in finding it but must reach
    // the server, as the recorded target shows below.
    const auto got = fetch(responder.url(u"/quotes.csv?s=IBM"_s));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->error, HttpReply::Error::None) << got->reason.toStdString();
    EXPECT_TRUE(got->succeeded());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "84.5,+0.3\n");
    EXPECT_EQ(got->header("content-type"), "text/csv; charset=us-ascii") << "names compare without case";
    EXPECT_EQ(got->header("X-QUOTE-SOURCE"), "loopback");
    ASSERT_EQ(responder.requests().size(), 1);
    EXPECT_EQ(responder.requests().first().method, "GET");
    EXPECT_EQ(responder.requests().first().target, "/quotes.csv?s=IBM");
}

// A redirect is followed unless the request asks to see it; then it is the
// reply, with its status and where it points.
TEST_F(HttpClientTest, FollowsARedirectUnlessTheRequestAsksForIt)
{
    HttpResponder::Reply moved = HttpResponder::Reply::withStatus(302, "<html>Moved</html>");
    // A relative target, which the client has to resolve against the address it asked for.
    moved.headers.append(std::pair<QByteArray, QByteArray>("Location", "/there"));
    responder.setReply(u"/here"_s, moved);
    responder.setReply(u"/there"_s, HttpResponder::Reply::ok("arrived"));

    const auto followed = fetch(responder.url(u"/here"_s));
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->error, HttpReply::Error::None) << followed->reason.toStdString();
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "arrived");

    std::optional<HttpReply> seen;
    HttpRequest request{responder.url(u"/here"_s)};
    request.followRedirects = false;
    client.get(request, &context, [&](const HttpReply& reply) { seen = reply; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.has_value(); }, patience));
    EXPECT_EQ(seen->error, HttpReply::Error::None) << seen->reason.toStdString();
    EXPECT_EQ(seen->status, 302);
    EXPECT_EQ(seen->header("Location"), "/there");
    EXPECT_EQ(seen->body, "<html>Moved</html>");
    // The first fetch made two requests, /here and /there, and the second only /here.
    EXPECT_EQ(responder.requests().size(), 3) << "the redirect was not followed the second time";
}

// Every way a reply can go wrong ends in one answer that says which, within
// the request's limits: a stalled or flooding server never holds the caller.
TEST_F(HttpClientTest, EndsEveryReplyWithinItsLimits)
{
    const QByteArray page = "<html><body>Not here</body></html>";
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    const auto stallAfterHeaders = HttpResponder::Reply::sent(Delivery::StallAfterHeaders, "1.2.3.4");
    // Each byte comes well within any pause limit, but the whole would take 10 s.
    const auto trickle = HttpResponder::Reply::sent(Delivery::Trickle, QByteArray(200, '7'));
    const auto endless = HttpResponder::Reply::sent(Delivery::Endless);
    // Its length goes out in the headers, so the client can tell that 2048 bytes are too many
    // before it reads the body.
    HttpResponder::Reply announcedTooLarge = HttpResponder::Reply::ok(QByteArray(2048, 'x'));
    HttpResponder::Reply tooLargeUnannounced = HttpResponder::Reply::ok(QByteArray(2048, 'x'));
    // Without a length the excess shows only as the body arrives, so the client has to count the
    // bytes it receives.
    tooLargeUnannounced.sendLength = false;
    HttpResponder::Reply atTheLimit = HttpResponder::Reply::ok(QByteArray(1024, 'x'));
    HttpResponder::Reply empty = HttpResponder::Reply::ok({});
    HttpResponder::Reply truncated = HttpResponder::Reply::ok("1.2");
    // Promises 50 bytes where the body has 3. The responder's own length is switched off so that
    // this header is the only one.
    truncated.headers.append(std::pair<QByteArray, QByteArray>("Content-Length", "50"));
    truncated.sendLength = false;

    ClosedPort closed;
    // An HTTP error status is not an error of the exchange: a 404 keeps its status and page. When
    // the exchange itself fails, status and body are 0 and empty, even where headers or part of
    // the body had come.
    const struct {
        const char* name;
        HttpResponder::Reply reply;
        HttpReply::Error error;
        int status;
        qsizetype bodySize;
    } cases[] = {
        {"a 404 page is a response", HttpResponder::Reply::withStatus(404, page), HttpReply::Error::None, 404, page.size()},
        {"a 500 page is a response", HttpResponder::Reply::withStatus(500, page), HttpReply::Error::None, 500, page.size()},
        {"an empty body", empty, HttpReply::Error::None, 200, 0},
        {"a body at the limit", atTheLimit, HttpReply::Error::None, 200, 1024},
        {"no answer at all", stall, HttpReply::Error::TimedOut, 0, 0},
        {"headers, then nothing", stallAfterHeaders, HttpReply::Error::TimedOut, 0, 0},
        {"a trickle slower than the time-out", trickle, HttpReply::Error::TimedOut, 0, 0},
        {"a body that never ends", endless, HttpReply::Error::TooLarge, 0, 0},
        {"a length above the limit", announcedTooLarge, HttpReply::Error::TooLarge, 0, 0},
        {"an unannounced body above the limit", tooLargeUnannounced, HttpReply::Error::TooLarge, 0, 0},
        {"a body shorter than its length", truncated, HttpReply::Error::Failed, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        responder.setReply(u"/case"_s, c.reply);
        // The time-out covers the whole exchange, not the pause between bytes: the trickle sends a
        // byte about every 50 ms, so some 30 of its 200 bytes have come after 1500 ms. The limit
        // of 1024 bytes is inclusive, which lets the body of exactly 1024 through.
        const auto got = fetch(responder.url(u"/case"_s), 1500ms, 1024);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->error, c.error) << got->reason.toStdString();
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->body.size(), c.bodySize);
        // A reason is given exactly when there is an error.
        EXPECT_EQ(got->error == HttpReply::Error::None, got->reason.isEmpty());
    }

    SCOPED_TRACE("a closed port");
    const auto refused = fetch(closed.url(u"/ip"_s));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, HttpReply::Error::Failed);
    // The reason names the address, so that a log line made from it tells which request failed.
    EXPECT_TRUE(refused->reason.contains(closed.url(u"/ip"_s).toString())) << refused->reason.toStdString();
}

// Only http and https with a host are fetched. Local files, data, built-in resources and ftp are
// refused through the handler, like any other failure, and not by the return of get().
TEST_F(HttpClientTest, FetchesOnlyWebAddresses)
{
    const char* const addresses[] = {"file:///etc/passwd", "data:text/plain,1.2.3.4", "qrc:/secret", "ftp://127.0.0.1/",
                                     "https:///no-host", ""};
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        const auto got = fetch(QUrl(QString::fromLatin1(address)));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->error, HttpReply::Error::BadAddress);
        EXPECT_FALSE(got->reason.isEmpty());
    }
    EXPECT_TRUE(responder.requests().isEmpty());
}

TEST(HttpClientAddress, TakesAnAddressWithoutASchemeAsHttps)
{
    const struct {
        const char* text;
        const char* want; // empty: refused
    } cases[] = {
        {"www.example.com/tovana/ExtIP.php", "https://www.example.com/tovana/ExtIP.php"},
        {"  https://www.example.com/macpad.php?pid=28 \n", "https://www.example.com/macpad.php?pid=28"},
        {"http://quotes.example:8080", "http://quotes.example:8080"},
        {"HTTPS://Example.com/", "https://example.com/"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QUrl address = HttpClient::addressFromText(QString::fromLatin1(c.text));
        const bool allowed = HttpClient::checkAddress(address).ok();
        // A non-empty want stands for an allowed address, and only then is there a text to
        // compare.
        EXPECT_EQ(allowed, *c.want != '\0');
        if (allowed) {
            EXPECT_EQ(address.toString(), QString::fromLatin1(c.want));
        }
    }
}

// An owner that goes takes its request with it: the connection is closed,
// nothing is called back, and nothing it owned is touched afterwards.
TEST_F(HttpClientTest, AbortsTheRequestsOfAnOwnerThatGoes)
{
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    responder.setReply(u"/stall"_s, stall);

    int calls = 0;
    auto owner = std::make_unique<QObject>();
    // The 30 s time-out is longer than the 15 s the test waits, so a connection that closes in
    // time was closed because the owner went.
    client.get({responder.url(u"/stall"_s), 30s}, owner.get(), [&](const HttpReply&) { ++calls; });
    // The owner may go only once the server has the connection; before that, a count of 0 would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 1; }, patience));
    owner.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 0; }, patience))
        << "the connection is closed";
    EXPECT_EQ(client.runningTransfers(), 0);

    QTest::qWait(50);
    EXPECT_EQ(calls, 0);
}

// The context outlives the client here, so only the client's own destruction can keep the handlers
// quiet.
TEST_F(HttpClientTest, AClientThatGoesAbortsEverythingWithoutAWord)
{
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    responder.setReply(u"/stall"_s, stall);
    const auto stallAfterHeaders = HttpResponder::Reply::sent(Delivery::StallAfterHeaders, "1.2.3.4");
    responder.setReply(u"/headers"_s, stallAfterHeaders);

    int calls = 0;
    auto ownClient = std::make_unique<NetworkHttpClient>();
    ownClient->get({responder.url(u"/stall"_s), 30s}, &context, [&](const HttpReply&) { ++calls; });
    ownClient->get({responder.url(u"/headers"_s), 30s}, &context, [&](const HttpReply&) { ++calls; });
    // By now one request waits for its first byte and the other has been received by the server
    // too, so both are under way when the client goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.requests().size() == 2; }, patience));
    // Ended at once, but its answer is still to be handed over.
    ownClient->get({QUrl(u"file:///etc/passwd"_s)}, &context, [&](const HttpReply&) { ++calls; });
    ownClient.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 0; }, patience));
    QTest::qWait(50);
    EXPECT_EQ(calls, 0);
}

// A handler may end its owner and the client with it (an extra unloaded from
// its own callback); the other requests of that client then end quietly.
TEST_F(HttpClientTest, AHandlerMayDeleteTheClient)
{
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    responder.setReply(u"/stall"_s, stall);
    responder.setReply(u"/ok"_s, HttpResponder::Reply::ok("fine"));

    // A plain pointer, since the handler below deletes the client itself; the QPointer turns null
    // when that has happened.
    auto* ownClient = new NetworkHttpClient;
    QPointer<NetworkHttpClient> watch(ownClient);
    int calls = 0;
    // The client is its own context, so one delete takes away both the sender and the owner of
    // this request while it is still stalled.
    ownClient->get({responder.url(u"/stall"_s), 30s}, ownClient, [&](const HttpReply&) { ++calls; });
    ownClient->get({responder.url(u"/ok"_s)}, ownClient, [&](const HttpReply& reply) {
        // Everything the handler needs is done before the delete, as nothing it shares with the
        // client may be touched afterwards.
        ++calls;
        EXPECT_EQ(reply.body, "fine");
        delete ownClient;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, patience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 0; }, patience));
    // Only /ok was heard; the stalled request ended without calling its handler.
    EXPECT_EQ(calls, 1);
}

// Follows three requests through the fake: one is answered, one loses its context and one is
// refused for its address. Only the first and the last are heard.
TEST(FakeHttpClient, AnswersInOrderAndOnlyWhileTheContextLives)
{
    FakeHttpClient fake;
    QStringList heard;
    QObject context;
    auto gone = std::make_unique<QObject>();
    fake.get({QUrl(u"https://ip.example/"_s)}, &context, [&](const HttpReply& reply) {
        heard << QString::fromLatin1(reply.body);
    });
    fake.get({QUrl(u"https://gone.example/"_s)}, gone.get(), [&](const HttpReply&) { heard << u"gone"_s; });
    fake.get({QUrl(u"file:///etc/passwd"_s)}, &context, [&](const HttpReply& reply) {
        heard << (reply.error == HttpReply::Error::BadAddress ? u"refused"_s : u"fetched"_s);
    });
    EXPECT_EQ(fake.open().size(), 2) << "a refused address is never open";
    // Destroying the context takes its request off the open list at once, without waiting for the
    // event loop.
    gone.reset();
    EXPECT_EQ(fake.open().size(), 1);
    // Answers the one request still open and takes it off the list, so the next call finds nothing
    // and returns false.
    EXPECT_TRUE(fake.answerWith(200, "1.2.3.4"));
    EXPECT_FALSE(fake.answerWith(200, "again")) << "nothing is open any more";
    EXPECT_TRUE(heard.isEmpty()) << "answers come from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 1000));
    // The refusal was settled inside get(), before answerWith() was called, so it is heard first
    // although its request was made last.
    EXPECT_EQ(heard, (QStringList{u"refused"_s, u"1.2.3.4"_s}));
    // Counts all that was asked, the refused and the abandoned request included, unlike open().
    EXPECT_EQ(fake.asked().size(), 3);
}

} // namespace
