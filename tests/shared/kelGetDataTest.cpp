/*
 * Checks the version comparison, the fetcher that asks for version information and for the
 * external address, and the settings that name the pages it asks. The fetcher tests run real
 * transfers against a local responder: a test sets a reply, starts a request, lets the event loop
 * run until a signal is heard, and then compares what was heard with what the fetcher now holds.
 * Every request is to report once and only after the call has returned, so a test must clear what
 * it heard before starting the next one. The last tests need no transfers and check the page
 * settings and the dictionary form of a result.
 */
#include "kelGetData.h"

#include "Environment.h"
#include "HttpResponder.h"
#include "LogCapture.h"
#include "VersionInfoReply.h"
#include "TestSupport.h"

#include "NetworkAddresses.h"
#include "http/FakeHttpClient.h"
#include "http/NetworkHttpClient.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::test::ClosedPort;
using tovana::test::HttpResponder;
using Delivery = HttpResponder::Reply::Delivery;

namespace {

// Milliseconds, and only an upper bound: the waits end as soon as their condition holds. It is far
// above the fetcher's own 1500 ms limit, so a stalled reply is ended by the fetcher and not by the
// test.
constexpr int patience = 15000;

// The sign is the reverse of the usual comparison: -1 means the first version is newer, 1 means
// the second is. Versions are compared run by run. "1.10" and "1.9" agree in "1" and ".", and then
// 10 is greater than 9, which gives -1.
TEST(VersionCompare, OrdersVersionsByTheirRuns)
{
    const struct {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"2.1", "2.0", -1},
        {"1.10", "1.9", -1},  // numbers by value
        {"2.0", "2.0", 0},
        {"2.0.1", "2.0", -1}, // the longer one's extra part is a period: it is newer
        {"2.0b", "2.0", 1},   // the extra part is a letter run: the shorter one is newer
        {"2.0", "2.0b", -1},
        {"2.0a", "2.0b", -1}, // the letter run that sorts first is newer
        {"2.0b", "2.0a", 1},
        {"2a", "2.1", 1},     // a letter against a period: the side without the letter is newer
        {"2.0b", "2.0B", 0},  // case does not count
        {"1.10000000000", "1.9", -1}, // far beyond any integer type: still by value
        {"1.9", "1.10000000000", 1},
        {"1.10000000001", "1.10000000000", -1},
        {"1.01", "1.1", 0},   // leading zeros do not count
        {"2.000", "2.0", 0},  // nor do runs of zeros
        {"1.0", "", -1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        EXPECT_EQ(kelGetData::compareVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.want);
    }
}

// A run is a stretch of digits or a stretch of anything else that is no period. Each period stands
// alone, so "1..2" has two of them and an empty component keeps its place. Space and hyphen join
// the letters, as in " RC-".
TEST(VersionCompare, SplitsIntoRunsOfOneKind)
{
    EXPECT_EQ(kelGetData::splitVersion(u"1.10B2"_s), (QStringList{u"1"_s, u"."_s, u"10"_s, u"B"_s, u"2"_s}));
    EXPECT_EQ(kelGetData::splitVersion(u"1..2"_s), (QStringList{u"1"_s, u"."_s, u"."_s, u"2"_s}));
    EXPECT_EQ(kelGetData::splitVersion(u"2.0 RC-1"_s), (QStringList{u"2"_s, u"."_s, u"0"_s, u" RC-"_s, u"1"_s}));
    EXPECT_TRUE(kelGetData::splitVersion(QString()).isEmpty());
    // The type decides where a run ends and which rule compares it: 0 for digits, 1 for letters, 2
    // for a period.
    EXPECT_EQ(kelGetData::getCharType(u"."_s), 2);
    EXPECT_EQ(kelGetData::getCharType(u"000"_s), 0);
    EXPECT_EQ(kelGetData::getCharType(u"B"_s), 1);
}

// What one request of the fetcher reported.
struct Heard {
    int reports = 0;
    bool finished = false; // macPADCheckFinished rather than macPADErrorOccurred
    VersionCheckResult result;
    // Set only by a finished address check. An empty text is therefore different from no value:
    // the page was read, but it held no digits.
    std::optional<QString> address;
};

// Connects the three signals to one record. The fetcher is also the context of the connections, so
// they end with it. The record is captured by reference and has to outlive any signal.
void listen(kelGetData& fetcher, Heard& heard)
{
    QObject::connect(&fetcher, &kelGetData::macPADCheckFinished, &fetcher, [&heard](const VersionCheckResult& r) {
        ++heard.reports;
        heard.finished = true;
        heard.result = r;
    });
    // Leaves the finished flag alone, which is how a test tells an error from a completed version
    // check.
    QObject::connect(&fetcher, &kelGetData::macPADErrorOccurred, &fetcher, [&heard](const VersionCheckResult& r) {
        ++heard.reports;
        heard.result = r;
    });
    QObject::connect(&fetcher, &kelGetData::IPCheckFinished, &fetcher, [&heard](const QString& address) {
        ++heard.reports;
        heard.address = address;
    });
}

// The encoding is the name to declare. Entries must already be bytes in that encoding, as the
// ISO-8859-1 case shows.
QByteArray versionInfo(const QByteArray& entries, const QByteArray& encoding = "UTF-8")
{
    return tovana::test::versionInfoReply(entries, encoding);
}

class FetcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(responder.isListening());
        fetcher = std::make_unique<kelGetData>(http);
        // Low limits let the stalled and the endless reply end in an error soon instead of holding
        // up the test.
        fetcher->setLimits({1500ms, 4096, 1024});
        listen(*fetcher, heard);
    }

    // Waits for the one report of the request just started.
    void waitForTheReport()
    {
        // Even input that can be refused at once must be reported later from the event loop, so
        // that a caller can finish its own work after the call before a handler runs.
        EXPECT_EQ(heard.reports, 0) << "nothing is reported inside the request call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.reports > 0; }, patience));
        // Runs the event loop a little longer, so that a second report for the same request would
        // be counted by the next check.
        QTest::qWait(20);
        EXPECT_EQ(heard.reports, 1);
    }

    HttpResponder responder;
    // Declared before the fetcher that uses it. Members are destroyed in reverse order, so the
    // client outlives the fetcher.
    tovana::NetworkHttpClient http;
    std::unique_ptr<kelGetData> fetcher;
    Heard heard;
};

// Runs the fetcher through good, odd and broken replies. Three kinds of failure are kept apart:
// nothing usable arrived, the body is no property list, or it is one without a usable version. A
// wrong type in another field only drops that field, and in a list of downloads only the bad
// element.
TEST_F(FetcherTest, ReportsEachVersionReplyWithItsCode)
{
    // The notes hold %d and %@ to show that they come back as plain text and are not taken for a
    // format. The array of two addresses checks that their order is kept.
    const QByteArray newer = versionInfo("<key>productVersion</key><string>2.1</string>\n"
                                         "<key>productReleaseNotes</key><string>Faster %d %@ menus</string>\n"
                                         "<key>productPageURL</key><string>https://maker.example/tovana</string>\n"
                                         "<key>productDownloadURL</key><array>"
                                         "<string>https://maker.example/first.deb</string>"
                                         "<string>https://maker.example/second.deb</string></array>\n");
    // The literal is split after \xFC because a hex escape takes in all hex digits that follow,
    // and the b and e of "ber" would count as such.
    const QByteArray latin1 = versionInfo("<key>productVersion</key><string>2.1</string>\n"
                                          "<key>productReleaseNotes</key><string>Caf\xE9 \xFC"
                                          "ber alles</string>\n",
                                          "ISO-8859-1");
    QByteArray latin1Undeclared = versionInfo("<key>productVersion</key><string>2.1</string>\n"
                                              "<key>productReleaseNotes</key><string>Caf\xE9</string>\n");
    // Without a declared encoding, XML is read as UTF-8, in which a lone E9 byte followed by "<"
    // is not valid. Only the charset in the server's header can make this body readable.
    latin1Undeclared.replace(" encoding=\"UTF-8\"", "");
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    // This body does not end by itself, so the request must be stopped by its size limit.
    const auto endless = HttpResponder::Reply::sent(Delivery::Endless);

    const struct {
        const char* name;
        HttpResponder::Reply reply;
        int code;
        const char* message;
        QString newVersion;
        QString notes;
        QStringList downloads;
    } cases[] = {
        {"a newer version", HttpResponder::Reply::ok(newer, "text/xml"), kMacPADResultNewVersion,
         "New version available", u"2.1"_s, u"Faster %d %@ menus"_s,
         {u"https://maker.example/first.deb"_s, u"https://maker.example/second.deb"_s}},
        {"the same version",
         HttpResponder::Reply::ok(versionInfo("<key>productVersion</key><string>2.0</string>\n"
                                              "<key>productDownloadURL</key><string>https://maker.example/a</string>\n")),
         kMacPADResultNoNewVersion, "No new version available", u"2.0"_s, {}, {u"https://maker.example/a"_s}},
        {"an ISO-8859-1 body that says so", HttpResponder::Reply::ok(latin1, "text/xml; charset=ISO-8859-1"),
         kMacPADResultNewVersion, "New version available", u"2.1"_s, u"Café über alles"_s, {}},
        {"an ISO-8859-1 body that only the server names",
         HttpResponder::Reply::ok(latin1Undeclared, "text/xml; charset=iso-8859-1"), kMacPADResultNewVersion,
         "New version available", u"2.1"_s, u"Café"_s, {}},
        {"fields of the wrong type count as absent",
         HttpResponder::Reply::ok(versionInfo("<key>productVersion</key><string>2.1</string>\n"
                                              "<key>productReleaseNotes</key><integer>7</integer>\n"
                                              "<key>productPageURL</key><array/>\n"
                                              "<key>productDownloadURL</key><array><integer>1</integer>"
                                              "<string>https://maker.example/b</string></array>\n")),
         kMacPADResultNewVersion, "New version available", u"2.1"_s, {}, {u"https://maker.example/b"_s}},
        {"an array root",
         HttpResponder::Reply::ok("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>2.1</string>"
                                  "</array></plist>"),
         kMacPADResultBadSyntax, "File isn't correct syntax", {}, {}, {}},
        {"an integer version", HttpResponder::Reply::ok(versionInfo("<key>productVersion</key><integer>3</integer>\n")),
         kMacPADResultBadSyntax, "File isn't correct syntax", {}, {}, {}},
        {"no version", HttpResponder::Reply::ok(versionInfo("<key>productPageURL</key><string>x</string>\n")),
         kMacPADResultBadSyntax, "Product version information missing", {}, {}, {}},
        {"a blank version", HttpResponder::Reply::ok(versionInfo("<key>productVersion</key><string> </string>\n")),
         kMacPADResultBadSyntax, "Product version information missing", {}, {}, {}},
        {"no property list", HttpResponder::Reply::ok("<html><body>Welcome to the hotel network</body></html>"),
         kMacPADResultInvalidFile, "File isn't valid XML", {}, {}, {}},
        {"an empty body", HttpResponder::Reply::ok({}), kMacPADResultInvalidFile,
         "unable to download current verison information", {}, {}, {}},
        {"an error page, property list or not", HttpResponder::Reply::withStatus(404, newer), kMacPADResultInvalidFile,
         "unable to download current verison information", {}, {}, {}},
        {"a stall", stall, kMacPADResultInvalidFile, "unable to download current verison information", {}, {}, {}},
        {"an oversized body", endless, kMacPADResultInvalidFile, "unable to download current verison information",
         {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigns to the same object instead of making a new one, because the connected handlers
        // hold a reference to it.
        heard = {};
        responder.setReply(u"/macpad.php"_s, c.reply);
        // The reply is registered by path alone, while the request carries a query. The check
        // after the loop makes sure the query reached the server.
        fetcher->performCheck(responder.url(u"/macpad.php?pid=28"_s).toString(), u"2.0"_s);
        waitForTheReport();
        EXPECT_EQ(heard.result.code, c.code);
        EXPECT_EQ(heard.result.message, QString::fromLatin1(c.message));
        // Only a completed comparison counts as finished, newer version or not. All other codes
        // must come through the error signal.
        EXPECT_EQ(heard.finished, c.code == kMacPADResultNoNewVersion || c.code == kMacPADResultNewVersion);
        EXPECT_EQ(heard.result.newVersionAvailable(), c.code == kMacPADResultNewVersion);
        // After a failure the fetcher still holds the values of an earlier good reply, so its
        // getters say nothing about this row.
        if (heard.finished) {
            EXPECT_EQ(fetcher->newVersion(), c.newVersion);
            EXPECT_EQ(fetcher->releaseNotes(), c.notes);
            EXPECT_EQ(fetcher->productDownloadURLs(), c.downloads);
            // value(0) is an empty text for an empty list, so a reply without downloads must give
            // an empty address.
            EXPECT_EQ(fetcher->productDownloadURL(), c.downloads.value(0));
        }
    }
    EXPECT_EQ(responder.requests().last().target, "/macpad.php?pid=28");
}

// A good reply fills the fetcher and a bad one follows it. The version 3 is a real and not a
// string, so it is rejected, and both version and page must still be those of the first reply.
TEST_F(FetcherTest, AFailedReplyLeavesTheLastGoodOne)
{
    responder.setReply(u"/v"_s, HttpResponder::Reply::ok(versionInfo(
                                    "<key>productVersion</key><string>2.1</string>\n"
                                    "<key>productPageURL</key><string>https://maker.example/</string>\n")));
    fetcher->performCheck(responder.url(u"/v"_s).toString(), u"2.0"_s);
    waitForTheReport();
    // Needed between two requests: the wait first checks that nothing has been heard yet, and the
    // old report would fail that.
    heard = {};
    responder.setReply(u"/v"_s, HttpResponder::Reply::ok(versionInfo("<key>productVersion</key><real>3</real>\n")));
    fetcher->performCheck(responder.url(u"/v"_s).toString(), u"2.0"_s);
    waitForTheReport();
    EXPECT_EQ(heard.result.code, kMacPADResultBadSyntax);
    EXPECT_EQ(fetcher->newVersion(), u"2.1"_s);
    EXPECT_EQ(fetcher->productPageURL(), u"https://maker.example/"_s);
}

// The address is the first run of digits and periods in the body, with no check that it is a full
// address. A page beginning "2006-05-01" therefore yields "2006". The status comes first: the 404
// page also holds digits, but gives no address.
TEST_F(FetcherTest, FindsTheExternalAddressInThePagesText)
{
    const auto stall = HttpResponder::Reply::sent(Delivery::Stall);
    // Kept until the end of the test, where a request to it must fail without any reply.
    ClosedPort closed;
    const struct {
        const char* name;
        HttpResponder::Reply reply;
        std::optional<QString> address; // none: "no ip"
    } cases[] = {
        {"a plain page", HttpResponder::Reply::ok("203.0.113.7\n"), u"203.0.113.7"_s},
        {"words and tags around it",
         HttpResponder::Reply::ok("<html><head><title>Current IP Check</title></head><body>Current IP Address: "
                                  "198.51.100.2</body></html>",
                                  "text/html"),
         u"198.51.100.2"_s},
        {"a date first wins", HttpResponder::Reply::ok("2006-05-01 203.0.113.7"), u"2006"_s},
        {"no digits at all", HttpResponder::Reply::ok("no address here"), u""_s},
        {"an empty page", HttpResponder::Reply::ok({}), std::nullopt},
        {"an error page with digits", HttpResponder::Reply::withStatus(404, "<h1>404 Not Found</h1>"), std::nullopt},
        {"a stall", stall, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard = {};
        responder.setReply(u"/tovana/ExtIP.php"_s, c.reply);
        fetcher->performIPCheck(responder.url(u"/tovana/ExtIP.php"_s).toString());
        // Read right after the call, before the event loop has run, so the old address must be
        // cleared by the request itself and not by its reply.
        EXPECT_EQ(fetcher->newIP(), QString()) << "a new check forgets the last address";
        waitForTheReport();
        EXPECT_EQ(heard.address, c.address);
        if (c.address) {
            EXPECT_EQ(fetcher->newIP(), *c.address);
        } else {
            EXPECT_EQ(heard.result.code, kMacPADResultNoResponseIP);
            EXPECT_EQ(heard.result.message, u"no ip"_s);
        }
    }
    // Stands outside the table because no reply can be set for it: the connection itself fails.
    SCOPED_TRACE("a closed port");
    heard = {};
    fetcher->performIPCheck(closed.url(u"/"_s).toString());
    waitForTheReport();
    EXPECT_EQ(heard.result.code, kMacPADResultNoResponseIP);
}

// The same code and message serve both kinds of request. An address of only spaces counts as
// missing, just like a null one.
TEST_F(FetcherTest, ReportsMissingInputLaterAsCodeOne)
{
    const struct {
        const char* name;
        std::function<void(kelGetData&)> request;
    } cases[] = {
        {"no version address", [](kelGetData& f) { f.performCheck(QString(), u"2.0"_s); }},
        {"no version", [](kelGetData& f) { f.performCheck(u"https://maker.example/macpad.php"_s, QString()); }},
        {"no address page", [](kelGetData& f) { f.performIPCheck(u"  "_s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard = {};
        c.request(*fetcher);
        waitForTheReport();
        EXPECT_EQ(heard.result.code, kMacPADResultMissingValues);
        EXPECT_EQ(heard.result.message, u"URL or version was nil"_s);
    }
    // None of these may reach the network. The second row names a full address, but without a
    // version there is nothing to compare with.
    EXPECT_TRUE(responder.requests().isEmpty());
}

// Run under AddressSanitizer too: a fetcher that goes while its requests
// run leaves nothing behind that could call into it. The replies are on
// their way (a byte at a time), so a request that outlived the fetcher would
// complete, and its handler write into the fetcher that is gone.
TEST_F(FetcherTest, AFetcherDestroyedMidRequestCallsNothingBack)
{
    // Eleven bytes at 20 ms each take about 220 ms, which leaves time to destroy the fetcher
    // halfway and is still well below its 1500 ms limit.
    auto slowAddress = HttpResponder::Reply::sent(Delivery::Trickle, "203.0.113.7");
    slowAddress.trickleInterval = 20ms;
    responder.setReply(u"/ip"_s, slowAddress);
    auto slowVersion = HttpResponder::Reply::sent(
        Delivery::Trickle, "<plist version=\"1.0\"><dict><key>productVersion</key><string>2.1</string></dict></plist>");
    slowVersion.trickleInterval = 10ms;
    responder.setReply(u"/macpad.php"_s, slowVersion);

    fetcher->performCheck(responder.url(u"/macpad.php"_s).toString(), u"2.0"_s);
    fetcher->performIPCheck(responder.url(u"/ip"_s).toString());
    // Waits until both requests have reached the server. Destroying the fetcher earlier would only
    // test requests that had not begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 2; }, patience));
    // Adds a third kind of pending work: this report waits in the event queue and has no transfer
    // that could be cancelled.
    fetcher->performIPCheck(QString()); // its report is queued already
    fetcher.reset();
    // The server sees both connections close, so the transfers really ended and were not merely
    // ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 0; }, patience));
    EXPECT_EQ(http.runningTransfers(), 0);
    // Gives stray events time to arrive, above all the queued report. Without this wait the count
    // of zero would prove little.
    QTest::qWait(100);
    EXPECT_EQ(heard.reports, 0);

    // A reply that arrives after the fetcher went reaches nobody either.
    tovana::FakeHttpClient fake;
    auto second = std::make_unique<kelGetData>(fake);
    Heard secondHeard;
    listen(*second, secondHeard);
    second->performIPCheck(responder.url(u"/ip"_s).toString());
    second.reset();
    // False means the answer found no waiting request. With the fake client the moment is exact,
    // as the answer is given only after the fetcher is gone.
    EXPECT_FALSE(fake.answerWith(200, "203.0.113.7"));
    QTest::qWait(20);
    EXPECT_EQ(secondHeard.reports, 0);
}

// A second request must not cancel or replace the first. The usual wait is no use here, because it
// insists on a single report, so the addresses are collected in a list.
TEST_F(FetcherTest, RequestsInFlightEachReport)
{
    responder.setReply(u"/a"_s, HttpResponder::Reply::ok("203.0.113.7"));
    responder.setReply(u"/b"_s, HttpResponder::Reply::ok("198.51.100.2"));
    QStringList addresses;
    QObject::connect(fetcher.get(), &kelGetData::IPCheckFinished, fetcher.get(),
            [&](const QString& address) { addresses << address; });
    fetcher->performIPCheck(responder.url(u"/a"_s).toString());
    fetcher->performIPCheck(responder.url(u"/b"_s).toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return addresses.size() == 2; }, patience));
    // Either reply may arrive first, so the list is sorted before it is compared.
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{u"198.51.100.2"_s, u"203.0.113.7"_s}));
}

// The setting is trimmed before use. A blank text or a value of another type gives the built-in
// page.
TEST(NetworkAddresses, TakeTheSettingUnlessItIsBlankOrNoText)
{
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock;
    tovana::SettingsStore store(home.configHome(), clock);
    tovana::SettingsDomain& suite = store.domain(u"com.norvane.Tovana2"_s);
    // Nothing has been stored yet, so this covers the absent setting.
    EXPECT_EQ(versionCheckAddress(suite), NetworkAddressDefault::VersionCheck);
    const struct {
        const char* name;
        QVariant value;
        QString want;
    } cases[] = {
        {"an address", u" http://updates.example/v.plist "_s, u"http://updates.example/v.plist"_s},
        {"a blank text", u"  "_s, NetworkAddressDefault::ExternalIPPage},
        {"a number", 7, NetworkAddressDefault::ExternalIPPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the one before in the same domain. The blank text thus follows a
        // good address and must not leave that one in effect.
        suite.setValue(NetworkAddressKey::ExternalIPPage, c.value);
        EXPECT_EQ(externalIPAddressPage(suite), c.want);
    }
}

// The callers read the result by key, so the stored types and the number behind the code matter as
// much as the values.
TEST(VersionCheckResult, IsTheDictionaryTheCallersRead)
{
    const VersionCheckResult result{kMacPADResultNewVersion, u"New version available"_s};
    const QVariantMap dictionary = result.dictionary();
    // Written as the number and not as the constant, so that renumbering the codes is noticed
    // here.
    EXPECT_EQ(dictionary.value(MacPADErrorCode).toInt(), 5);
    EXPECT_EQ(dictionary.value(MacPADErrorMessage).toString(), u"New version available"_s);
    // The type is checked on its own, because toBool() would also accept a number or the text
    // "true".
    EXPECT_EQ(dictionary.value(MacPADNewVersionAvailable).typeId(), QMetaType::Bool);
    EXPECT_TRUE(dictionary.value(MacPADNewVersionAvailable).toBool());
}

} // namespace
