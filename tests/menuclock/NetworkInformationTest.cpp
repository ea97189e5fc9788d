// The clock's network information and update check, on the clock extra with
// a fake HTTP client, identity, clipboard and alerts.

#include "ClockExtraFixture.h"
#include "VersionInfoReply.h"

#include "MenuBarFlags.h"
#include "NetworkAddresses.h"
#include "TovanaNotifications.h"

#include "dialogs/AlertPanel.h"
#include "http/FakeHttpClient.h"
#include "menubar/MenuItemTag.h"
#include "network/NetworkChangeSource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = tovana::AlertPanel::Answer;

namespace {

// The three services get different hosts, so the list of asked pages tells which service a request
// was meant for.
const QString primaryPage = u"http://primary.test/tovana/ExtIP.php"_s;
const QString fallbackPage = u"http://fallback.test/"_s;
const QString versionPage = u"http://updates.test/macpad.php?pid=28"_s;
// The name under which the fake network keeps the addresses of eth0, and also the name announced
// when they change.
const QString eth0 = tovana::NetworkChangeSource::keyFor(u"eth0", false);

QByteArray versionInfo(const QByteArray& entries) { return tovana::test::versionInfoReply(entries); }

// Runs the clock against fakes that answer only when told to. A test loads the clock, causes a
// request by changing the interface or calling an action, answers it through fakes.http, and calls
// settle() so that the clock handles the answer. What shows up on a tick, such as the tool tip,
// also needs the test clock moved on with tickAt() or advance().
class NetworkInformationTest : public ClockExtraFixture {
protected:
    // The clock at 10:15:30 on Saturday 19 December, with the network
    // information as asked, the services' addresses of the test, and the
    // welcome already shown.
    TovanaMenu& load(int barFlags, bool networkInformation)
    {
        // The settings are stored before the base class builds the clock, so that it starts with
        // them. Tests may call this more than once; each call loads the clock anew with the flags
        // given.
        suite().setValue(u"MenuBarOptBits"_s, barFlags);
        suite().setValue(u"NetInfoEnabled"_s, networkInformation);
        suite().setValue(u"CustomDate"_s, u"%a %1d %b"_s);
        suite().setValue(u"WelcomeDisplayed"_s, true);
        suite().setValue(NetworkAddressKey::ExternalIPPage, primaryPage);
        suite().setValue(NetworkAddressKey::ExternalIPFallbackPage, fallbackPage);
        suite().setValue(NetworkAddressKey::VersionCheck, versionPage);
        EXPECT_TRUE(suite().synchronise().ok());
        return ClockExtraFixture::load("2026-12-19T10:15:30Z");
    }

    // Runs what the fakes' answers queued.
    void settle()
    {
        // Several passes, because handling one event can queue another: an answer may lead to a
        // new request or an alert.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        flush();
    }

    QStringList askedPages() const
    {
        // The requests in the order they were made. Answered and failed ones stay in the list, so
        // its size counts all requests since the start of the test.
        QStringList pages;
        for (const tovana::HttpRequest& request : fakes.http.asked())
            pages << request.address.toString();
        return pages;
    }

    void interfaceHas(const QStringList& addresses)
    {
        // With no addresses the entry is removed altogether instead of being stored as an empty
        // list. The values change first and the announcement follows, so whoever reacts to it
        // reads the new state.
        if (addresses.isEmpty())
            fakes.network.values.remove(eth0);
        else
            fakes.network.values.insert(eth0, QVariantMap{{u"Addresses"_s, addresses}});
        fakes.network.change({eth0});
        settle();
    }

    QStringList helpItems() const
    {
        QStringList titles;
        const QList<QAction*> items = extra->menu()->actions();
        // Only the submenu with this title is listed, so positions in the result are positions in
        // the Help menu.
        for (const QAction* item : items)
            if (item->menu() && item->text() == u"Help Menu..."_s)
                for (const QAction* entry : item->menu()->actions())
                    titles << entry->text();
        return titles;
    }

    QAction* helpItem(const QString& title) const
    {
        // Searches all submenus, not just Help, and returns the first entry with that title, or
        // null if there is none.
        for (const QAction* item : extra->menu()->actions())
            if (item->menu())
                for (QAction* entry : item->menu()->actions())
                    if (entry->text() == title)
                        return entry;
        return nullptr;
    }

    // To the tick of that second (it fires a little after the second begins).
    void tickAt(const char* at)
    {
        advanceTo(at);
        advance(50ms);
    }

    // Collects log messages, for the test that expects the loss of an address to be logged.
    tovana::test::LogCapture log;
};

// As the bundle's strings table has them: every line indented alike.
const QString names = u"\tCurrent User: anna\n\tComputer Name: Anna's Laptop\n\tLocal Host: anna-laptop\n"_s;

TEST_F(NetworkInformationTest, TheToolTipReadsAsEachCaseAsks)
{
    // With the information off, the tool tip shows the date when the bar does not: for the time
    // alone or the analog icon. When the bar already has time and date, it shows the product's
    // name. With the information on, the names and addresses take that place, and the analog icon
    // puts the date in front of them.
    const int timeAndDate = MenuBarFlags::ShowTime | MenuBarFlags::ShowDate;
    const struct {
        const char* name;
        int flags;
        bool networkInformation;
        bool known; // the identity knows the names
        QString want;
    } cases[] = {
        {"off, time and date in the bar", timeAndDate, false, true, u"Tovana International Clock, Stocks & Calendar"_s},
        {"off, the analog icon", timeAndDate | MenuBarFlags::AnalogIcon, false, true, u"Sat 19 Dec\n"_s},
        {"off, the time alone", MenuBarFlags::ShowTime, false, true, u"Sat 19 Dec\n"_s},
        {"on, no address yet", timeAndDate, true, true, names + u"\n\tExternal IP: N/A"_s},
        {"on, the analog icon", MenuBarFlags::AnalogIcon | timeAndDate, true, true,
         u"Sat 19 Dec\n"_s + names + u"\n\tExternal IP: N/A"_s},
        {"on, the system tells no names", timeAndDate, true, false,
         u"\tCurrent User: no user\n\tComputer Name: not defined\n\tLocal Host: not defined\n\n\tExternal IP: N/A"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names are set before the clock is loaded, so that its first tool tip has them. Null
        // strings stand for a system that tells nothing and lead to "no user" and "not defined".
        fakes.identity.user = c.known ? u"anna"_s : QString();
        fakes.identity.computer = c.known ? u"Anna's Laptop"_s : QString();
        fakes.identity.host = c.known ? u"anna-laptop"_s : QString();
        load(c.flags, c.networkInformation);
        settle();
        EXPECT_EQ(extra->toolTip(), c.want);
    }
}

TEST_F(NetworkInformationTest, ShowsTheAddressesAtTheNextRefreshAfterANetworkChange)
{
    fakes.identity.user = u"anna"_s;
    fakes.identity.computer = u"Anna's Laptop"_s;
    fakes.identity.host = u"anna-laptop"_s;
    load(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, true);
    settle();
    // The state without addresses: it is expected before the first change and again after the
    // interface has lost its addresses.
    const QString none = names + u"\n\tExternal IP: N/A"_s;
    ASSERT_EQ(extra->toolTip(), none);

    interfaceHas({u"192.168.1.9"_s, u"192.168.1.4"_s});
    ASSERT_EQ(askedPages(), QStringList{primaryPage}) << "a new interface address asks for the external one";
    // The line break at the end of the reply must not reach the tool tip.
    ASSERT_TRUE(fakes.http.answerWith(200, "203.0.113.7\n"));
    settle();
    // The answer is in, yet at second 35 the tool tip is still the old one, and second 36 brings
    // the new one. The next refresh checked below is at second 51, fifteen seconds later.
    tickAt("2026-12-19T10:15:35Z");
    EXPECT_EQ(extra->toolTip(), none) << "the tool tip waits for its refresh window";
    tickAt("2026-12-19T10:15:36Z");
    const QString found =
        names + u"\n\tExternal IP: 203.0.113.7\n\tInternal IP: 192.168.1.9\n\tInternal IP: 192.168.1.4"_s;
    EXPECT_EQ(extra->toolTip(), found);

    // The interface loses its address: the addresses go at the next window.
    tickAt("2026-12-19T10:15:40Z");
    // The addresses go away just after second 40. The tool tip still shows them at second 50 and
    // drops them at 51.
    interfaceHas({});
    tickAt("2026-12-19T10:15:50Z");
    EXPECT_EQ(extra->toolTip(), found);
    tickAt("2026-12-19T10:15:51Z");
    EXPECT_EQ(extra->toolTip(), none);
    EXPECT_TRUE(log.contains(u"lost IP Address"_s));
}

TEST_F(NetworkInformationTest, AChangeWithTheInformationOffForgetsTheAddresses)
{
    // Starts with the information on, so that there is an external address to forget.
    load(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, true);
    interfaceHas({u"10.0.0.2"_s});
    ASSERT_TRUE(fakes.http.answerWith(200, "203.0.113.7"));
    settle();
    ASSERT_EQ(extra->externalAddress(), u"203.0.113.7"_s);

    // The text holds menu flags, item flags and the network switch; the last 0 turns the
    // information off while the clock keeps running.
    post(TovanaMenuBarPrefsChangeNotification, u"3 0 0"_s);
    // This change makes the clock drop the external address it knew, but starts no request. The
    // one request counted below is the one from the start of the test.
    interfaceHas({u"10.0.0.3"_s});
    EXPECT_EQ(extra->externalAddress(), QString());
    EXPECT_EQ(fakes.http.asked().size(), 1) << "with the information off no check starts";

    // Switched on again: a check starts at once, and the tool tip shows no
    // address until it answers.
    post(TovanaMenuBarPrefsChangeNotification, u"3 0 1"_s);
    EXPECT_EQ(askedPages(), (QStringList{primaryPage, primaryPage}));
    advance(1s);
    // Only the end is compared, because this test sets no names. Ending there also means that no
    // internal address is listed, although the interface has 10.0.0.3.
    EXPECT_TRUE(extra->toolTip().endsWith(u"\n\tExternal IP: N/A"_s)) << extra->toolTip().toStdString();
}

TEST_F(NetworkInformationTest, RetriesAlternateBetweenThePagesThenStop)
{
    // The information is off here: asking by hand works without it.
    load(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, false);
    extra->ManualIPGet();
    EXPECT_TRUE(fakes.clipboard.texts.isEmpty()) << "no address known: nothing is copied";
    // Failures 0 and 2 are time-outs on the primary page; failures 1 and 3 are replies from the
    // fallback page with status 200 and an empty body. Both kinds count as failures and move on to
    // the other page. The settle() before each answer lets the next request go out first.
    for (int failure = 0; failure < 4; ++failure) {
        SCOPED_TRACE(failure);
        settle();
        ASSERT_TRUE(failure % 2 ? fakes.http.answerWith(200, {}) : fakes.http.failWith(tovana::HttpReply::Error::TimedOut));
        settle();
    }
    EXPECT_EQ(askedPages(), (QStringList{primaryPage, fallbackPage, primaryPage, fallbackPage}));
    EXPECT_TRUE(fakes.http.open().isEmpty()) << "the fourth failure ends the check";
    EXPECT_TRUE(fakes.alerts.open().isEmpty()) << "a failed address check is silent";

    // "Get IP Address" starts a new check, which finds the address.
    extra->ManualIPGet();
    ASSERT_EQ(fakes.http.open().size(), 1);
    // The address is picked out of the surrounding page text, so a whole HTML page will do as a
    // reply.
    ASSERT_TRUE(fakes.http.answerWith(200, "<html><body>Current IP Address: 198.51.100.2</body></html>"));
    settle();
    EXPECT_EQ(extra->externalAddress(), u"198.51.100.2"_s);

    // Copied, and a new check starts; while it runs the item only copies.
    extra->ManualIPGet();
    // The first of these two calls copies the address and starts a check. The second finds that
    // check still running, so it copies again and starts nothing.
    extra->ManualIPGet();
    EXPECT_EQ(fakes.clipboard.texts, (QStringList{u"198.51.100.2"_s, u"198.51.100.2"_s}));
    // Four failed requests, one that found the address, and the one started by the first of the
    // last two calls.
    EXPECT_EQ(fakes.http.asked().size(), 6);
}

TEST_F(NetworkInformationTest, TheHelpMenuOffersTheAddressOnlyWithTheInformationOn)
{
    // Loaded twice, first with the information off and then on. The update check must be in the
    // menu both times, the address item only the second time.
    load(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, false);
    EXPECT_EQ(helpItem(u"Get IP Address"_s), nullptr);
    ASSERT_NE(helpItem(u"Check for Updates"_s), nullptr);
    load(MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, true);
    const QStringList items = helpItems();
    // Each item must come directly after its neighbour. A title that is not in the list has index
    // -1, so an item that is missing fails the check.
    EXPECT_EQ(items.indexOf(u"Get IP Address"_s), items.indexOf(u"Set Time Zone..."_s) + 1);
    EXPECT_EQ(items.indexOf(u"Check for Updates"_s), items.indexOf(u"E-mail feedback..."_s) + 1);

    QAction* getAddress = helpItem(u"Get IP Address"_s);
    ASSERT_NE(getAddress, nullptr);
    EXPECT_EQ(tovana::menuTag(getAddress), TovanaMenu::fixedItemTag);
    // Counted just before the click, because loading with the information on may already have
    // asked for a page.
    const qsizetype before = fakes.http.asked().size();
    getAddress->trigger();
    EXPECT_EQ(fakes.http.asked().size(), before + 1);
    helpItem(u"Check for Updates"_s)->trigger();
    EXPECT_EQ(fakes.http.asked().last().address.toString(), versionPage);
}

TEST_F(NetworkInformationTest, TheUpdateAlertsButtonsOpenOnlyWebAddresses)
{
    // A download entry may be a single string or a list of strings. With a list, the Download
    // button opens the first.
    const QByteArray twoDownloads = "<key>productDownloadURL</key><array><string>https://maker.test/first.deb</string>"
                                    "<string>https://maker.test/second.deb</string></array>\n";
    const QByteArray page = "<key>productPageURL</key><string>https://maker.test/tovana</string>\n";
    // The last three cases press a button that has no web address behind it: a file address, a
    // mail address, or none at all. The alert still appears, but the desktop must not be asked to
    // open anything.
    const struct {
        const char* name;
        QByteArray entries;
        Answer answer;
        QStringList opened;
    } cases[] = {
        {"Download opens the first address", twoDownloads + page, Answer::First, {u"https://maker.test/first.deb"_s}},
        {"More Info opens the product page", twoDownloads + page, Answer::Second, {u"https://maker.test/tovana"_s}},
        {"Cancel opens nothing", twoDownloads + page, Answer::Third, {}},
        {"a file address opens nothing",
         "<key>productDownloadURL</key><string>file:///home/anna/.ssh/id_rsa</string>\n", Answer::First, {}},
        {"a mail address opens nothing", "<key>productPageURL</key><string>mailto:x@maker.test</string>\n",
         Answer::Second, {}},
        {"no address opens nothing", {}, Answer::First, {}},
    };
    load(MenuBarFlags::ShowTime, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of opened addresses grows over all cases, so only what was added after this
        // point belongs to the current one.
        const qsizetype openedBefore = desktop.openedAddresses().size();
        extra->CheckForUpdates();
        // Exactly one request is open, since the check of the case before has been answered.
        ASSERT_EQ(fakes.http.open().size(), 1);
        ASSERT_TRUE(fakes.http.answerWith(
            200, versionInfo("<key>productVersion</key><string>9.1</string>\n"
                             "<key>productReleaseNotes</key><string>Faster: 100% %@ %d</string>\n"
                             + c.entries)));
        settle();
        ASSERT_EQ(fakes.alerts.open().size(), 1);
        // Kept as a copy, because the entry leaves the list of open alerts once it is answered.
        const tovana::AlertPanel::Alert alert = fakes.alerts.open().first().alert;
        EXPECT_EQ(alert.title, u"9.1"_s) << "a newer version's title is its bare text";
        EXPECT_EQ(alert.message, u"Faster: 100% %@ %d"_s);
        EXPECT_EQ(alert.first, u"Download"_s);
        EXPECT_EQ(alert.second, u"More Info...Website"_s);
        EXPECT_EQ(alert.third, u"Cancel"_s);
        // The alert stands on its own and is not attached to a window.
        EXPECT_FALSE(fakes.alerts.open().first().sheet);
        fakes.alerts.answer(c.answer);
        EXPECT_EQ(desktop.openedAddresses().mid(openedBefore), c.opened);
    }
    EXPECT_EQ(fakes.http.asked().first().address.toString(), versionPage);
}

TEST_F(NetworkInformationTest, TheUpdateCheckTellsTheCurrentVersionAndItsErrors)
{
    load(MenuBarFlags::ShowTime, false);
    // Read from the bundle, so the test still holds when the clock's version number changes.
    const QString version = extra->bundle().infoValue(u"CFBundleShortVersionString"_s).toString();
    ASSERT_FALSE(version.isEmpty());

    extra->CheckForUpdates();
    // The reply gives the clock's own version in capitals. If the version has letters, it must
    // still count as the same one, and the title shows it as the reply spells it.
    ASSERT_TRUE(fakes.http.answerWith(
        200, versionInfo("<key>productVersion</key><string>" + version.toUpper().toUtf8() + "</string>\n"
                         "<key>productDownloadURL</key><string>https://maker.test/same.deb</string>\n")));
    settle();
    ASSERT_EQ(fakes.alerts.open().size(), 1);
    EXPECT_EQ(fakes.alerts.open().first().alert.title, u"You have the current version "_s + version.toUpper());
    fakes.alerts.answer(Answer::First);
    EXPECT_EQ(desktop.openedAddresses(), QStringList{u"https://maker.test/same.deb"_s}) << "Download opens it all the same";

    // Counted before the second check, so that exactly one new beep can be tied to the error.
    const qsizetype beeps = fakes.sounds.beeps().size();
    extra->CheckForUpdates();
    // A login page of a network that answers in place of the real server: the status is 200, but
    // the body is no version list. It must give an error and not be taken for an update.
    ASSERT_TRUE(fakes.http.answerWith(200, "<html>Please log in to the hotel network</html>", "text/html"));
    settle();
    ASSERT_EQ(fakes.alerts.open().size(), 1);
    const tovana::AlertPanel::Alert error = fakes.alerts.open().first().alert;
    EXPECT_EQ(error.title, u"Version check error"_s);
    EXPECT_EQ(error.message, u"File isn't valid XML"_s);
    EXPECT_EQ(error.first, u"OK"_s);
    // An empty second title means that the error has only its OK button to press.
    EXPECT_TRUE(error.second.isEmpty());
    EXPECT_EQ(fakes.sounds.beeps().size(), beeps + 1);
}

TEST_F(NetworkInformationTest, UnloadingClosesTheAlertAndAbortsTheCheck)
{
    load(MenuBarFlags::ShowTime, false);
    extra->CheckForUpdates();
    extra->ManualIPGet();
    // Two requests are open, and this answer goes to the version check, which was asked first. The
    // address request stays open, so that unloading finds one alert and one request to clean up.
    ASSERT_TRUE(fakes.http.answerWith(200, versionInfo("<key>productVersion</key><string>9.1</string>\n")));
    settle();
    ASSERT_EQ(fakes.alerts.open().size(), 1);
    extra->willUnload();
    EXPECT_TRUE(fakes.http.open().isEmpty()) << "the address request went with the fetcher";
    // The fake keeps its entry for the alert; what must be gone is the object the alert was opened
    // for, so no answer can reach an unloaded clock.
    EXPECT_TRUE(fakes.alerts.open().first().context.isNull()) << "the alert went with it";
}

// The real alert, which never blocks: the clock goes on ticking while it is
// up, and its Download button opens the first address.
TEST_F(NetworkInformationTest, TheClockKeepsTickingWhileTheAlertIsOpen)
{
    // Set before the clock is loaded, so that its alerts go to the real panel.
    fakes.realAlerts = &tovana::AlertPanel::system();
    // Seconds in the format make the shown time differ after each tick; without them the count
    // below would come to 1 within a single minute.
    suite().setValue(u"CustomTime"_s, u"%H:%M:%S"_s);
    load(MenuBarFlags::ShowTime, false);
    extra->CheckForUpdates();
    ASSERT_TRUE(fakes.http.answerWith(
        200, versionInfo("<key>productVersion</key><string>9.1</string>\n"
                         "<key>productDownloadURL</key><array><string>https://maker.test/first.deb</string>"
                         "<string>https://maker.test/second.deb</string></array>\n")));
    settle();
    QMessageBox* box = nullptr;
    // Waits in real time while events are processed, until the message box is visible. The test
    // clock does not move on during this.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                box = shown;
        return box != nullptr;
    }));
    EXPECT_EQ(box->windowTitle(), u"9.1"_s);

    advance(100ms); // past the tick of this second
    // One reading now and one after each of three further seconds. With duplicates removed, four
    // must be left; a clock held up by the alert would repeat a time and give fewer.
    QStringList shownTimes{extra->accessibleName()};
    for (int second = 0; second < 3; ++second) {
        advance(1s);
        shownTimes << extra->accessibleName();
    }
    shownTimes.removeDuplicates();
    EXPECT_EQ(shownTimes.size(), 4) << shownTimes.join(u" | "_s).toStdString();

    QAbstractButton* download = nullptr;
    // The button is found by its title, so the test does not depend on the order in which the box
    // arranges its buttons.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == u"Download"_s)
            download = button;
    ASSERT_NE(download, nullptr);
    download->click();
    // The click may take effect only once further events have run, so the test waits for the
    // address before comparing it. The second address of the list must not be opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.openedAddresses().isEmpty(); }));
    EXPECT_EQ(desktop.openedAddresses(), QStringList{u"https://maker.test/first.deb"_s});
}

} // namespace
