/*
 * Checks the feedback mail from the facts it reports to the mailto address handed to the desktop.
 * Most tests start from fixed facts, so the expected subject and body can be written out in full.
 * The later ones go through the sending call, with a virtual clock for the time zone and a
 * recording desktop that keeps the address instead of opening it. The recipient is either passed
 * in or taken from a setting, and a bad one must end in a log line with nothing opened.
 */
#include "kelFeedback.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed facts keep the expected texts free of the machine's system, zone and Qt version. Tests
// change a single field of their own copy.
kelFeedback::Facts newYorkFacts()
{
    kelFeedback::Facts facts;
    facts.product = u"Tovana 2"_s;
    facts.version = u"2.1"_s;
    facts.system = u"Debian GNU/Linux 12 (bookworm)"_s;
    facts.mediaVersion = u"6.4.2"_s;
    facts.zoneName = u"America/New_York"_s;
    facts.zoneAbbreviation = u"EST"_s;
    // The offset is in seconds east of Greenwich: -18000 / 3600 is -5, shown as -5.00.
    facts.zoneOffsetSeconds = -18000;
    return facts;
}

// Full decoding gives the text as a mail program would see it. QUrlQuery does not turn a plus sign
// into a space, so a plus has to come back as a plus.
QString itemOf(const QUrl& url, const QString& key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

TEST(Feedback, TheBodyTellsSystemProductZoneAndQtVersion)
{
    EXPECT_EQ(kelFeedback::subject(newYorkFacts()), u"Tovana 2 2.1 Feedback"_s);
    EXPECT_EQ(kelFeedback::body(newYorkFacts()),
              u"I am using Debian GNU/Linux 12 (bookworm) with Tovana 2 2.1.\n\n"
              u"My Local Time Zone: America/New_York [EST, GMT: -5.00]\n"
              u"Qt Version: 6.4.2\n\nFeedback / Bug Report:\n\n"_s);
}

TEST(Feedback, HalfHourZonesKeepTheirFractionWhateverTheLocale)
{
    // German writes a decimal comma. A number formatted by the locale would read 5,50 and fail the
    // check below.
    tovana::test::ScopedLocale german("de_DE.UTF-8");
    kelFeedback::Facts facts = newYorkFacts();
    // 19800 / 3600 is 5.5, shown with two decimals and without a plus sign.
    facts.zoneOffsetSeconds = 19800;
    EXPECT_TRUE(kelFeedback::body(facts).contains(u"GMT: 5.50]"_s));
}

// Each product name holds characters that have a meaning in an address or cannot stand in one. The
// test looks first at the encoded text, then at the decoded fields.
TEST(Feedback, TheAddressEncodesEveryTextSoItComesBackWhole)
{
    const struct {
        const char* name;
        const char* product;
    } cases[] = {
        {"plain", "Tovana 2"},
        {"ampersand", "Tovana & Co"},
        {"hash", "Tovana #2"},
        {"question mark and equals", "Tovana? a=b"},
        {"plus and percent", "Tovana+ 100%"},
        {"newline", "Tovana\nBcc: someone@else.example"},
        {"non-ASCII", "Tovänä Ω 時計"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kelFeedback::Facts facts = newYorkFacts();
        facts.product = QString::fromUtf8(c.product);
        const QUrl url = kelFeedback::address(facts, u"help@norvane.example"_s);
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.scheme(), u"mailto"_s);
        EXPECT_EQ(url.path(), u"help@norvane.example"_s);
        // A hash sign left as it is would begin a fragment and cut the rest off the query.
        EXPECT_FALSE(url.hasFragment());

        const QString encoded = url.toString(QUrl::FullyEncoded);
        const QString query = encoded.mid(encoded.indexOf(u'?') + 1);
        // The only ampersand allowed is the one between subject and body. The one in "Tovana & Co"
        // must be percent-encoded, or it would begin a third field.
        EXPECT_EQ(query.count(u'&'), 1) << encoded.toStdString();
        for (const QChar c2 : query)
            EXPECT_TRUE(c2.unicode() < 0x80 && c2 != u'#' && c2 != u'?' && c2 != u'+' && !c2.isSpace())
                << encoded.toStdString();

        QUrlQuery items(url);
        EXPECT_EQ(items.queryItems().size(), 2);
        EXPECT_EQ(itemOf(url, u"subject"_s), kelFeedback::subject(facts));
        // A line break in the subject could start another mail header, such as the Bcc of the
        // newline case, so the subject must not carry one.
        EXPECT_FALSE(itemOf(url, u"subject"_s).contains(u'\n'));
        // Line breaks in a mailto body are CR LF, while the plain body uses LF alone. They are
        // converted back before the two are compared.
        QString body = itemOf(url, u"body"_s);
        EXPECT_TRUE(body.contains(u"\r\n"_s));
        EXPECT_EQ(body.replace(u"\r\n"_s, u"\n"_s), kelFeedback::body(facts));
    }
}

TEST(Feedback, TheKnownCaseIsEncodedByteForByte)
{
    // The expected text stops before the Qt version line; the round trip above covers the rest of
    // the body.
    const QString encoded = kelFeedback::address(newYorkFacts(), u"help@norvane.example"_s).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(encoded.startsWith(u"mailto:help@norvane.example?subject=Tovana%202%202.1%20Feedback&body="
                                   u"I%20am%20using%20Debian%20GNU%2FLinux%2012%20%28bookworm%29%20with%20"
                                   u"Tovana%202%202.1.%0D%0A%0D%0AMy%20Local%20Time%20Zone%3A%20"
                                   u"America%2FNew_York%20%5BEST%2C%20GMT%3A%20-5.00%5D%0D%0A"_s))
        << encoded.toStdString();
}

TEST(Feedback, SendingHandsTheMailToTheDesktopOrLogsABadAddress)
{
    tovana::VirtualClock clock;
    // The zone is set on the clock, which is where the mail takes it from.
    clock.setSystemTimeZone(QTimeZone("America/New_York"));
    {
        tovana::RecordingDesktopServices desktop;
        kelFeedback::kelSendFeedBackViaMail(u"2.1"_s, u"Tovana 2"_s, clock, desktop, u"help@norvane.example"_s);
        // Stops here if nothing was handed over, since the next line reads the first request.
        ASSERT_EQ(desktop.requests().size(), 1);
        const QUrl sent(desktop.requests().at(0).path);
        EXPECT_EQ(itemOf(sent, u"subject"_s), u"Tovana 2 2.1 Feedback"_s);
        // The check ends at the bracket because the abbreviation depends on the date the clock
        // shows.
        EXPECT_TRUE(itemOf(sent, u"body"_s).contains(u"My Local Time Zone: America/New_York ["_s));
        EXPECT_TRUE(itemOf(sent, u"body"_s).contains(u"Qt Version: "_s + QString::fromLatin1(qVersion())));
    }
    // Recipients that must be refused: none at all, one without an at sign, one that would bring
    // its own query and so add a field to the mail, and one with a space.
    for (const char* to : {"", "no-at-sign", "a@b?cc=x", "a b@c"}) {
        SCOPED_TRACE(to);
        tovana::RecordingDesktopServices desktop;
        tovana::test::LogCapture log;
        kelFeedback::kelSendFeedBackViaMail(u"2.1"_s, u"Tovana 2"_s, clock, desktop, QString::fromUtf8(to));
        EXPECT_TRUE(desktop.requests().isEmpty());
        EXPECT_TRUE(log.contains(u"Bad feedback URL: "_s + QString::fromUtf8(to))) << log.lines().join(u'\n').toStdString();
    }
}

// The zone of the mail is the clock's, at the clock's time: daylight saving
// shows in the abbreviation and the offset.
TEST(Feedback, TheZoneLineIsTheClocksZoneAtTheClocksTime)
{
    tovana::test::ScopedTimeZone machine("Asia/Tokyo"); // never read
    tovana::VirtualClock clock;
    clock.setSystemTimeZone(QTimeZone("America/New_York"));
    const struct {
        const char* at;
        const char* line;
    } cases[] = {
        {"2024-01-15T12:00:00Z", "My Local Time Zone: America/New_York [EST, GMT: -5.00]"},
        {"2024-07-15T12:00:00Z", "My Local Time Zone: America/New_York [EDT, GMT: -4.00]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // The trailing Z makes these times UTC. Noon UTC is 07:00 in New York in January and 08:00
        // in July, hence -5.00 and -4.00.
        clock.setNow(QDateTime::fromString(QString::fromLatin1(c.at), Qt::ISODate));
        EXPECT_TRUE(kelFeedback::body(kelFeedback::currentFacts(u"Tovana 2"_s, u"2.1"_s, clock))
                        .contains(QString::fromLatin1(c.line)));
    }
}

// The mail goes to the suite's "SupportEmailAddress" setting, or to the
// built-in address while the setting names none.
TEST(Feedback, TheSupportAddressIsASettingWithTheBuiltInAddressAsDefault)
{
    // Comes before the settings are touched, so that the values written below stay out of the real
    // home.
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock;
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    const struct {
        const char* name;
        QVariant setting; // invalid: absent
        QString to;
    } cases[] = {
        {"absent", {}, kelFeedback::defaultSupportAddress()},
        {"empty", u""_s, kelFeedback::defaultSupportAddress()},
        {"not a text", 42, kelFeedback::defaultSupportAddress()},
        {"an address", u"support@example.org"_s, u"support@example.org"_s},
    };
    // Pins the built-in address as text. Without this, the rows that fall back to it would only
    // compare the function with itself.
    EXPECT_EQ(kelFeedback::defaultSupportAddress(), u"tovana-feedback@norvane.example"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid variant stands for "absent", so the key is removed instead of being stored
        // without a value.
        if (c.setting.isValid())
            suite.setValue(u"SupportEmailAddress"_s, c.setting);
        else
            suite.remove(u"SupportEmailAddress"_s);
        ASSERT_TRUE(suite.synchronise().ok());
        EXPECT_EQ(kelFeedback::supportAddress(), c.to);
        tovana::RecordingDesktopServices desktop;
        // The call leaves the recipient out, so the mail itself must follow the setting and not
        // only the lookup checked above.
        kelFeedback::kelSendFeedBackViaMail(u"2.1"_s, u"Tovana 2"_s, clock, desktop);
        ASSERT_EQ(desktop.requests().size(), 1);
        // In a mailto address the path is the recipient.
        EXPECT_EQ(QUrl(desktop.requests().at(0).path).path(), c.to);
    }
}

} // namespace
