/*
 * Checks how a WebDAV multistatus reply is turned into entries with paths relative to the
 * account's root, and which replies are refused. A helper wraps the response fragments in a valid
 * document, so that a refused case fails for its own fragment and not for its frame. Parsing gives
 * either a list or an error, and the tests look at that before they touch an entry.
 */
#include "webdav/Multistatus.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Binds the prefix D to the DAV: namespace for the fragments put inside. They are inserted as they
// are, without escaping, which the broken cases rely on.
QByteArray multistatus(const QByteArray& responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" + responses
           + "</D:multistatus>";
}

TEST(Multistatus, ReadsEntriesWithDecodedPathsBelowTheAccountsRoot)
{
    // The first href is a bare path and the second a full URL with %20 in it; both must end up in
    // the same form. The second response also has a 404 block for a property the server lacks,
    // which must not spoil the values from its 200 block.
    const QByteArray body = multistatus(
        "<D:response><D:href>/dav/ann/Documents/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
        "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "<D:response><D:href>http://127.0.0.1:8080/dav/ann/Documents/Tovana%20Locations</D:href><D:propstat><D:prop>"
        "<D:resourcetype/><D:getcontentlength>1234</D:getcontentlength>"
        "<D:getlastmodified>Sat, 19 Dec 2026 07:30:43 GMT</D:getlastmodified></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "<D:propstat><D:prop><D:getetag/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>"
        "<D:response><D:href>/elsewhere/file</D:href></D:response>");
    // With the root /dav/ann/, the href /dav/ann/Documents/ becomes /Documents: the leading slash
    // stays and the one at the end goes.
    const auto read = tovana::Multistatus::parse(body, u"/dav/ann/"_s);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    // Fatal on purpose, since the lines below read the entries at 0 and 1.
    ASSERT_EQ(read->size(), 2) << "a response outside the account is skipped";
    EXPECT_EQ(read->at(0).entry.path, u"/Documents"_s);
    EXPECT_TRUE(read->at(0).entry.collection);
    EXPECT_EQ(read->at(1).entry.path, u"/Documents/Tovana Locations"_s);
    EXPECT_FALSE(read->at(1).entry.collection);
    EXPECT_EQ(read->at(1).entry.size, 1234);
    EXPECT_EQ(read->at(1).entry.modified, utc(2026, 12, 19, 7, 30, 43));
}

TEST(Multistatus, ReadsTheQuotaProperties)
{
    const auto read = tovana::Multistatus::parse(
        multistatus("<D:response><D:href>/</D:href><D:propstat><D:prop>"
                    "<D:quota-available-bytes>5242880</D:quota-available-bytes>"
                    "<D:quota-used-bytes>5242880</D:quota-used-bytes></D:prop>"
                    "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"),
        {});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->at(0).quota.available, 5242880);
    EXPECT_EQ(read->at(0).quota.used, 5242880);
}

// Replies come from the network: no document type, no entity of any kind.
TEST(Multistatus, RefusesDocumentTypesEntitiesAndOtherReplies)
{
    // The nested entity would grow to just 6 * 10 = 60 characters, so a limit on size alone would
    // not catch it. The undeclared entity comes without a document type and must fail by itself.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"entity declarations (a billion laughs)",
         "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
         "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>&b;</D:href></D:response></D:multistatus>"},
        {"an external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>&x;</D:href></D:response></D:multistatus>"},
        {"an undeclared entity", multistatus("<D:response><D:href>&x;</D:href></D:response>")},
        {"not a multistatus", "<html><body>Welcome</body></html>"},
        {"broken XML", multistatus("<D:response><D:href>/</D:response>")},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(tovana::Multistatus::parse(c.body, {}).ok());
    }
}

} // namespace
