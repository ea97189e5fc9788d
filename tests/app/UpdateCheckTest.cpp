// The update-check panel of the main application: the check the application
// menu starts, the result alert and what its buttons open, the error sheet.

#include "AppFixture.h"
#include "ApplicationController.h"
#include "prefs/PrefsUpdateDelegate.h"

#include "NetworkAddresses.h"
#include "TestSupport.h"
#include "VersionInfoReply.h"

#include "dialogs/AlertPanel.h"
#include "settings/SettingsDomain.h"

#include <QWidget>

using namespace Qt::StringLiterals;
using Answer = tovana::AlertPanel::Answer;

namespace {

// Stored as the setting that holds the page's address, and compared at the end of the first test
// with the address asked for, so the query part has to come through unchanged.
const QString versionPage = u"http://updates.test/macpad.php?pid=28"_s;

QByteArray versionInfo(const QByteArray& entries) { return tovana::test::versionInfoReply(entries); }

class UpdateCheckTest : public AppFixture {
protected:
    // The application menu's command, answered with reply.
    PrefsUpdateDelegate& checkAnswered(const QByteArray& reply, const QByteArray& contentType = "text/xml")
    {
        // The address has to be in the settings before the command runs, because the request goes
        // out to whatever is stored there.
        suite().setValue(NetworkAddressKey::VersionCheck, versionPage);
        controller().CheckForUpdates();
        PrefsUpdateDelegate& panel = *controller().updatePanel();
        // The request stays open until the fake network answers it on the next line, so this is
        // the moment to see the panel busy.
        EXPECT_TRUE(panel.isChecking());
        EXPECT_TRUE(http.answerWith(200, reply, contentType));
        // Handles what the answer has set going, so that callers can look at the alert and the
        // spinner as soon as they get the panel.
        drain();
        return panel;
    }
};

TEST_F(UpdateCheckTest, TheResultAlertsButtonsOpenOnlyWebAddresses)
{
    // The download key holds an array here and a plain string in the file address row below. With
    // an array only the first address may open.
    const QByteArray twoDownloads = "<key>productDownloadURL</key><array><string>https://maker.test/first.deb</string>"
                                    "<string>https://maker.test/second.deb</string></array>\n"
                                    "<key>productPageURL</key><string>https://maker.test/tovana</string>\n";
    const struct {
        const char* name;
        QByteArray entries;
        Answer answer;
        QStringList opened;
    } cases[] = {
        {"Download opens the first address", twoDownloads, Answer::First, {u"https://maker.test/first.deb"_s}},
        {"More Info opens the product page", twoDownloads, Answer::Second, {u"https://maker.test/tovana"_s}},
        {"Cancel opens nothing", twoDownloads, Answer::Third, {}},
        {"a file address opens nothing", "<key>productDownloadURL</key><string>file:///etc/passwd</string>\n",
         Answer::First, {}},
        {"a page of another scheme opens nothing", "<key>productPageURL</key><string>ssh://maker.test/</string>\n",
         Answer::Second, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of opened addresses grows from row to row. After Download and More Info it
        // holds two, so the Cancel row compares what follows index 2, which is nothing.
        const qsizetype before = desktop.openedAddresses().size();
        // The notes carry "%@" and "%1" because text that went through a formatting call would
        // come out changed. They have to reach the alert as they were sent.
        checkAnswered(versionInfo("<key>productVersion</key><string>9.1</string>\n"
                                  "<key>productReleaseNotes</key><string>100% faster %@ %1</string>\n"
                                  + c.entries));
        // Exactly one also shows that the answer in the previous row took its alert away.
        ASSERT_EQ(alerts.open().size(), 1);
        const tovana::AlertPanel::Alert alert = alerts.open().first().alert;
        EXPECT_EQ(alert.title, u"9.1"_s) << "the bare version";
        EXPECT_EQ(alert.message, u"100% faster %@ %1"_s);
        EXPECT_EQ(alert.first, u"Download"_s);
        EXPECT_EQ(alert.second, u"More Info Website"_s);
        EXPECT_EQ(alert.third, u"Cancel"_s);
        // A result stands as an alert of its own, while an error is a sheet on the panel.
        EXPECT_FALSE(alerts.open().first().sheet);
        alerts.answer(c.answer);
        EXPECT_EQ(desktop.openedAddresses().mid(before), c.opened);
    }
    EXPECT_EQ(http.asked().first().address.toString(), versionPage);
}

TEST_F(UpdateCheckTest, TheCurrentVersionStillOffersItsDownload)
{
    // Read from the bundle, so the reply matches the running application whatever its version is.
    const QString version = appBundle.bundle().infoValue(u"CFBundleShortVersionString"_s).toString();
    // With an empty version the title comparison below would prove nothing.
    ASSERT_FALSE(version.isEmpty());
    const PrefsUpdateDelegate& panel =
        checkAnswered(versionInfo("<key>productVersion</key><string>" + version.toUtf8() + "</string>\n"
                                  "<key>productDownloadURL</key><string>https://maker.test/same.deb</string>\n"));
    EXPECT_FALSE(panel.isChecking()) << "the spinner stops with the answer";
    EXPECT_TRUE(panel.window()->isVisible());
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().first().alert.title, u"You have the current version "_s + version);
    alerts.answer(Answer::First);
    EXPECT_EQ(desktop.openedAddresses(), QStringList{u"https://maker.test/same.deb"_s});
}

TEST_F(UpdateCheckTest, ErrorsComeAsASheetOnThePanel)
{
    // The replies fail at three depths: no property list at all, a list whose root is no
    // dictionary, and a dictionary whose version is no string. The last two share one message.
    const struct {
        const char* name;
        QByteArray reply;
        QString message;
    } cases[] = {
        {"no property list", "<html>Log in to the hotel network</html>", u"File isn't valid XML"_s},
        {"an array root", "<plist version=\"1.0\"><array><string>9.1</string></array></plist>",
         u"File isn't correct syntax"_s},
        {"an integer version", versionInfo("<key>productVersion</key><integer>9</integer>\n"),
         u"File isn't correct syntax"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrefsUpdateDelegate& panel = checkAnswered(c.reply);
        EXPECT_FALSE(panel.isChecking());
        ASSERT_EQ(alerts.open().size(), 1);
        const auto& shown = alerts.open().first();
        EXPECT_TRUE(shown.sheet);
        EXPECT_EQ(shown.window.data(), panel.window());
        EXPECT_EQ(shown.alert.title, u"Version check error."_s);
        EXPECT_EQ(shown.alert.message, c.message);
        EXPECT_EQ(shown.alert.first, u"OK"_s);
        EXPECT_TRUE(shown.alert.second.isEmpty());
        // Closes the sheet, so that the next row again finds a single alert.
        alerts.answer(Answer::First);
    }
    // The first button opens the download in a result alert, but in the error sheet it only
    // dismisses.
    EXPECT_TRUE(desktop.openedAddresses().isEmpty());
}

} // namespace
