#include "webdav/WebDavStorage.h"

#include "time/VirtualClock.h"

#include "HttpResponder.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "WebDavServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using tovana::StorageError;
using tovana::StorageStatus;
using tovana::test::HttpResponder;
using Reply = HttpResponder::Reply;
using Request = HttpResponder::Request;

namespace {

const QString user = u"ann"_s;
const QString password = u"pa:ss w0rd"_s;

// Runs one request and waits for its answer.
struct Waiter {
    QObject context;
    template <typename Start>
    StorageStatus status(Start start)
    {
        std::optional<StorageStatus> answer;
        start(&context, [&](const StorageStatus& status) { answer = status; });
        EXPECT_FALSE(answer) << "answered from inside the call";
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        return answer.value_or(StorageStatus::failure(StorageError::Aborted, u"no answer"_s));
    }
};

StorageStatus makeCollection(tovana::WebDavStorage& storage, Waiter& wait, const QString& path)
{
    return wait.status([&](QObject* context, auto done) { storage.makeCollection(path, context, done); });
}

StorageStatus put(tovana::WebDavStorage& storage, Waiter& wait, const QString& path, const QByteArray& bytes)
{
    return wait.status([&](QObject* context, auto done) { storage.put(path, bytes, context, {}, done); });
}

std::pair<StorageStatus, QByteArray> get(tovana::WebDavStorage& storage, Waiter& wait, const QString& path)
{
    QByteArray body;
    const StorageStatus status = wait.status([&](QObject* context, auto done) {
        storage.get(path, context, [&body, done](const StorageStatus& got, const QByteArray& bytes) {
            body = bytes;
            done(got);
        });
    });
    return {status, body};
}

std::pair<StorageStatus, QList<tovana::StorageEntry>> list(tovana::WebDavStorage& storage, Waiter& wait,
                                                           const QString& path, bool depthOne)
{
    QList<tovana::StorageEntry> entries;
    const StorageStatus status = wait.status([&](QObject* context, auto done) {
        const auto listed = [&entries, done](const StorageStatus& got, const QList<tovana::StorageEntry>& found) {
            entries = found;
            done(got);
        };
        if (depthOne)
            storage.list(path, context, listed);
        else
            storage.stat(path, context, listed);
    });
    return {status, entries};
}

QByteArray onDisk(const tovana::test::WebDavServer& server, const QString& path)
{
    QFile file(server.root() + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(WebDavStorage, MakesFoldersAndPutsListsGetsAndReplacesFilesWithBlanksInTheirNames)
{
    tovana::test::WebDavServer server(user, password);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    storage.setAccount({server.address(), user, password});
    Waiter wait;

    EXPECT_TRUE(makeCollection(storage, wait, u"/Documents"_s).ok());
    EXPECT_TRUE(makeCollection(storage, wait, u"/Documents/Tovana 2"_s).ok());
    const QString file = u"/Documents/Tovana 2/Tovana Locations"_s;
    ASSERT_TRUE(put(storage, wait, file, "first").ok());
    EXPECT_EQ(onDisk(server, file), "first");

    const auto [stated, entry] = list(storage, wait, file, false);
    ASSERT_TRUE(stated.ok()) << stated.message.toStdString();
    ASSERT_EQ(entry.size(), 1);
    EXPECT_EQ(entry.at(0).path, file);
    EXPECT_EQ(entry.at(0).size, 5);
    const auto [listed, entries] = list(storage, wait, u"/Documents/Tovana 2"_s, true);
    ASSERT_TRUE(listed.ok()) << listed.message.toStdString();
    ASSERT_EQ(entries.size(), 1) << "the folder itself is not among its entries";
    EXPECT_EQ(entries.at(0).path, file);
    const auto [missing, none] = list(storage, wait, u"/Documents/Nothing here"_s, false);
    EXPECT_EQ(missing.error, StorageError::NotFound);

    // A replacement goes under another name first and is moved over the old copy.
    const QString temporary = u"/Documents/Tovana 2/.Tovana Locations.part"_s;
    ASSERT_TRUE(put(storage, wait, temporary, "second").ok());
    const StorageStatus refused = wait.status(
        [&](QObject* context, auto done) { storage.move(temporary, file, false, context, done); });
    EXPECT_FALSE(refused.ok()) << "MOVE without overwrite kept the old copy";
    EXPECT_EQ(onDisk(server, file), "first");
    const StorageStatus moved =
        wait.status([&](QObject* context, auto done) { storage.move(temporary, file, true, context, done); });
    ASSERT_TRUE(moved.ok()) << moved.message.toStdString();
    const auto [got, body] = get(storage, wait, file);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(body, "second");
    EXPECT_FALSE(QFile::exists(server.root() + temporary));

    EXPECT_TRUE(wait.status([&](QObject* context, auto done) { storage.remove(file, context, done); }).ok());
    EXPECT_EQ(get(storage, wait, file).first.error, StorageError::NotFound);
}

TEST(WebDavStorage, TellsBadCredentialsAndNoConnectionApart)
{
    tovana::test::WebDavServer server(user, password);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    Waiter wait;

    storage.setAccount({server.address(), user, u"wrong"_s});
    const auto [bad, none] = list(storage, wait, u"/"_s, false);
    EXPECT_EQ(bad.error, StorageError::InvalidCredentials);
    EXPECT_EQ(bad.httpStatus, 401);

    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    storage.setAccount({QUrl(u"http://127.0.0.1:%1/"_s.arg(closedPort)), user, password});
    const auto [unreachable, nothing] = list(storage, wait, u"/"_s, false);
    EXPECT_EQ(unreachable.error, StorageError::NoConnection);
}

// The password goes only where it is safe: https, or plain http to this machine.
TEST(WebDavStorage, RefusesAccountsThatWouldSendThePasswordUnsafely)
{
    const struct {
        const char* address;
        const char* user;
        bool usable;
    } cases[] = {
        {"https://dav.example/ann/", "ann", true},
        {"http://127.0.0.1:8080/", "ann", true},
        {"http://localhost/dav/", "ann", true},
        {"http://[::1]:8080/", "ann", true},
        {"http://dav.example/ann/", "ann", false},
        {"http://192.168.1.20/", "ann", false},
        {"https://ann:secret@dav.example/", "ann", false},
        {"ftp://dav.example/", "ann", false},
        {"https://dav.example/", "", false},
        {"https://dav.example/", "ann:x", false},
        {"not an address", "ann", false},
    };
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    Waiter wait;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const tovana::StorageAccount account{QUrl(QString::fromUtf8(c.address)), QString::fromUtf8(c.user), password};
        EXPECT_EQ(!tovana::WebDavStorage::checkAccount(account).has_value(), c.usable);
        if (!c.usable) {
            storage.setAccount(account);
            EXPECT_EQ(list(storage, wait, u"/"_s, false).first.error, StorageError::Refused);
        }
    }
}

TEST(WebDavStorage, ReadsTheQuotaAndTellsAFullAccount)
{
    HttpResponder responder;
    responder.setHandler([](const Request& request) {
        if (request.method == "PROPFIND")
            return Reply::multistatus(u"/"_s, "<D:quota-available-bytes>5242880</D:quota-available-bytes>"
                                              "<D:quota-used-bytes>5242880</D:quota-used-bytes>");
        return Reply::empty(507);
    });
    ASSERT_TRUE(responder.isListening());
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    storage.setAccount({responder.url(u"/"_s), user, password});
    Waiter wait;
    tovana::StorageQuota quota;
    const StorageStatus read = wait.status([&](QObject* context, auto done) {
        storage.quota(u"/"_s, context, [&quota, done](const StorageStatus& status, const tovana::StorageQuota& got) {
            quota = got;
            done(status);
        });
    });
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    EXPECT_EQ(quota.used, 5 * 1048576);
    EXPECT_EQ(quota.available, 5 * 1048576);
    ASSERT_EQ(responder.requests().size(), 1);
    EXPECT_TRUE(responder.requests().at(0).body.contains("quota-available-bytes"));
    EXPECT_EQ(responder.requests().at(0).header("Depth"), "0");

    const StorageStatus full = put(storage, wait, u"/file"_s, "bytes");
    EXPECT_EQ(full.error, StorageError::InsufficientStorage);
    EXPECT_EQ(full.httpStatus, 507);
}

// A server that takes a request and says nothing fails it once the stall
// limit has passed on the storage's clock, and not before.
TEST(WebDavStorage, FailsAStalledRequestWhenTheStallLimitIsUp)
{
    HttpResponder responder;
    responder.setHandler([](const Request&) { return Reply::sent(Reply::Delivery::Stall); });
    ASSERT_TRUE(responder.isListening());
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    storage.setStallLimit(std::chrono::seconds(30));
    storage.setAccount({responder.url(u"/"_s), user, password});
    QObject context;
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "PUT" : "GET");
        std::optional<StorageStatus> answer;
        const qsizetype before = responder.requests().size();
        if (upload)
            storage.put(u"/file"_s, "bytes", &context, {}, [&](const StorageStatus& status) { answer = status; });
        else
            storage.get(u"/file"_s, &context, [&](const StorageStatus& status, const QByteArray&) { answer = status; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return responder.requests().size() > before; }));
        clock.advance(std::chrono::milliseconds(29999));
        QTest::qWait(20);
        EXPECT_FALSE(answer) << "failed before the limit";
        clock.advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->error, StorageError::TimedOut);
    }
}

TEST(WebDavStorage, AbandonsRepliesTooLargeAndNeverFollowsRedirects)
{
    HttpResponder responder;
    responder.setHandler([](const Request& request) {
        if (request.path() == u"/large"_s)
            return Reply::ok(QByteArray(5000, 'x'));
        Reply moved = Reply::empty(301);
        moved.headers = {{"Location", "http://attacker.example/steal"}};
        return moved;
    });
    ASSERT_TRUE(responder.isListening());
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    storage.setReplyLimit(1000);
    storage.setAccount({responder.url(u"/"_s), user, password});
    Waiter wait;
    EXPECT_EQ(get(storage, wait, u"/large"_s).first.error, StorageError::BadReply);
    const StorageStatus redirected = get(storage, wait, u"/moved"_s).first;
    EXPECT_EQ(redirected.error, StorageError::ServerError);
    EXPECT_EQ(redirected.httpStatus, 301);
    EXPECT_EQ(responder.requests().size(), 2) << "the redirect was followed";
}

// The password travels in the Authorization header only: never in the
// address, never in a log line.
TEST(WebDavStorage, KeepsThePasswordOutOfAddressesAndLogs)
{
    tovana::test::LogCapture log;
    HttpResponder responder;
    responder.setHandler([](const Request&) { return Reply::empty(401); });
    ASSERT_TRUE(responder.isListening());
    tovana::VirtualClock clock;
    tovana::WebDavStorage storage(clock);
    storage.setAccount({responder.url(u"/"_s), user, password});
    Waiter wait;
    const StorageStatus refused = get(storage, wait, u"/Tovana Stocks"_s).first;
    EXPECT_EQ(refused.error, StorageError::InvalidCredentials);
    EXPECT_FALSE(refused.message.contains(password));
    ASSERT_EQ(responder.requests().size(), 1);
    const Request& request = responder.requests().at(0);
    EXPECT_EQ(request.path(), u"/Tovana Stocks"_s);
    EXPECT_EQ(request.header("Authorization"), "Basic " + (user + u':' + password).toUtf8().toBase64());
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
}

TEST(WebDavStorage, AnswersNothingOnceTheContextOrTheStorageIsGone)
{
    HttpResponder responder;
    responder.setHandler([](const Request&) { return Reply::sent(Reply::Delivery::Stall); });
    ASSERT_TRUE(responder.isListening());
    tovana::VirtualClock clock;
    bool answered = false;
    {
        tovana::WebDavStorage storage(clock);
        storage.setAccount({responder.url(u"/"_s), user, password});
        {
            QObject context;
            storage.get(u"/a"_s, &context, [&](const StorageStatus&, const QByteArray&) { answered = true; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return responder.requests().size() == 1; }));
        }
        QObject context;
        storage.get(u"/b"_s, &context, [&](const StorageStatus&, const QByteArray&) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return responder.requests().size() == 2; }));
    }
    clock.advance(std::chrono::minutes(5));
    QTest::qWait(50);
    EXPECT_FALSE(answered);
}

} // namespace
