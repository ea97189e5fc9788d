/*
 * Runs the theme download and the theme list loader against a small HTTP server on this machine,
 * with a private home to write into. A test first sets the server's replies and whatever is
 * already on disk, then starts the work and lets the event loop run until a result is told or
 * patience runs out. It then compares the result with the files left behind, the paths the server
 * was asked for, the log and the beeps. The list tests also set the cache file's date against a
 * virtual clock, so that no case has to wait for days to pass.
 */
#include "CalendarTheme.h"
#include "ThemeDownload.h"
#include "ThemeListCache.h"
#include "ThemeListLoader.h"

#include "Environment.h"
#include "HttpResponder.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "http/NetworkHttpClient.h"
#include "plist/PropertyList.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using tovana::test::HttpResponder;
using Reply = tovana::test::HttpResponder::Reply;

namespace {

// Far above what any case here needs: it tells a hang from a result.
constexpr int patience = 15000;

// Served in place of a picture or a list, with an error status or with 200, and written to disk as
// a broken month.
const QByteArray errorPage = "<html><head><title>Oops</title></head><body>Something went wrong</body></html>";

// Encodes a small one-coloured picture in memory, so the replies hold real JPEG data that decodes.
// Month 0 stands for the preview.
QByteArray jpeg(int month)
{
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((month * 30) % 360, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

// Paths are compared as the server receives them, so the caller passes file already
// percent-encoded.
QString themesPath(const QString& file)
{
    return u"/Content/full/TovanaThemes/"_s + file;
}

// A theme server on 127.0.0.1 and a private home to download into.
class ThemeServerTest : public ::testing::Test {
protected:
    // Without a listening server the later failures would be misleading, so the test ends here and
    // shows the reason.
    void SetUp() override { ASSERT_TRUE(responder.isListening()) << responder.error().toStdString(); }

    // Without a name this is the folder that holds the user's themes. The name is the plain one,
    // with blanks, unlike the encoded names given to the server.
    QString userThemes(const QString& name = {}) const
    {
        const QString folder = home.dataHome() + u"/Norvane Works/Themes"_s;
        return name.isEmpty() ? folder : folder + u'/' + name;
    }
    // encodedName is the name as the server sees it in its paths.
    void serveTheme(const QString& encodedName, int first = 1, int last = 12)
    {
        // The preview is not in the theme's folder on the server but beside it: "Coast4x3.jpg"
        // next to "Coast/1.jpg".
        responder.setReply(themesPath(encodedName + u"4x3.jpg"_s), Reply::ok(jpeg(0), "image/jpeg"));
        for (int month = first; month <= last; ++month)
            serveMonth(encodedName, u"%1.jpg"_s.arg(month), Reply::ok(jpeg(month), "image/jpeg"));
    }
    // Called after serveTheme, this replaces the good reply for one month; called before it, the
    // good picture would take its place again.
    void serveMonth(const QString& encodedName, const QString& file, const Reply& reply)
    {
        responder.setReply(themesPath(encodedName + u'/' + file), reply);
    }
    // The list keeps the order of the requests, which lets a test compare the whole sequence and
    // not just its members.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> targets;
        for (const HttpResponder::Request& request : responder.requests())
            targets << request.target;
        return targets;
    }
    // Matches the encoded target exactly, upper and lower case included, so 5.jpg and 5.JPG are
    // told apart.
    bool asked(const QString& path) const { return targets().contains(path.toLatin1()); }

    tovana::test::ScopedXdgHome home;
    HttpResponder responder;
    tovana::NetworkHttpClient http;
    // The clock stands before the sound service because members are built in the order they are
    // declared and the service is given the clock.
    tovana::VirtualClock clock{utc(2024, 3, 1, 12, 0)};
    tovana::RecordingSoundService sound{clock};
};

class ThemeDownloadTest : public ThemeServerTest {
protected:
    // Downloads name and waits for the end.
    std::optional<ThemeDownload::Result> download(const QString& name)
    {
        // Stays empty if the wait below runs out, so callers assert on it before they look inside.
        std::optional<ThemeDownload::Result> result;
        QObject::connect(&downloader, &ThemeDownload::finished, &context,
                         [&](const ThemeDownload::Result& got) { result = got; });
        const tovana::Result<QString> started = downloader.start(responder.site(), name);
        EXPECT_TRUE(started) << started.error().toStdString();
        // A result told during start() would reach a caller that does not yet know whether the
        // start succeeded.
        EXPECT_FALSE(result) << "nothing is told inside start()";
        (void)QTest::qWaitFor([&] { return result.has_value(); }, patience);
        // The slot above refers to a local variable and must not outlive this call. This also cuts
        // the connections a test made with the same context, so they have to be made again before
        // a second download.
        QObject::disconnect(&downloader, nullptr, &context, nullptr);
        return result;
    }

    // The context is declared after the downloader and so is destroyed first, which ends the
    // connections made with it before the downloader goes.
    ThemeDownload downloader{http, sound};
    QObject context;
};

TEST_F(ThemeDownloadTest, FetchesThePreviewAndTwelveMonthsIntoTheUsersFolder)
{
    serveTheme(u"Blue%20Sky"_s);
    QStringList status;
    QList<int> months;
    QList<bool> busy;
    QStringList previews;
    // The slots are connected before the start so that the first status and the change to busy are
    // not missed.
    QObject::connect(&downloader, &ThemeDownload::statusChanged, &context,
                     [&](const QString& text) { status << text; });
    QObject::connect(&downloader, &ThemeDownload::monthReady, &context, [&](int month, const QString& path) {
        months << month;
        EXPECT_EQ(path, userThemes(u"Blue Sky/%1.jpg"_s.arg(month)));
    });
    QObject::connect(&downloader, &ThemeDownload::busyChanged, &context, [&](bool on) { busy << on; });
    QObject::connect(&downloader, &ThemeDownload::previewReady, &context, [&](const QString& f) { previews << f; });

    const auto result = download(u"Blue Sky"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ThemeDownload::Outcome::Finished);
    EXPECT_EQ(result->folder, userThemes(u"Blue Sky"_s));
    EXPECT_EQ(result->pictures, 12);
    // The months are reported in order, once each.
    EXPECT_EQ(months, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The signal carries the theme's folder, not the path of the preview picture, and comes once.
    EXPECT_EQ(previews, QStringList{userThemes(u"Blue Sky"_s)});
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.first(), u"Downloading preview: Blue Sky"_s);
    EXPECT_TRUE(status.contains(u"Downloading: 12 of 12"_s));
    EXPECT_EQ(status.last(), u"Theme definition:"_s);
    EXPECT_TRUE(QFileInfo(userThemes(u"Blue Sky4x3.jpg"_s)).isFile());
    // The preview and twelve months make 13, the same as the number of requests: with everything
    // found at the first try, nothing is asked for twice.
    EXPECT_EQ(downloader.themeCnt(), 13);
    EXPECT_TRUE(asked(themesPath(u"Blue%20Sky/1.jpg"_s))) << "a blank goes as %20";
    EXPECT_EQ(responder.requests().size(), 13);
    EXPECT_TRUE(sound.beeps().isEmpty());
}

// What the server says for a month that is not there under "<m>.jpg".
TEST_F(ThemeDownloadTest, AMissingMonthIsAskedForAgainInTheOlderForm)
{
    // The redirect points to a path of the same server, so following it would show up among the
    // requests.
    Reply moved = Reply::withStatus(302, "<html>Moved</html>");
    moved.headers.append(std::pair<QByteArray, QByteArray>("Location", "/not-found.html"));
    const struct {
        const char* name;
        QString theme;
        QString encoded; // as the server sees it
        Reply lower;
        // When this is empty no reply is set for the .JPG path, and what the server then answers
        // has to count as missing too.
        std::optional<Reply> upper;
        int pictures;
    } cases[] = {
        {"404, then found as .JPG", u"Sun, Sea + 100%"_s, u"Sun%2C%20Sea%20%2B%20100%25"_s,
         Reply::withStatus(404, errorPage), Reply::ok(jpeg(5), "image/jpeg"), 12},
        {"302, not followed, then found as .JPG", u"Moved"_s, u"Moved"_s, moved, Reply::ok(jpeg(5), "image/jpeg"), 12},
        {"404 in both forms: the month is skipped", u"Gap"_s, u"Gap"_s, Reply::withStatus(404, errorPage),
         std::nullopt, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a theme name of its own, because pictures on disk and recorded requests
        // from the case before are still there.
        serveTheme(c.encoded);
        serveMonth(c.encoded, u"5.jpg"_s, c.lower);
        if (c.upper)
            serveMonth(c.encoded, u"5.JPG"_s, *c.upper);
        tovana::test::LogCapture log;

        const auto result = download(c.theme);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, ThemeDownload::Outcome::Finished);
        EXPECT_EQ(result->pictures, c.pictures);
        EXPECT_TRUE(asked(themesPath(c.encoded + u"/5.JPG"_s)));
        EXPECT_TRUE(asked(themesPath(c.encoded + u"/12.jpg"_s))) << "the months after it are still fetched";
        EXPECT_FALSE(asked(u"/not-found.html"_s)) << "a redirect is never followed for a month";
        // A picture found as 5.JPG is still saved as 5.jpg, so the local name does not depend on
        // which form the server had.
        EXPECT_EQ(QFileInfo(userThemes(c.theme + u"/5.jpg"_s)).isFile(), c.pictures == 12);
        // The log names the lower-case address with the status of that first reply, even when the
        // second form then succeeds.
        const QString address = responder.url(themesPath(c.encoded + u"/5.jpg"_s)).toString(QUrl::FullyEncoded);
        EXPECT_TRUE(log.containsPart(address + u" - "_s)) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.containsPart(u" (%1)."_s.arg(c.lower.status)));
        EXPECT_TRUE(sound.beeps().isEmpty());
    }
}

// A missing month is skipped, but a 500 ends the whole download: months 1 to 4 stay on disk and
// count, month 5 leaves no file, and month 6 is not asked for. The stop beeps once.
TEST_F(ThemeDownloadTest, AServerErrorStopsTheDownloadAndKeepsTheMonthsBefore)
{
    serveTheme(u"Coast"_s);
    serveMonth(u"Coast"_s, u"5.jpg"_s, Reply::withStatus(500, errorPage));
    tovana::test::LogCapture log;

    const auto result = download(u"Coast"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ThemeDownload::Outcome::Stopped);
    EXPECT_EQ(result->pictures, 4);
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(QFileInfo(userThemes(u"Coast/%1.jpg"_s.arg(month))).isFile(), month <= 4);
    }
    EXPECT_FALSE(asked(themesPath(u"Coast/5.JPG"_s))) << "only a 404 or a 302 tries the older form";
    EXPECT_FALSE(asked(themesPath(u"Coast/6.jpg"_s)));
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_TRUE(log.containsPart(u"no data returned for: "_s + responder.url(themesPath(u"Coast/5.jpg"_s)).toString()))
        << log.lines().join(u'\n').toStdString();
}

// An error page that says 200 (a captive portal, a misconfigured server)
// must not be saved as a month, whatever it calls itself.
TEST_F(ThemeDownloadTest, SavesOnlyWhatDecodesAsAPicture)
{
    const struct {
        const char* name;
        QByteArray contentType;
    } cases[] = {{"an HTML page", "text/html"}, {"an HTML page that claims to be a JPEG", "image/jpeg"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = u"Portal%1"_s.arg(++n);
        serveTheme(name);
        // Both the preview and month 3 are bad. The bad preview does not end the download, since
        // months 1 and 2 still arrive; the bad month does, which leaves 2 pictures.
        responder.setReply(themesPath(name + u"4x3.jpg"_s), Reply::ok(errorPage, c.contentType));
        serveMonth(name, u"3.jpg"_s, Reply::ok(errorPage, c.contentType));
        // The sound service collects beeps over both cases, so the count before the download is
        // the base for the comparison.
        const qsizetype beeps = sound.beeps().size();

        const auto result = download(name);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, ThemeDownload::Outcome::Stopped);
        EXPECT_EQ(result->pictures, 2);
        EXPECT_FALSE(QFileInfo::exists(userThemes(name + u"/3.jpg"_s)));
        EXPECT_FALSE(QFileInfo::exists(userThemes(name + u"4x3.jpg"_s))) << "nor as the preview";
        EXPECT_FALSE(asked(themesPath(name + u"/4.jpg"_s)));
        EXPECT_EQ(sound.beeps().size(), beeps + 2) << "one for the preview, one for the month";
    }
}

// Months 1 to 6 and the preview are on disk, with month 3 spoiled. That leaves seven requests,
// month 3 and months 7 to 12, while the result counts all 12 pictures: five found here and seven
// fetched.
TEST_F(ThemeDownloadTest, PicturesAlreadyHereAreNotAskedForAgain)
{
    serveTheme(u"Half"_s);
    ASSERT_TRUE(QDir().mkpath(userThemes(u"Half"_s)));
    for (int month = 1; month <= 6; ++month) {
        QFile file(userThemes(u"Half/%1.jpg"_s.arg(month)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg(month));
    }
    QFile preview(userThemes(u"Half4x3.jpg"_s));
    ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
    preview.write(jpeg(0));
    // Closed by hand because the object lives until the end of the test, and buffered bytes might
    // otherwise not be on disk when the download looks.
    preview.close();
    // A month file that is no picture is fetched again.
    QFile broken(userThemes(u"Half/3.jpg"_s));
    // Truncating removes the good picture completely, so none of its data is left behind the error
    // page.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(errorPage);
    broken.close();

    const auto result = download(u"Half"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pictures, 12);
    QList<QByteArray> want{themesPath(u"Half/3.jpg"_s).toLatin1()};
    for (int month = 7; month <= 12; ++month)
        want << themesPath(u"Half/%1.jpg"_s.arg(month)).toLatin1();
    // Comparing the whole list also proves that the preview was not asked for and that the months
    // were fetched in order.
    EXPECT_EQ(targets(), want);
}

TEST_F(ThemeDownloadTest, RefusesANameThatIsNotOneFolderBeforeAskingAnything)
{
    const QString names[] = {u".."_s, u"../../.config/autostart"_s, u"a/b"_s, u".hidden"_s, QString(),
                             u"x"_s + QChar(u'\0') + u"y"_s};
    QSignalSpy finished(&downloader, &ThemeDownload::finished);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        tovana::test::LogCapture log;
        // The refusal comes back from start() itself; no finished signal follows it.
        const tovana::Result<QString> started = downloader.start(responder.site(), name);
        EXPECT_FALSE(started);
        EXPECT_FALSE(downloader.isRunning());
        EXPECT_TRUE(log.containsPart(u"theme download refused: "_s));
    }
    // Gives a request or a signal that was wrongly queued the time to appear before the checks
    // that nothing happened.
    QTest::qWait(50);
    EXPECT_TRUE(responder.requests().isEmpty());
    EXPECT_EQ(finished.size(), 0);
    // From the user's themes folder, "../../.config/autostart" climbs over two folders to the data
    // home, so a name used unchecked would create .config there.
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + u"/.config"_s));
}

// A theme made by linking pictures may hold a link whose picture has gone:
// the download puts its picture in the theme, never at the far end of the link.
TEST_F(ThemeDownloadTest, ReplacesALinkWithNothingBehindItInsteadOfWritingThroughIt)
{
    serveTheme(u"Linked"_s);
    ASSERT_TRUE(QDir().mkpath(userThemes(u"Linked"_s)));
    const QString gone = home.root() + u"/Pictures/gone.jpg"_s;
    // A link can be made although its target does not exist, which gives the dangling link this
    // case needs.
    ASSERT_TRUE(QFile::link(gone, userThemes(u"Linked/1.jpg"_s)));

    const auto result = download(u"Linked"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pictures, 12);
    const QFileInfo month(userThemes(u"Linked/1.jpg"_s));
    // isFile() follows links and would also be true for a link whose target had been written, so
    // the link itself is checked first.
    EXPECT_FALSE(month.isSymLink());
    EXPECT_TRUE(month.isFile());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(ThemeDownloadTest, AnAbandonedDownloadAsksAndTellsNothingMore)
{
    serveTheme(u"Slow"_s);
    // Month 2 never gets its full answer, which holds the download at a known point: month 1 is
    // saved and month 2 is under way.
    serveMonth(u"Slow"_s, u"2.jpg"_s, Reply::sent(Reply::Delivery::Stall));
    QSignalSpy finished(&downloader, &ThemeDownload::finished);
    QSignalSpy months(&downloader, &ThemeDownload::monthReady);
    ASSERT_TRUE(downloader.start(responder.site(), u"Slow"_s));
    // Cancelling before this request has reached the server would not show that a running request
    // is aborted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked(themesPath(u"Slow/2.jpg"_s)); }, patience));

    downloader.cancel();
    EXPECT_FALSE(downloader.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.openConnections() == 0; }, patience))
        << "the request is aborted";
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 0);
    // The one signal is for month 1, which was complete before the cancel.
    EXPECT_EQ(months.size(), 1);
    EXPECT_FALSE(asked(themesPath(u"Slow/3.jpg"_s)));
}

// The theme list, through its cache, on the virtual clock.
class ThemeListTest : public ThemeServerTest {
protected:
    // The cached and the served list differ in names and length, so comparing the result tells
    // which source it came from.
    const QList<DownloadableTheme> cached{{u"Old"_s, u"from the cache"_s}};
    const QList<DownloadableTheme> served{{u"New"_s, u"from the server"_s}, {u"Newer"_s, u"also"_s}};

    // Goes through the same conversion as the real cache. If the conversion fails the bytes are
    // empty, and the comparisons in the tests then fail.
    static QByteArray plist(const QList<DownloadableTheme>& themes)
    {
        return tovana::PropertyList::toXml(ThemeListCache::toPropertyList(themes)).valueOr({});
    }
    QString cachePath() const { return home.dataHome() + u"/Norvane Works/themes.plist"_s; }
    // A cache holding bytes, last changed ageDays before the clock's now.
    void writeCache(const QByteArray& bytes, double ageDays)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cachePath()).path()));
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Written out first: the write would date the file again.
        ASSERT_TRUE(file.flush());
        // The age may be a fraction or negative: 6.9 falls just inside the seven days, and -1.0
        // dates the file one day after the clock's now.
        ASSERT_TRUE(file.setFileTime(clock.now().addMSecs(qint64(-ageDays * 86400.0 * 1000.0)),
                                     QFileDevice::FileModificationTime));
    }
    void serveList(const Reply& reply) { responder.setReply(themesPath(u"themes2.plist"_s), reply); }

    // The outer optional tells whether the callback came at all, the inner one whether it brought
    // a list. A load that ends without a list is therefore not the same as one that never ends.
    std::optional<std::optional<QList<DownloadableTheme>>> load(const QString& site)
    {
        std::optional<std::optional<QList<DownloadableTheme>>> result;
        loader.load(site, &context, [&](const std::optional<QList<DownloadableTheme>>& list) { result = list; });
        EXPECT_FALSE(result) << "nothing is told inside load()";
        (void)QTest::qWaitFor([&] { return result.has_value(); }, patience);
        return result;
    }
    // Reads the file back from disk, so it shows what was kept and not what the loader handed out.
    QList<DownloadableTheme> cacheNow() const
    {
        return ThemeListCache::read(cachePath()).list.themes;
    }

    ThemeListLoader loader{http, sound, clock};
    QObject context;
};

TEST_F(ThemeListTest, UsesACacheUpToSevenDaysOldAndFetchesAnOlderOne)
{
    tovana::test::ClosedPort closed;
    const struct {
        const char* name;
        double age;
        std::optional<Reply> server; // none: nothing listens
        // Whether the responder gets a request. It is false in the case without a server because
        // that load goes to the closed port instead.
        bool asks;
        QList<DownloadableTheme> want;
        QList<DownloadableTheme> cacheAfter;
    } cases[] = {
        {"6.9 days old: no request", 6.9, Reply::ok(plist(served), "text/xml"), false, cached, cached},
        {"7.1 days old: fetched and kept", 7.1, Reply::ok(plist(served), "text/xml"), true, served, served},
        {"7.1 days old, the server fails: the old cache", 7.1, Reply::withStatus(500, errorPage), true, cached, cached},
        {"7.1 days old, an error page with 200: the old cache", 7.1, Reply::ok(errorPage, "text/html"), true, cached,
         cached},
        {"7.1 days old, no server: the old cache", 7.1, std::nullopt, false, cached, cached},
        {"dated in the future: fetched", -1.0, Reply::ok(plist(served), "text/xml"), true, served, served},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since a successful fetch in an earlier case has replaced
        // both the content and the date.
        writeCache(plist(cached), c.age);
        const qsizetype before = responder.requests().size();
        if (c.server)
            serveList(*c.server);

        const auto got = load(c.server ? responder.site() : closed.site());
        ASSERT_TRUE(got);
        ASSERT_TRUE(got->has_value());
        EXPECT_EQ(**got, c.want);
        // The responder keeps the requests of earlier cases, so only growth since the start of
        // this one counts.
        EXPECT_EQ(responder.requests().size() > before, c.asks);
        EXPECT_EQ(cacheNow(), c.cacheAfter);
    }
    // A failed fetch stays silent when an old cache can stand in for it.
    EXPECT_TRUE(sound.beeps().isEmpty());
}

TEST_F(ThemeListTest, WithoutCacheOrServerThereIsNoList)
{
    tovana::test::ClosedPort closed;
    const auto got = load(closed.site());
    ASSERT_TRUE(got);
    // The callback still comes, with no list in it, and the failure leaves no empty cache behind.
    EXPECT_FALSE(got->has_value());
    EXPECT_FALSE(QFileInfo::exists(cachePath()));
}

TEST_F(ThemeListTest, AListWithAnotherStatusIsUsedButNotKept)
{
    // 203 is a success status with a proper list in the body, yet it is not the plain 200 of the
    // cases whose list is kept.
    serveList(Reply::withStatus(203, plist(served), "text/xml"));
    const auto got = load(responder.site());
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ(**got, served);
    EXPECT_FALSE(QFileInfo::exists(cachePath()));
}

TEST_F(ThemeListTest, KeepsOnlyTheEntriesItCanUse)
{
    // The second entry alone is usable. The others are a name that climbs out of the folder, an
    // entry with one text, and a name with a leading dot; the log counts entries from 1, so they
    // are 1, 3 and 4.
    const QVariantList hostile{QVariantList{u"../../.local/share/applications"_s, u"up and out"_s},
                               QVariantList{u"Fine"_s, u"a theme"_s}, QVariantList{u"one text"_s},
                               QVariantList{u".profile"_s, u"hidden"_s}};
    serveList(Reply::ok(tovana::PropertyList::toXml(hostile).valueOr({}), "text/xml"));
    tovana::test::LogCapture log;

    const auto got = load(responder.site());
    ASSERT_TRUE(got && got->has_value());
    const QList<DownloadableTheme> fine{{u"Fine"_s, u"a theme"_s}};
    EXPECT_EQ(**got, fine);
    EXPECT_EQ(cacheNow(), fine) << "what is kept is what is used";
    EXPECT_TRUE(log.containsPart(u"theme list: ignored entry 1: "_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.containsPart(u"theme list: ignored entry 3: "_s));
    EXPECT_TRUE(log.containsPart(u"theme list: ignored entry 4: "_s));
}

TEST_F(ThemeListTest, ADamagedCacheIsKeptAsideWhenReplaced)
{
    // At one day old the cache would be used by its age alone; it is the unreadable content that
    // forces the fetch.
    writeCache("not a property list", 1.0);
    serveList(Reply::ok(plist(served), "text/xml"));
    const auto got = load(responder.site());
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ(**got, served);
    EXPECT_EQ(cacheNow(), served);
    // The old bytes are not overwritten but stay under a name with "damaged-" and a varying
    // ending, hence the pattern.
    const QStringList kept =
        QDir(QFileInfo(cachePath()).path()).entryList({u"themes.plist.damaged-*"_s}, QDir::Files);
    EXPECT_EQ(kept.size(), 1);
}

} // namespace
