/*
 * Runs whole uploads and downloads through the sync window's controller and checks what the window
 * shows, what reaches the server and what lands in the local files. The far side is a real WebDAV
 * server, an HTTP responder that can be full or stalled, or a fake storage without a network.
 * Tests that need an account set it before starting the controller, begin a transfer, then let the
 * event loop run until the result is there. The stall limit follows the fixture's clock, which
 * moves only when a test advances it, while network replies arrive in real time.
 */
#include "SyncWindowFixture.h"

#include "AsyncSessionController.h"
#include "UploadProgressWindowController.h"

#include "TovanaNotifications.h"

#include "HttpResponder.h"
#include "TestSupport.h"
#include "WebDavServer.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>

using namespace Qt::StringLiterals;
using tovana::test::HttpResponder;
using Reply = HttpResponder::Reply;
using Request = HttpResponder::Request;

namespace {

const QString user = u"ann"_s;
// The colon matters wherever the two are joined as user:password, as in HTTP Basic authentication,
// where only the first colon may split them.
const QString password = u"correct horse:battery"_s;

// Starts with three local files of different content, so that an upload always has Locations,
// Stocks and WarnMeTimes to send, in that order.
class SyncOnline : public SyncWindowFixture {
protected:
    SyncOnline()
    {
        writeList(locations(), {QVariantList{u"Home"_s}});
        writeList(stocks(), namedStocks({u"AAPL"_s}));
        writeList(durations(), {u"60"_s});
        // The stall test depends on this figure: it advances 29999 ms and then the one that is
        // left.
        storage.setStallLimit(std::chrono::seconds(30));
    }
    // Every text the program left where a password must never be.
    void expectNoPasswordAnywhere(const QStringList& arguments = {})
    {
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(password)) << line.toStdString();
        EXPECT_FALSE(logText().contains(password));
        EXPECT_FALSE(contents(settings.filePath()).contains(password.toUtf8()));
        for (const QString& argument : arguments)
            EXPECT_FALSE(argument.contains(password));
        // This covers the test process itself, while the parameter covers a server started by the
        // test. Arguments are separated by NUL bytes here, so a password passed as one argument
        // would still appear unbroken.
        QFile commandLine(u"/proc/self/cmdline"_s);
        ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
        EXPECT_FALSE(commandLine.readAll().contains(password.toUtf8()));
    }
    // Built on the fixture's clock, so that advancing it also uses up the stall limit.
    tovana::WebDavStorage storage{clock};
};

TEST_F(SyncOnline, UploadsListsAndDownloadsAgainstARealWebDavServer)
{
    tovana::test::WebDavServer server(user, password);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    setAccount(server.address(), user, password);
    start(storage);
    ASSERT_TRUE(controller->hasAccount());
    // The first row is the online source, which cannot be chosen until its folder holds something
    // to download.
    EXPECT_FALSE(window().syncFrom->model()->index(0, 0).flags() & Qt::ItemIsEnabled)
        << "no settings online yet";

    transfer([&] { controller->upload(); });
    EXPECT_EQ(status(), u"Tovana Sync .Mac Upload Completed."_s) << logText().toStdString();
    const QString folder = server.root() + u"/Documents/Tovana2/"_s;
    EXPECT_EQ(listAt(folder + u"Tovana Locations"_s), listAt(locations()));
    EXPECT_EQ(listAt(folder + u"Tovana Stocks"_s), listAt(stocks()));
    EXPECT_EQ(listAt(folder + u"WarnMeTimes.plist"_s), listAt(durations()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file is left";
    // The row is enabled by a later look at the server, not by the end of the upload, so it has to
    // be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(window().syncFrom->model()->index(0, 0).flags() & Qt::ItemIsEnabled); }));

    // Another machine replaced the stocks online; choosing the source lists
    // what is there, and the download merges it in.
    writeList(folder + u"Tovana Stocks"_s, namedStocks({u"IBM"_s, u"MSFT"_s}));
    // With this file gone, box 3 must go off while boxes 0 and 1, for locations and stocks, stay
    // on.
    QFile::remove(folder + u"WarnMeTimes.plist"_s);
    window().syncFrom->setCurrentIndex(0);
    // Calling the handler directly keeps the test independent of the combo box signal that leads
    // to it.
    controller->downloadChanged(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == u"downloading from .Mac"_s; }));
    EXPECT_TRUE(window().remoteFiles.at(0)->isEnabled());
    EXPECT_TRUE(window().remoteFiles.at(1)->isEnabled());
    EXPECT_FALSE(window().remoteFiles.at(3)->isEnabled()) << "gone from the server";
    window().remoteFiles.at(1)->setChecked(true);
    // The recorder has to be there before the download starts, or it would miss the first
    // notification; the order of the three is compared as well.
    tovana::test::NotificationRecorder posted(*center);
    transfer([&] { controller->download(); });
    EXPECT_EQ(status(), u"Tovana Sync .Mac download completed."_s);
    // AAPL is gone, so the merge replaced the local stocks and did not append to them.
    EXPECT_EQ(listAt(stocks()), namedStocks({u"IBM"_s, u"MSFT"_s}));
    ASSERT_TRUE(posted.waitForCount(3));
    EXPECT_EQ(posted.names(), (QStringList{u"com.norvane.Tovana2"_s, TovanaStockPortfolioChangeNotification,
                                           TovanaLocationChangeNotification}));
    expectNoPasswordAnywhere(server.arguments());
}

TEST_F(SyncOnline, SaysWhyTheAccountCannotBeReachedAndOffersTheSignUp)
{
    tovana::test::WebDavServer server(user, password);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    setAccount(server.address(), user, u"wrong password"_s);
    start(storage);
    controller->downloadChanged(0);
    // A refused login is reported as 101 and a server that cannot be reached as 103, so the two
    // halves of this test wait for different texts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logText().contains(u".Mac not setup or no network connection (error 101)!"_s); }));
    for (QCheckBox* box : window().remoteFiles)
        EXPECT_FALSE(box->isEnabled());

    // The first controller goes before the account changes, so what follows comes from the new
    // address alone.
    controller.reset();
    quint16 closed = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, so
        // the port is known but has no listener, and a connection to it is refused at once instead
        // of timing out.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    setAccount(QUrl(u"http://127.0.0.1:%1/"_s.arg(closed)), user, password);
    start(storage);
    controller->downloadChanged(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logText().contains(u"no network connection, can't access .Mac (error 103)!"_s); }));

    // An upload without access offers the sign-up, which opens its https page.
    while (!alerts.open().isEmpty())
        alerts.answer(tovana::AlertPanel::Answer::First);
    // The alerts left by the earlier checks have been answered, so the single one counted next
    // belongs to this upload.
    transfer([&] { controller->upload(); });
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_TRUE(alerts.open().at(0).alert.message.startsWith(u".Mac account not connected."_s));
    EXPECT_EQ(alerts.open().at(0).alert.second, u"SignUp for .Mac"_s);
    // The second answer stands for the button whose text was just checked, the sign-up.
    alerts.answer(tovana::AlertPanel::Answer::Second);
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_TRUE(desktop.requests().at(0).path.startsWith(u"https://"_s));
}

TEST_F(SyncOnline, AnAccountWithoutSettingsAsksForCredentialsAndAnUnsafeAddressIsRefused)
{
    // No account was set, so the request for credentials opens at the start, before a transfer is
    // asked for.
    start(fakeStorage);
    EXPECT_FALSE(controller->hasAccount());
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().at(0).alert.title, u"Error"_s);
    EXPECT_TRUE(alerts.open().at(0).alert.message.startsWith(u"Requires credentials"_s));
    alerts.answer(tovana::AlertPanel::Answer::First);

    // An address that holds the password, or would send it in the clear, is refused and kept nowhere.
    for (const QString& address : {u"https://ann:%1@dav.example/"_s.arg(password), u"http://dav.example/"_s}) {
        // The first address carries the password in its user part, the second uses plain http to a
        // remote host. All three fields are filled in afresh for both.
        window().accountAddress->setText(address);
        window().accountUser->setText(user);
        window().accountPassword->setText(password);
        controller->saveAccount();
        ASSERT_FALSE(alerts.open().isEmpty());
        EXPECT_TRUE(alerts.open().constLast().alert.message.startsWith(u"The account cannot be used"_s));
        alerts.answer(tovana::AlertPanel::Answer::First);
    }
    // Checked after both refusals, so neither may have stored the password before the address was
    // judged.
    EXPECT_TRUE(secrets.passwords().isEmpty());

    // A good one: the address and user to the settings, the password to the keyring only.
    window().accountAddress->setText(u"https://dav.example/ann/"_s);
    // The user field still holds the name entered in the loop, which is why the key below contains
    // it.
    window().accountPassword->setText(password);
    controller->saveAccount();
    // The keyring is written asynchronously, and the storage gets the password later still, hence
    // the separate waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return secrets.passwords().size() == 1; }));
    EXPECT_EQ(secrets.passwords().at(0).first, (tovana::SecretKey{u"https://dav.example/ann/"_s, user}));
    EXPECT_EQ(secrets.passwords().at(0).second, password);
    EXPECT_TRUE(window().accountPassword->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakeStorage.account().password == password; }));
    expectNoPasswordAnywhere();
}

// A server of the test's own that keeps files in memory, says the account
// is full when file 2 of 3 is put, and reports 5 MB used of 10.
struct FullAccount {
    QMap<QString, QByteArray> files;
    QSet<QString> folders{u"/"_s, u"/Documents"_s, u"/Documents/Tovana2"_s};

    Reply answer(const Request& request)
    {
        QString path = request.path();
        // Folder requests may end in a slash, but the sets hold names without one, so
        // "/Documents/" is looked up as "/Documents". The size test keeps the root from being cut
        // to nothing.
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        if (request.method == "PROPFIND") {
            // This has to come before the folder test, which would answer a quota request with a
            // resource type. Used and available are 5 × 1048576 bytes each, so the capacity works
            // out at 10 MB.
            if (request.body.contains("quota-used-bytes"))
                return Reply::multistatus(path, "<D:quota-available-bytes>5242880</D:quota-available-bytes>"
                                                "<D:quota-used-bytes>5242880</D:quota-used-bytes>");
            if (folders.contains(path))
                return Reply::multistatus(path, "<D:resourcetype><D:collection/></D:resourcetype>");
            if (files.contains(path))
                return Reply::multistatus(path, "<D:resourcetype/>");
            return Reply::empty(404);
        }
        if (request.method == "PUT") {
            // The put goes to a temporary name that contains the file's own, so the test is for a
            // part of the path. 507 is WebDAV's answer for insufficient storage.
            if (path.contains(u"Tovana Stocks"_s))
                return Reply::empty(507);
            files.insert(path, request.body);
            return Reply::empty(201);
        }
        if (request.method == "MOVE") {
            // Destination is a full address; path() cuts it down to the key and turns %20 back
            // into the space in the file names.
            const QString to = QUrl(QString::fromUtf8(request.header("Destination"))).path();
            if (!files.contains(path))
                return Reply::empty(404);
            // take removes the temporary entry as its bytes move over the old copy, so a finished
            // upload leaves the number of files unchanged.
            files.insert(to, files.take(path));
            return Reply::empty(201);
        }
        if (request.method == "DELETE")
            return Reply::empty(files.remove(path) ? 204 : 404);
        // MKCOL ends here too, and 405 is what WebDAV answers when the folder already exists.
        return Reply::empty(405);
    }
};

TEST_F(SyncOnline, AFullAccountOnTheSecondOfThreeFilesKeepsTheGoodCopiesAndTriesNoMore)
{
    FullAccount account;
    // Old copies of all three make the outcomes distinct: the first must be replaced, the other
    // two must still read "old copy".
    for (const char* name : {"Tovana Locations", "Tovana Stocks", "WarnMeTimes.plist"})
        account.files.insert(u"/Documents/Tovana2/"_s + QString::fromUtf8(name), "old copy");
    HttpResponder responder;
    responder.setHandler([&](const Request& request) { return account.answer(request); });
    ASSERT_TRUE(responder.isListening());
    setAccount(responder.url(u"/"_s), user, password);
    start(storage);
    // Requests made while starting are not part of the upload, so they are left out of the checks
    // below.
    const qsizetype before = responder.requests().size();
    transfer([&] { controller->upload(); });

    EXPECT_EQ(status(), u"Tovana Sync .Mac failed."_s);
    EXPECT_EQ(account.files.value(u"/Documents/Tovana2/Tovana Locations"_s), contents(locations()))
        << "file 1 arrived whole";
    EXPECT_EQ(account.files.value(u"/Documents/Tovana2/Tovana Stocks"_s), "old copy");
    EXPECT_EQ(account.files.value(u"/Documents/Tovana2/WarnMeTimes.plist"_s), "old copy");
    EXPECT_EQ(account.files.size(), 3) << "no temporary file is left";
    for (const Request& request : responder.requests().mid(before)) {
        // Looking at file 3 is allowed; putting, moving or deleting it is not, once file 2 has
        // failed.
        if (request.method != "PROPFIND") {
            EXPECT_FALSE(request.path().contains(u"WarnMeTimes"_s)) << "file 3 was tried";
        }
        // Cleaning up after the failure may remove the temporary upload but nothing under a final
        // name.
        if (request.method == "DELETE") {
            EXPECT_TRUE(request.path().contains(u".tovana-upload-"_s))
                << "a good copy was removed: " << request.path().toStdString();
        }
    }
    ASSERT_FALSE(alerts.open().isEmpty());
    EXPECT_EQ(alerts.open().constLast().alert.title, u"Error - .Mac not setup?"_s);
    EXPECT_EQ(alerts.open().constLast().alert.message, u"Transaction has failed"_s);
    // The full account shows how full it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().quotaString->text().isEmpty(); }));
    EXPECT_EQ(window().quotaString->text(), u"You are currently using 5MB of your .Mac's capacity of 10MB"_s);
    // 5 of 10 MB is one half, whatever the scale of the bar.
    EXPECT_EQ(window().quotaIndicator->value(), window().quotaIndicator->maximum() / 2);
}

TEST_F(SyncOnline, TheQuotaIsReadAgainWhenTheSessionBecomesActive)
{
    FullAccount account;
    HttpResponder responder;
    responder.setHandler([&](const Request& request) { return account.answer(request); });
    ASSERT_TRUE(responder.isListening());
    setAccount(responder.url(u"/"_s), user, password);
    start(storage);
    session.resign();
    // The text is empty at this point, so what appears after activation must come from a new
    // reading.
    EXPECT_TRUE(window().quotaString->text().isEmpty());
    EXPECT_TRUE(log.contains(u"deactivation task..."_s));
    session.activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().quotaString->text().isEmpty(); }));
    EXPECT_EQ(window().quotaString->text(), u"You are currently using 5MB of your .Mac's capacity of 10MB"_s);
    EXPECT_EQ(window().quotaIndicator->toolTip(), window().quotaString->text());
}

// A server that stops answering fails the upload once the stall limit is
// up on the clock, with the buttons off meanwhile; nothing waits on the
// main thread, so the window stays live.
TEST_F(SyncOnline, AStalledServerFailsTheUploadWithinTheLimit)
{
    FullAccount account;
    HttpResponder responder;
    responder.setHandler([&](const Request& request) {
        // Only PUT stalls. The other requests are answered, so the upload gets as far as sending
        // its first file.
        if (request.method == "PUT")
            return Reply::sent(Reply::Delivery::Stall);
        return account.answer(request);
    });
    ASSERT_TRUE(responder.isListening());
    setAccount(responder.url(u"/"_s), user, password);
    start(storage);
    controller->upload();
    // The clock may move only once the PUT has arrived; advancing earlier would use up time before
    // the stalled request had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& request : responder.requests())
            if (request.method == "PUT")
                return true;
        return false;
    }));
    EXPECT_TRUE(controller->isBusy());
    EXPECT_FALSE(window().uploadButton->isEnabled());
    EXPECT_FALSE(window().downloadButton->isEnabled());
    // One millisecond short of the 30 s limit. The short real wait gives the event loop a chance
    // to deliver a failure that came too early.
    clock.advance(std::chrono::milliseconds(29999));
    QTest::qWait(20);
    EXPECT_TRUE(controller->isBusy());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isBusy(); }));
    EXPECT_EQ(status(), u"Tovana Sync .Mac failed."_s);
    EXPECT_TRUE(window().uploadButton->isEnabled());
    EXPECT_TRUE(logText().contains(u"Uploading error was 104"_s));
}

TEST_F(SyncOnline, TheProgressWindowShowsTheUploadWhileItRuns)
{
    setAccount(QUrl(u"https://dav.example/"_s), user, password);
    // Files are put under a name with a leading dot before they get their final one, so the fake
    // is told to hold that name, after 10 bytes.
    fakeStorage.heldPuts.insert(u"/Documents/Tovana2/.Tovana Stocks"_s, 10);
    start(fakeStorage);
    controller->upload();
    // One held put means that Locations is through and Stocks has stopped part of the way, a
    // steady state in which the window can be examined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakeStorage.heldCount() == 1; }));
    auto* async = qobject_cast<AsyncSessionController*>(controller->currentController());
    ASSERT_TRUE(async);
    ASSERT_TRUE(async->progressWindow());
    const double total = double(QFileInfo(locations()).size() + QFileInfo(stocks()).size() + QFileInfo(durations()).size());
    // Finished files count in full and the held one by its bytes so far. With sizes of 300, 500
    // and 200 the fraction would be (300 + 10) / 1000 = 0.31.
    EXPECT_DOUBLE_EQ(async->progressWindow()->fraction(), (double(QFileInfo(locations()).size()) + 10) / total);
    EXPECT_TRUE(async->progressWindow()->window()->isVisible());
    transfer([&] { fakeStorage.releaseHeld(); });
    EXPECT_EQ(status(), u"Tovana Sync .Mac Upload Completed."_s);
    EXPECT_FALSE(async->progressWindow()) << "the window goes with the upload";
}

// The other way of working: every file is tried, one sheet per failure.
TEST_F(SyncOnline, TheSynchronousModeTriesEveryFile)
{
    setAccount(QUrl(u"https://dav.example/"_s), user, password);
    // The folders exist from the start, which leaves the put of Stocks as the one failure set up
    // here.
    fakeStorage.folders.insert(u"/Documents"_s);
    fakeStorage.folders.insert(u"/Documents/Tovana2"_s);
    fakeStorage.putFailures.insert(u"/Documents/Tovana2/.Tovana Stocks"_s, tovana::StorageError::ServerError);
    start(fakeStorage);
    // The mode is chosen after the start, because the button belongs to the window, and before the
    // upload that is to use it.
    window().sessionMode->button(SESSION_SYNC_MODE)->click();
    transfer([&] { controller->upload(); });
    EXPECT_EQ(status(), u"Tovana Sync .Mac failed."_s);
    EXPECT_TRUE(fakeStorage.files.contains(u"/Documents/Tovana2/Tovana Locations"_s));
    EXPECT_TRUE(fakeStorage.files.contains(u"/Documents/Tovana2/WarnMeTimes.plist"_s)) << "the file after the failure";
    // The failed put was to the dotted name, so nothing may have been moved to the final one.
    EXPECT_FALSE(fakeStorage.files.contains(u"/Documents/Tovana2/Tovana Stocks"_s));
    EXPECT_EQ(alertMessages().count(u"Transaction has failed"_s), 1);
}

} // namespace
